// Builds the small XML documents of the package as text (UTF-8, two-space indents).
#include "tools/artgen/data/XmlText.h"

namespace artgen::data {

// Builds a document by appending to one string, starting from the XML declaration, with depth_
// counting the elements still open. The caller must close what it opens, in reverse order and by
// the same name, because the names are not compared.
XmlText::XmlText() : out_("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") {}

void XmlText::open(const std::string& name) {
    indent().append("<").append(name).append(">\n");
    ++depth_;
}

void XmlText::close(const std::string& name) {
    // The depth drops before the indent is written, so the closing tag lines up with its opening
    // one. An open() must have come before.
    --depth_;
    indent().append("</").append(name).append(">\n");
}

void XmlText::element(const std::string& name, const std::vector<std::pair<std::string, std::string>>& attributes,
                      const std::string& text) {
    indent().append("<").append(name);
    for (const auto& [key, value] : attributes)
        out_.append(" ").append(key).append("=\"").append(escape(value)).append("\"");
    if (text.empty()) out_.append("/>\n");
    else out_.append(">").append(escape(text)).append("</").append(name).append(">\n");
}

std::string& XmlText::indent() {
    return out_.append(static_cast<size_t>(depth_) * 2, ' ');
}

std::string XmlText::escape(const std::string& s) {
    std::string out;
    // A single pass keeps the "&" of an inserted entity from being escaped again. Going byte by
    // byte suits UTF-8, whose multi-byte characters contain no ASCII bytes.
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace artgen::data
