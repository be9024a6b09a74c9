// Safe readers for outside input: bounded reads and guarded XML.
#include "Common/InputParse.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <tinyxml.h>

namespace inputparse {
namespace {

constexpr int kMaxXmlDepth = 64;
// TinyXML takes a UTF-8 character's bytes in one step, as many as its lead byte announces (up to four), without
// looking for the terminator among them: a text cut off inside a character steps up to three bytes past its end.
constexpr std::size_t kXmlStepPadding = 4;

// Whether the parser takes the text (which starts with '<') for an element: a letter, '_' or any
// byte from 127 up must follow.
bool OpensElement(std::string_view tag) {
    if (tag.size() < 2) return false;
    unsigned char c = static_cast<unsigned char>(tag[1]);
    return c >= 127 || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

bool ReadFilePrefix(const std::string& path, std::size_t maxBytes, std::vector<unsigned char>& data) {
    data.clear();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    unsigned char chunk[4096];
    while (data.size() < maxBytes) {
        size_t want = std::min(sizeof chunk, maxBytes - data.size());
        size_t got = std::fread(chunk, 1, want, file);
        data.insert(data.end(), chunk, chunk + got);
        if (got < want) break;
    }
    std::fclose(file);
    return true;
}

int XmlNestingDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    size_t i = 0;
    auto skipPast = [&](std::string_view end) {
        size_t at = text.find(end, i);
        i = at == std::string_view::npos ? text.size() : at + end.size();
    };
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        std::string_view rest = text.substr(i);
        if (rest.starts_with("<!--")) {
            skipPast("-->");
        } else if (rest.starts_with("<![CDATA[")) {
            skipPast("]]>");
        } else if (rest.starts_with("<?")) {
            // The parser reads a declaration's quoted values whole, so one inside an element could
            // hide closing tags from this scan; the data files never have one there.
            if (depth > 0) return INT_MAX;
            skipPast(">");
        } else if (rest.starts_with("</")) {
            if (depth > 0) --depth;
            skipPast(">");
        } else if (!OpensElement(rest)) {
            // The parser reads anything else after '<' (a DOCTYPE, "< x", "<1") up to its first '>'.
            skipPast(">");
        } else {
            // A start tag: find its end outside quoted attribute values.
            char quote = 0;
            size_t j = i + 1;
            for (; j < text.size(); ++j) {
                char c = text[j];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            bool selfClosing = j < text.size() && text[j - 1] == '/';
            if (!selfClosing && ++depth > deepest) deepest = depth;
            i = j + 1;
        }
    }
    return deepest;
}

bool LoadXmlFile(TiXmlDocument& doc, const std::string& path, std::size_t maxBytes) {
    std::vector<unsigned char> data;
    if (!ReadFilePrefix(path, maxBytes + 1, data) || data.size() > maxBytes) return false;
    std::string text(data.begin(), data.end());
    if (XmlNestingDepth(text) > kMaxXmlDepth) return false;
    // Terminators after the text, so any step past its end still lands on one.
    text.append(kXmlStepPadding, '\0');
    doc.Parse(text.c_str());
    return !doc.Error();
}

}  // namespace inputparse
