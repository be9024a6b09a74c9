/*
 * Makes text fit to stand in a page: Escape rewrites it character by character, and ShownDeviceId
 * shortens an id before escaping it. Both lean on Utf8Length, so an invalid byte becomes one
 * replacement character and counts as one character when cutting. StyleSheet returns the fixed
 * CSS.
 */
#include "operator/Html.h"

#include <cstdint>

namespace oper {
namespace {

// The length of the valid UTF-8 sequence at s[i], or 0.
size_t Utf8Length(std::string_view s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n;
    uint32_t cp;
    // Leads c0 and c1 could only start overlong forms, and f5 upwards would pass 0x10ffff, so they
    // are refused here.
    if (c >= 0xc2 && c <= 0xdf) n = 2, cp = c & 0x1f;
    else if (c >= 0xe0 && c <= 0xef) n = 3, cp = c & 0x0f;
    else if (c >= 0xf0 && c <= 0xf4) n = 4, cp = c & 0x07;
    else return 0;
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xc0) != 0x80) return 0;
        cp = (cp << 6) | (d & 0x3f);
    }
    // The bytes e2 82 ac give 0x20ac and pass; e0 80 80 gives 0, which has a shorter form, and is
    // refused, as surrogates are.
    const bool shortest = (n == 2) || (n == 3 && cp >= 0x800) || (n == 4 && cp >= 0x10000);
    if (!shortest || (cp >= 0xd800 && cp <= 0xdfff) || cp > 0x10ffff) return 0;
    return n;
}

// Where the first `count` characters of a UTF-8 text end (an invalid byte counts as one).
size_t CharsEnd(std::string_view s, size_t count) {
    size_t i = 0;
    for (size_t c = 0; c < count && i < s.size(); ++c) {
        const size_t n = Utf8Length(s, i);
        i += n ? n : 1;
    }
    return i;
}

}  // namespace

std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const size_t n = Utf8Length(text, i);
            // Only one byte is passed over when a sequence is bad, so a valid one right behind it
            // is still kept.
            if (n) out.append(text.substr(i, n)), i += n;
            else out.append("\xef\xbf\xbd"), ++i;
            continue;
        }
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        // Tab and newline stay; the other control characters, carriage return included, become
        // U+FFFD.
        case '\t':
        case '\n': out.push_back(static_cast<char>(c)); break;
        default:
            if (c < 0x20 || c == 0x7f) out.append("\xef\xbf\xbd");
            else out.push_back(static_cast<char>(c));
        }
        ++i;
    }
    return out;
}

std::string ShownDeviceId(std::string_view id, bool full) {
    const size_t end12 = CharsEnd(id, 12);
    // Up to 12 characters stay whole; 13 are cut to 8 and an ellipsis. The cut comes before
    // escaping, so it cannot split an entity.
    if (full || end12 >= id.size()) return Escape(id);
    return Escape(id.substr(0, CharsEnd(id, 8))) + "\xe2\x80\xa6";
}

std::string_view StyleSheet() {
    // A string literal lives as long as the program, so the returned view stays valid.
    return R"css(body{font:15px/1.4 sans-serif;margin:0;color:#1b2430;background:#f4f6f8}
header{background:#1b2430;color:#fff;padding:.5em 1em;display:flex;gap:1.2em;align-items:center}
header a{color:#cde}header form{margin-left:auto}
main{padding:1em 1.5em;max-width:1200px}
h1{font-size:1.4em}h2{font-size:1.1em;margin-top:1.6em}
table{border-collapse:collapse;margin:.4em 0;background:#fff}
td,th{border:1px solid #ccd;padding:.2em .5em;text-align:right}th{background:#e8ecf0}
td.text,th.text{text-align:left}
input[type=text],input[type=password]{font:inherit;padding:.2em}
input.num{width:6em;text-align:right}
.error{color:#a00}.warning{color:#8a5a00}.bad{background:#fdd}.warn{background:#ffe9b3}
.notice{padding:.5em 1em;background:#e2f0e2;border:1px solid #9c9}
.refusal{padding:.5em 1em;background:#fde2e2;border:1px solid #c99}
fieldset{background:#fff;margin:.6em 0;border:1px solid #ccd}
.tables{display:flex;flex-wrap:wrap;gap:1em}
svg{background:#fff;border:1px solid #ccd}
button{font:inherit;padding:.2em .8em}
)css";
}

}  // namespace oper
