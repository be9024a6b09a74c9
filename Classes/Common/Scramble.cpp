// The storage scramble of the record files: a fixed permutation of the 32 bits of every word.
#include "Common/Scramble.h"

#include <array>

namespace {

// FILE-FORMAT CONSTANT: every "data1", "data2" and "data4" ever written depends on this permutation.
// Changing one entry makes every existing player record fail its check and load as all zero.
// Storing moves bit i of the plain word to bit kP[i]; restoring moves it back.
constexpr std::array<int, 32> kP = {
    24, 12, 28, 6, 14, 22, 2, 31, 19, 18, 11, 21, 13, 7, 15, 29,
    9, 1, 10, 0, 16, 8, 20, 30, 5, 26, 27, 3, 25, 23, 17, 4,
};

constexpr std::array<int, 32> inverse(const std::array<int, 32>& p) {
    std::array<int, 32> q{};
    for (int i = 0; i < 32; ++i) q[p[i]] = i;
    return q;
}

constexpr bool isPermutation(const std::array<int, 32>& p) {
    std::array<bool, 32> seen{};
    for (int v : p) {
        if (v < 0 || v >= 32 || seen[v]) return false;
        seen[v] = true;
    }
    return true;
}

static_assert(isPermutation(kP), "the scramble must be a permutation of the 32 bit positions");
constexpr std::array<int, 32> kQ = inverse(kP);

}  // namespace

namespace Scramble {

uint32_t shifter(uint32_t word, bool restore) {
    const std::array<int, 32>& map = restore ? kQ : kP;
    uint32_t out = 0;
    for (int i = 0; i < 32; ++i) {
        if (word & (uint32_t{1} << i)) out |= uint32_t{1} << map[i];
    }
    return out;
}

void ShiftData(char* data, int length, bool restore) {
    if (data == nullptr || length <= 0) return;
    unsigned char* p = reinterpret_cast<unsigned char*>(data);
    for (int off = 0; off + 4 <= length; off += 4) {
        uint32_t w = uint32_t{p[off]} | uint32_t{p[off + 1]} << 8 | uint32_t{p[off + 2]} << 16 |
                     uint32_t{p[off + 3]} << 24;
        w = shifter(w, restore);
        for (int b = 0; b < 4; ++b) p[off + b] = static_cast<unsigned char>(w >> (8 * b));
    }
}

}  // namespace Scramble
