// Numbers read from outside text as the game has always read them, but never overflowing: the odds
// answer's tokens and the XML tables' attributes.
#pragma once

#include <cstdint>
#include <string_view>

namespace rules {

// The leading decimal integer of the text (leading blanks and an optional sign allowed), as atoi reads
// it but saturated to the 32-bit range instead of overflowing; 0 when there are no digits.
int32_t LeadingInt(std::string_view text);

// The leading decimal number of the text (sign, digits, an optional fraction and exponent); 0 when there
// is none and for anything that does not fit a finite float (no infinities or NaNs reach the tables).
float LeadingFraction(std::string_view text);

}  // namespace rules
