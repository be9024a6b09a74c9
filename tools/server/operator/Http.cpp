/*
 * Turns request text into fields and back: form bodies and query strings into decoded pairs, a
 * cookie header into one cookie's value, and text into percent-escapes. The parsers cut pieces off
 * the front of a string_view and return copies, so the results outlive the input. Form text is
 * split before it is decoded, so an escaped separator stays inside its value.
 */
#include "operator/Http.h"

#include <cctype>

namespace oper {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One pass, so decoded text is not decoded again: "%2541" gives "%41". An escape cut short, such
// as "%4" at the end, is copied as it stands.
std::string Decode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out.push_back(' ');
        } else if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 &&
                   HexDigit(s[i + 2]) >= 0) {
            // For "%3C" this is 3 * 16 + 12 = 60, the character "<".
            out.push_back(static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2])));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string Request::Header(const std::string& lowerName) const {
    auto at = headers.find(lowerName);
    return at == headers.end() ? std::string() : at->second;
}

std::string Response::Header(std::string_view name) const {
    for (const auto& [k, v] : headers)
        if (k == name) return v;
    return {};
}

Fields ParseForm(std::string_view text) {
    Fields out;
    while (!text.empty()) {
        const size_t amp = text.find('&');
        std::string_view pair = text.substr(0, amp);
        // Without a further '&' the rest becomes empty and ends the loop; npos + 1 would wrap to 0
        // and start over.
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        if (pair.empty()) continue;
        const size_t eq = pair.find('=');
        if (eq == std::string_view::npos)
            out.emplace_back(Decode(pair), "");
        else
            out.emplace_back(Decode(pair.substr(0, eq)), Decode(pair.substr(eq + 1)));
    }
    return out;
}

// A field sent empty and a missing one look the same here; HasField tells them apart.
std::string Field(const Fields& fields, std::string_view name) {
    for (const auto& [k, v] : fields)
        if (k == name) return v;
    return {};
}

bool HasField(const Fields& fields, std::string_view name) {
    for (const auto& [k, v] : fields)
        if (k == name) return true;
    return false;
}

std::string CookieValue(std::string_view header, std::string_view name) {
    while (!header.empty()) {
        const size_t semi = header.find(';');
        std::string_view piece = Trim(header.substr(0, semi));
        header = semi == std::string_view::npos ? std::string_view() : header.substr(semi + 1);
        const size_t eq = piece.find('=');
        if (eq != std::string_view::npos && Trim(piece.substr(0, eq)) == name)
            return std::string(Trim(piece.substr(eq + 1)));
    }
    return {};
}

std::string UrlEncode(std::string_view text) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    // As unsigned char, bytes from 128 up stay positive, which isalnum and the index into kHex
    // need.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

}  // namespace oper
