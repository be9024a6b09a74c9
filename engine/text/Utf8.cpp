// UTF-8 decoding and encoding for text layout and text entry.
#include "engine/text/Utf8.h"

namespace eng {

namespace {

// Converts between UTF-8 bytes and code points. Decoding and encoding both put U+FFFD in place of
// what is not a character, so decoding and then encoding a string yields well-formed UTF-8.
// Counting goes through the decoder, while removing the last character works on the bytes
// directly.
constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    // Each byte yields at most one code point, so this capacity is enough.
    out.reserve(text.size());
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra;
        char32_t cp;
        char32_t minimum;
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            // The mask keeps the lead byte's payload bits; minimum is the smallest value that
            // needs this length, used below to reject overlong forms.
            extra = 1, cp = c & 0x1F, minimum = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0F, minimum = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07, minimum = 0x10000;
        } else {
            // A stray continuation byte or a lead of 0xF8 and above is replaced on its own.
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        size_t j = i + 1;
        int got = 0;
        while (got < extra && j < n && isContinuation(static_cast<unsigned char>(text[j]))) {
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
            ++j;
            ++got;
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        if (got < extra || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            out.push_back(kReplacement);
        else
            out.push_back(cp);
        // Resumes at the first byte not taken, so the bytes E2 41 give U+FFFD and then 'A' rather
        // than losing the letter.
        i = j;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // The high bits go into the lead byte and six into each continuation byte: U+00E9 becomes
        // C3 A9.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string encodeUtf8(const std::u32string& text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) appendUtf8(out, cp);
    return out;
}

bool popLastUtf8Char(std::string& text) {
    if (text.empty()) return false;
    // Step back over continuation bytes to the lead byte, at most a full sequence;
    // a stray continuation run longer than that goes one byte at a time.
    size_t i = text.size() - 1;
    size_t steps = 0;
    while (i > 0 && steps < 3 && isContinuation(static_cast<unsigned char>(text[i]))) {
        --i;
        ++steps;
    }
    const auto lead = static_cast<unsigned char>(text[i]);
    // The number of continuation bytes the lead announces.
    const size_t want = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2
                                        : (lead & 0xF8) == 0xF0 ? 3 : 0;
    // When the lead announces fewer bytes than were stepped over, only the last byte goes: 'A'
    // followed by a stray 0x80 keeps the 'A'. A truncated sequence such as E2 82 is removed whole,
    // matching the single U+FFFD it decodes to.
    if (isContinuation(lead) || want < steps) i = text.size() - 1;
    text.erase(i);
    return true;
}

// Decodes the whole string on each call, so the cost grows with the text; a malformed sequence
// counts as one.
size_t utf8Length(const std::string& text) { return decodeUtf8(text).size(); }

}  // namespace eng
