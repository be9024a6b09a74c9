// UTF-8 decoding and encoding for text layout and text entry.
#pragma once
#include <string>

namespace eng {

// Decodes UTF-8; each malformed or truncated sequence becomes one U+FFFD.
std::u32string decodeUtf8(const std::string& text);
// Appends the UTF-8 form of a code point (invalid ones as U+FFFD).
void appendUtf8(std::string& out, char32_t codePoint);
std::string encodeUtf8(const std::u32string& text);
// Removes the last whole character (all bytes of its sequence); false when empty.
bool popLastUtf8Char(std::string& text);
// Number of characters (decoded code points).
size_t utf8Length(const std::string& text);

}  // namespace eng
