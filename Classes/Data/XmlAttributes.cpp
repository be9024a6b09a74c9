// Attributes of the XML tables' elements: numbers are read as the odds answer's tokens are.
#include "Data/XmlAttributes.h"

#include <tinyxml.h>

#include "Rules/TextNumbers.h"

namespace inputparse {

const char* AttributeText(const TiXmlElement* e, const char* name) {
    const char* text = e->Attribute(name);
    return text ? text : "";
}

int AttributeInt(const TiXmlElement* e, const char* name) { return rules::LeadingInt(AttributeText(e, name)); }

}  // namespace inputparse
