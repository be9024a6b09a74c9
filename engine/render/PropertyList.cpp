// A small recursive-descent reader for the XML form of property lists (no DTD validation).
#include "engine/render/PropertyList.h"

#include <charconv>
#include <cstdlib>

#include "engine/text/Utf8.h"

namespace eng {

namespace {
// Parses property list XML in one pass into a tree of PlistValue. parsePropertyList runs a
// PlistParser over the text: it skips the prolog, reads a tag and picks the value's reader by the
// tag's name, with dictionaries and arrays recursing for their contents. The parser's methods
// share a position in the text and the first error message, from which parseDocument builds the
// final message with its line number. The lookup methods of PlistValue then read the finished
// tree.
constexpr int kMaxDepth = 200;  // nesting guard: deeper input is refused, not recursed into

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The result is a view into the same characters, so it lives only as long as they do.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

// Searches in file order, so the first of two equal keys wins. The pointer leads into m_entries
// and ends with this value.
const PlistValue* PlistValue::find(std::string_view key) const {
    for (const auto& [k, v] : m_entries)
        if (k == key) return &v;
    return nullptr;
}

double PlistValue::asNumber(double fallback) const {
    switch (m_type) {
    case Type::Integer: return double(m_integer);
    case Type::Real: return m_real;
    case Type::String: {
        std::string_view s = trim(m_string);
        double d = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
        // The whole trimmed string must be a number: " 12.5 " gives 12.5, while "12px" and an
        // empty string give the fallback.
        return (ec == std::errc() && end == s.data() + s.size()) ? d : fallback;
    }
    default: return fallback;
    }
}

bool PlistValue::asBool(bool fallback) const {
    if (m_type == Type::Boolean) return m_boolean;
    if (m_type == Type::Integer) return m_integer != 0;
    return fallback;
}

// Serves one text only: the position and the error are not reset between documents. As a friend of
// PlistValue it fills the private fields directly.
class PlistParser {
public:
    explicit PlistParser(std::string_view text) : m_text(text) {}

    bool parseDocument(PlistValue& out, std::string& error) {
        if (!skipProlog()) return fail(error);
        Tag tag;
        if (!readTag(tag) || tag.closing) return fail(error, "expected <plist>");
        if (tag.name == "plist") {
            if (tag.selfClosing) return fail(error, "empty <plist>");
            // The result can be ignored: an unterminated comment leaves the position at its
            // "<!--", where the next read fails, and the message already recorded is the one
            // reported.
            skipMisc();
            if (!parseValue(out, 0)) return fail(error);
            skipMisc();
            Tag end;
            if (!readTag(end) || !end.closing || end.name != "plist") return fail(error, "expected </plist>");
        } else {
            // A bare value without the <plist> wrapper is accepted too.
            if (!parseValueFromTag(tag, out, 0)) return fail(error);
        }
        skipMisc();
        if (m_pos != m_text.size()) return fail(error, "text after the end of the document");
        return true;
    }

private:
    struct Tag {
        std::string_view name;
        bool closing = false;
        bool selfClosing = false;
    };

    bool fail(std::string& error, const char* what = nullptr) {
        if (what && m_error.empty()) m_error = what;
        int line = 1;
        for (size_t i = 0; i < m_pos && i < m_text.size(); ++i)
            if (m_text[i] == '\n') ++line;
        error = "line " + std::to_string(line) + ": " + (m_error.empty() ? "malformed property list" : m_error);
        return false;
    }
    bool setError(const char* what) {
        // The first message is kept because it is closest to the cause. Returning false lets
        // callers record an error and fail in one statement.
        if (m_error.empty()) m_error = what;
        return false;
    }

