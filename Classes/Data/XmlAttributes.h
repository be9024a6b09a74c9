// Attributes of the XML tables' elements, read as text or as saturated numbers.
#pragma once

class TiXmlElement;

namespace inputparse {

// The element's attribute text; "" when it has none. Valid while the element lives.
const char* AttributeText(const TiXmlElement* e, const char* name);
// The attribute's leading integer, saturated to 32 bits: 0 when the attribute is missing or holds no digits.
int AttributeInt(const TiXmlElement* e, const char* name);

}  // namespace inputparse
