// A thin reader of the XML tables over TinyXML.
#include "Common/XMLReadAndWrite.h"

XMLReadAndWrite::XMLReadAndWrite(const std::string& path) : m_doc(std::make_unique<TiXmlDocument>(path.c_str())) {
    m_loaded = m_doc->LoadFile(TIXML_DEFAULT_ENCODING);
}

XMLReadAndWrite::~XMLReadAndWrite() = default;

TiXmlElement* XMLReadAndWrite::FirstChildElement(const char* name) {
    if (!m_loaded || name == nullptr) return nullptr;
    return m_doc->FirstChildElement(name);
}

TiXmlElement* XMLReadAndWrite::ElementForKey(TiXmlNode* node, const char* name) {
    if (node == nullptr || name == nullptr) return nullptr;
    return node->FirstChildElement(name);
}