    // substr shortens the piece at the end of the text, so a short remainder just compares
    // unequal. It throws if the position is past the end, so m_pos must never exceed the text's
    // size.
    bool startsWith(std::string_view s) const { return m_text.substr(m_pos, s.size()) == s; }
    void skipSpace() {
        while (m_pos < m_text.size() && isSpace(m_text[m_pos])) ++m_pos;
    }
    // On failure the position stays where it was, so the reported line is that of the unterminated
    // markup's start and not the end of the text.
    bool skipPast(std::string_view end) {
        size_t at = m_text.find(end, m_pos);
        if (at == std::string_view::npos) return setError("unterminated markup");
        m_pos = at + end.size();
        return true;
    }
    // Whitespace and comments.
    bool skipMisc() {
        for (;;) {
            skipSpace();
            if (startsWith("<!--")) {
                if (!skipPast("-->")) return false;
            } else {
                return true;
            }
        }
    }
    // The XML declaration, DOCTYPE, comments and processing instructions before the root.
    bool skipProlog() {
        // These three bytes are the UTF-8 byte order mark, which may come before the XML
        // declaration.
        if (startsWith("\xEF\xBB\xBF")) m_pos += 3;
        for (;;) {
            if (!skipMisc()) return false;
            if (startsWith("<?")) {
                if (!skipPast("?>")) return false;
            } else if (startsWith("<!DOCTYPE")) {
                // An internal subset in brackets may hold '>' characters.
                size_t bracket = m_text.find('[', m_pos), close = m_text.find('>', m_pos);
                // A bracket counts only when it comes before the first '>'; a later one belongs to
                // the document's content. In "<!DOCTYPE plist [<!ENTITY a "b">]>" the jump past
                // "]" keeps the entity's '>' from ending the DOCTYPE early.
                if (bracket != std::string_view::npos && bracket < close) {
                    m_pos = bracket;
                    if (!skipPast("]")) return false;
                }
                if (!skipPast(">")) return false;
            } else {
                return true;
            }
        }
    }

    // Leaves the position just after the '>'. The name is a view into the text, so no copy is
    // made. For "<true/>" the name stops at the slash, and the loop below sees "/>" and sets
    // selfClosing.
    bool readTag(Tag& tag) {
        skipSpace();
        if (m_pos >= m_text.size() || m_text[m_pos] != '<') return setError("expected an element");
        ++m_pos;
        tag = Tag{};
        if (m_pos < m_text.size() && m_text[m_pos] == '/') {
            tag.closing = true;
            ++m_pos;
        }
        size_t start = m_pos;
        while (m_pos < m_text.size() && !isSpace(m_text[m_pos]) && m_text[m_pos] != '>' && m_text[m_pos] != '/')
            ++m_pos;
        tag.name = m_text.substr(start, m_pos - start);
        if (tag.name.empty()) return setError("element without a name");
        // Attributes are skipped (only <plist version> has any); quoted values may hold '>'.
        while (m_pos < m_text.size() && m_text[m_pos] != '>') {
            char c = m_text[m_pos];
            if (c == '"' || c == '\'') {
                size_t close = m_text.find(c, m_pos + 1);
                if (close == std::string_view::npos) return setError("unterminated attribute");
                m_pos = close + 1;
                continue;
            }
            if (c == '/' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '>') tag.selfClosing = true;
            ++m_pos;
        }
        if (m_pos >= m_text.size()) return setError("unterminated element");
        ++m_pos;
        if (tag.closing && tag.selfClosing) return setError("malformed closing element");
        return true;
    }

    // Character data up to the closing tag of `name`, with entities and CDATA resolved.
    bool readText(std::string_view name, std::string& out) {
        out.clear();
        for (;;) {
            if (m_pos >= m_text.size()) return setError("unterminated text");
            char c = m_text[m_pos];
            if (c == '<') {
                if (startsWith("<![CDATA[")) {
                    size_t end = m_text.find("]]>", m_pos + 9);
                    if (end == std::string_view::npos) return setError("unterminated CDATA");
                    // The 9 is the length of "<![CDATA[". For "<![CDATA[a<b]]>" at position 0 the
                    // end is found at 12, so 3 characters from 9 are added, "a<b", and reading
                    // goes on at 15. Nothing inside is taken as a tag or an entity.
                    out.append(m_text.substr(m_pos + 9, end - m_pos - 9));
                    m_pos = end + 3;
                    continue;
                }
                if (startsWith("<!--")) {
                    if (!skipPast("-->")) return false;
                    continue;
                }
                Tag end;
                if (!readTag(end)) return false;
                // The only tag allowed here is the closing one of the same name; a nested element
                // is an error.
                if (!end.closing || end.name != name) return setError("unexpected element inside text");
                return true;
            }
            if (c == '&') {
                if (!readEntity(out)) return false;
                continue;
            }
            out += c;
            ++m_pos;
        }
    }

    bool readEntity(std::string& out) {
        size_t semi = m_text.find(';', m_pos);
        // The length limit keeps a stray '&' from pairing with a semicolon far off in the text.
        if (semi == std::string_view::npos || semi - m_pos > 12) return setError("malformed entity");
        std::string_view ent = m_text.substr(m_pos + 1, semi - m_pos - 1);
        m_pos = semi + 1;
        if (ent == "lt") out += '<';
        else if (ent == "gt") out += '>';
        else if (ent == "amp") out += '&';
        else if (ent == "quot") out += '"';
        else if (ent == "apos") out += '\'';
        else if (ent.size() > 1 && ent[0] == '#') {
            // For "&#x1F600;" the digits are "1F600", read in base 16 as 128512. Zero, surrogates
            // and values above 0x10FFFF are refused, as are trailing characters and numbers too
            // large for 32 bits.
            bool hex = ent[1] == 'x' || ent[1] == 'X';
            std::string_view digits = ent.substr(hex ? 2 : 1);
            uint32_t cp = 0;
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
            if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty() || cp == 0 ||
                cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                return setError("malformed character reference");
            appendUtf8(out, static_cast<char32_t>(cp));
        } else {
            return setError("unknown entity");
        }
        return true;
    }

