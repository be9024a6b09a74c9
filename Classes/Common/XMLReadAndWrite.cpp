// A thin reader of the XML tables over TinyXML.
#include "Common/XMLReadAndWrite.h"

#include "Common/InputParse.h"

XMLReadAndWrite::XMLReadAndWrite(const std::string& path) : m_doc(std::make_unique<TiXmlDocument>(path.c_str())) {
    // The tables are outside input: a file too large or nested too deep for the recursive
    // parser counts as not loaded, like a malformed one.
    m_loaded = inputparse::LoadXmlFile(*m_doc, path);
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
