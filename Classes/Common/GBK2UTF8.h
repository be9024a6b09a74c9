// Text helper every displayed literal passes through; the game's texts are UTF-8 already.
#pragma once

#include <string>

// The text unchanged (empty for null).
inline std::string GBK2UTF8(const char* text) { return text ? std::string(text) : std::string(); }
