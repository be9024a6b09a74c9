// The odds tables to and from the local odds file's bytes and the configuration answer's text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Rules/OddsTables.h"

namespace rules {

// The odds file: little-endian int32 and IEEE-754 floats, no header. Overwrites the tables in order;
// a short file changes only what it holds (a value counts only with all four bytes), a box count
// takes no more entries than the bytes left, and a factor that is not finite reads as 0.
void ReadOddsBytes(OddsTables& t, const unsigned char* data, size_t size);
// The file of the tables, box entries in key order.
std::vector<uint8_t> WriteOddsBytes(const OddsTables& t);

// A "|"-separated configuration answer (empty pieces skipped). Numbers are read as their leading
// digits, saturated to 32 bits (text gives 0); a factor that is not finite reads as 0. Missing tokens
// leave the later fields of the fixed part and the tail as they are, while the box tables are rebuilt,
// or emptied, whatever the answer holds.
void ImportAnswer(OddsTables& t, std::string_view text);
// The answer's tokens for the tables, empty box groups included; floats in their shortest exact form.
std::vector<std::string> AnswerTokens(const OddsTables& t);

}  // namespace rules
