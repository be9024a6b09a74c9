// Whether a text is one well-formed JSON value (RFC 8259's grammar, strings without escapes beyond \").
#pragma once

#include <cctype>
#include <string_view>

namespace simtest {

// Walks a text once with the cursor m_at and builds nothing. value picks a reader by the next
// character, and members calls value again for what is nested; a false at any point passes
// straight up, so the cursor need not be restored.
class JsonCheck {
public:
    static bool Valid(std::string_view text) {
        JsonCheck c(text);
        // Only space may follow the value, so "{} x" fails.
        return c.value() && (c.space(), c.m_at == c.m_text.size());
    }

private:
    explicit JsonCheck(std::string_view text) : m_text(text) {}

    void space() {
        while (m_at < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_at]))) ++m_at;
    }
    bool eat(char c) {
        space();
        if (m_at < m_text.size() && m_text[m_at] == c) return ++m_at, true;
        return false;
    }
    bool word(std::string_view w) {
        if (m_text.substr(m_at, w.size()) != w) return false;
        m_at += w.size();
        return true;
    }
    bool string() {
        if (!eat('"')) return false;
        while (m_at < m_text.size() && m_text[m_at] != '"') m_at += m_text[m_at] == '\\' ? 2 : 1;
        // An escape steps two characters and may carry the cursor past the end, so the bound is
        // checked again before the closing quote.
        return m_at < m_text.size() && m_text[m_at++] == '"';
    }
    bool digits() {
        const size_t from = m_at;
        while (m_at < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_at]))) ++m_at;
        return m_at > from;
    }
    bool number() {
        if (m_at < m_text.size() && m_text[m_at] == '-') ++m_at;
        if (!digits()) return false;
        // A point needs a digit after it: "1." fails.
        if (m_at < m_text.size() && m_text[m_at] == '.' && (++m_at, !digits())) return false;
        if (m_at < m_text.size() && (m_text[m_at] == 'e' || m_text[m_at] == 'E')) {
            ++m_at;
            if (m_at < m_text.size() && (m_text[m_at] == '+' || m_text[m_at] == '-')) ++m_at;
            if (!digits()) return false;
        }
        return true;
    }
    bool value() {
        space();
        if (m_at >= m_text.size()) return false;
        const char c = m_text[m_at];
        if (c == '{') return members('}', true);
        if (c == '[') return members(']', false);
        if (c == '"') return string();
        if (c == 't') return word("true");
        if (c == 'f') return word("false");
        if (c == 'n') return word("null");
        return number();
    }
    bool members(char close, bool keyed) {
        // Steps over the opening bracket that value has only looked at.
        ++m_at;
        if (eat(close)) return true;
        do {
            if (keyed && !(string() && eat(':'))) return false;
            // After a comma a value must follow: in "[1,]" the bracket reaches number, which finds
            // no digit.
            if (!value()) return false;
        } while (eat(','));
        return eat(close);
    }

    std::string_view m_text;
    size_t m_at = 0;
};

}  // namespace simtest
