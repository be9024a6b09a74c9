// Builds the small XML documents of the package as text (UTF-8, two-space indents).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace artgen::data {

class XmlText {
public:
    XmlText();
    void open(const std::string& name);                  // <name>
    void close(const std::string& name);                 // </name>
    // <name a="v" .../> or, with text, <name a="v">text</name>
    void element(const std::string& name, const std::vector<std::pair<std::string, std::string>>& attributes,
                 const std::string& text = {});
    const std::string& str() const { return out_; }

private:
    static std::string escape(const std::string& s);
    std::string& indent();  // appends the current depth's indent to the text, and returns the text
    std::string out_;
    int depth_ = 0;
};

}  // namespace artgen::data
