// A thin reader of the XML tables over TinyXML.
#pragma once

#include <memory>
#include <string>

#include <tinyxml.h>

class XMLReadAndWrite {
public:
    // Loads the document at path, with automatic encoding detection.
    explicit XMLReadAndWrite(const std::string& path);
    ~XMLReadAndWrite();
    XMLReadAndWrite(const XMLReadAndWrite&) = delete;
    XMLReadAndWrite& operator=(const XMLReadAndWrite&) = delete;

    bool IsLoaded() const { return m_loaded; }
    // The document's first child element with that name; null when not loaded or absent. Owned by this.
    TiXmlElement* FirstChildElement(const char* name);
    // The node's first child element with that name; null when the node is null.
    static TiXmlElement* ElementForKey(TiXmlNode* node, const char* name);

private:
    std::unique_ptr<TiXmlDocument> m_doc;
    bool m_loaded = false;
};
