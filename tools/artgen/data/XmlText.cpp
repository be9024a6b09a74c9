// Builds the small XML documents of the package as text (UTF-8, two-space indents).
#include "tools/artgen/data/XmlText.h"

namespace artgen::data {

XmlText::XmlText() : out_("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") {}

void XmlText::open(const std::string& name) {
    out_ += std::string(static_cast<size_t>(depth_) * 2, ' ') + "<" + name + ">\n";
    ++depth_;
}

void XmlText::close(const std::string& name) {
    --depth_;
    out_ += std::string(static_cast<size_t>(depth_) * 2, ' ') + "</" + name + ">\n";
}

void XmlText::element(const std::string& name, const std::vector<std::pair<std::string, std::string>>& attributes,
                      const std::string& text) {
    out_ += std::string(static_cast<size_t>(depth_) * 2, ' ') + "<" + name;
    for (const auto& [key, value] : attributes) out_ += " " + key + "=\"" + escape(value) + "\"";
    out_ += text.empty() ? "/>\n" : ">" + escape(text) + "</" + name + ">\n";
}

std::string XmlText::escape(const std::string& s) {
    std::string out;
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