    bool parseValue(PlistValue& out, int depth) {
        Tag tag;
        if (!readTag(tag)) return false;
        if (tag.closing) return setError("unexpected closing element");
        return parseValueFromTag(tag, out, depth);
    }

    // Takes a tag already read, so parseArray can first check whether it closes the array. out
    // must be a fresh value, since only the fields of the type found are set.
    bool parseValueFromTag(const Tag& tag, PlistValue& out, int depth) {
        using T = PlistValue::Type;
        // The root has depth 0 and each container adds one, so a value inside 200 containers is
        // still read and one inside 201 is refused. This bounds the stack the recursion uses.
        if (depth > kMaxDepth) return setError("nesting too deep");
        std::string_view n = tag.name;
        if (n == "true" || n == "false") {
            out.m_type = T::Boolean;
            out.m_boolean = n == "true";
            if (tag.selfClosing) return true;
            std::string ignored;
            // The written-out form "<true></true>" is read up to its closing tag; the element's
            // name decides the value and text between the tags is dropped.
            return readText(n, ignored);
        }
        if (n == "dict") return parseDict(tag, out, depth);
        if (n == "array") return parseArray(tag, out, depth);
        std::string text;
        if (!tag.selfClosing && !readText(n, text)) return false;
        if (n == "string" || n == "date" || n == "data") {
            out.m_type = n == "string" ? T::String : n == "date" ? T::Date : T::Data;
            // Kept as written, spaces included; only the numbers below are trimmed.
            out.m_string = std::move(text);
            return true;
        }
        std::string_view t = trim(text);
        if (n == "integer") {
            out.m_type = T::Integer;
            int64_t v = 0;
            auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
            // An empty element, a leading plus sign, trailing characters and a number beyond 64
            // bits all end here.
            if (ec != std::errc() || end != t.data() + t.size()) return setError("malformed <integer>");
            out.m_integer = v;
            return true;
        }
        if (n == "real") {
            out.m_type = T::Real;
            double v = 0;
            auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
            if (ec != std::errc() || end != t.data() + t.size()) return setError("malformed <real>");
            out.m_real = v;
            return true;
        }
        return setError("unknown element");
    }

    // Reads key and value pairs until the closing tag. A key with no value after it fails in
    // parseValue, which refuses a closing tag.
    bool parseDict(const Tag& tag, PlistValue& out, int depth) {
        out.m_type = PlistValue::Type::Dict;
        if (tag.selfClosing) return true;
        for (;;) {
            if (!skipMisc()) return false;
            Tag key;
            if (!readTag(key)) return false;
            if (key.closing) {
                if (key.name != "dict") return setError("mismatched closing element");
                return true;
            }
            if (key.name != "key") return setError("expected <key> in <dict>");
            std::string name;
            if (!key.selfClosing && !readText("key", name)) return false;
            if (!skipMisc()) return false;
            PlistValue value;
            if (!parseValue(value, depth + 1)) return false;
            // Equal keys are both kept; find returns the earlier one.
            out.m_entries.emplace_back(std::move(name), std::move(value));
        }
    }

    bool parseArray(const Tag& tag, PlistValue& out, int depth) {
        out.m_type = PlistValue::Type::Array;
        if (tag.selfClosing) return true;
        for (;;) {
            if (!skipMisc()) return false;
            Tag item;
            if (!readTag(item)) return false;
            if (item.closing) {
                if (item.name != "array") return setError("mismatched closing element");
                return true;
            }
            PlistValue value;
            if (!parseValueFromTag(item, value, depth + 1)) return false;
            out.m_items.push_back(std::move(value));
        }
    }

    // A view, not a copy: the text must outlive the parser and the tags it reads.
    std::string_view m_text;
    size_t m_pos = 0;
    std::string m_error;
};

bool parsePropertyList(std::string_view xml, PlistValue& out, std::string& error) {
    out = PlistValue{};
    PlistParser parser(xml);
    if (parser.parseDocument(out, error)) return true;
    // A failed parse may have filled part of the tree, so it is dropped here.
    out = PlistValue{};
    return false;
}

}  // namespace eng
