// The storage scramble of the record files: a fixed permutation of the 32 bits of every word.
#pragma once

#include <cstdint>

namespace Scramble {

// The per-word transform: every set bit i moves to P(i) when storing (restore false) and to Q(i),
// the inverse of P, when restoring.
uint32_t shifter(uint32_t word, bool restore);

// Scrambles (restore false) or unscrambles (restore true) the complete little-endian 32-bit words of the
// buffer in place; the last length mod 4 bytes are left as they are. Nothing for length <= 0.
void ShiftData(char* data, int length, bool restore);

}  // namespace Scramble
