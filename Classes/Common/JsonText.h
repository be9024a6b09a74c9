// Pieces of JSON text for the state dump: strings and integer arrays.
#pragma once

#include <cstdint>
#include <string>

// A JSON string literal of the text (UTF-8 passes through; quotes, backslashes and controls escaped).
std::string JsonString(const std::string& text);
// A JSON array of the n integers at v: "[1,2,3]".
std::string JsonInts(const int32_t* v, int n);
