// The storage scramble: round trips, untouched tails, preserved bit counts and the pinned permutation.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "Common/Scramble.h"

namespace {

// Data is scrambled in 4-byte words, and bytes after the last whole word are left as they are. The
// same length must be used for storing and restoring.
TEST(Scramble, RoundTripAndUntouchedTail) {
    const char original[8] = {'\x01', '\x80', 'z', '\x7f', '\xff', '\x10', '\x22', '\x00'};
    for (int length : {8, 7, 5, 3}) {
        char buf[8];
        std::memcpy(buf, original, 8);
        Scramble::ShiftData(buf, length, false);
        // Rounds down to whole words: 7 gives 4, leaving three bytes untouched, and 3 gives 0, so
        // nothing changes.
        int whole = length / 4 * 4;
        if (whole > 0) {
            EXPECT_NE(0, std::memcmp(buf, original, whole)) << "the words are scrambled";
        }
        EXPECT_EQ(0, std::memcmp(buf + whole, original + whole, 8 - whole)) << "store leaves the tail, length " << length;
        Scramble::ShiftData(buf, length, true);
        EXPECT_EQ(0, std::memcmp(buf, original, 8)) << "length " << length;
    }
}

TEST(Scramble, ZeroStaysZeroAndBitCountsHold) {
    // Scrambling only moves bits, so zero words have nothing to move.
    char zeros[12] = {};
    Scramble::ShiftData(zeros, 12, false);
    Scramble::ShiftData(zeros, 12, true);
    for (char c : zeros) EXPECT_EQ(c, 0);

    // Following every single bit shows that each lands on exactly one place and that the two
    // directions undo each other, whichever is applied first.
    for (int i = 0; i < 32; ++i) {
        uint32_t bit = uint32_t{1} << i;
        for (bool restore : {false, true}) {
            uint32_t out = Scramble::shifter(bit, restore);
            EXPECT_EQ(std::popcount(out), 1) << i;
            EXPECT_EQ(Scramble::shifter(out, !restore), bit) << i;
        }
    }
    for (uint32_t w : {0x12345678u, 0xdeadbeefu, 0xffffffffu, 0x80000001u}) {
        EXPECT_EQ(std::popcount(Scramble::shifter(w, false)), std::popcount(w));
        EXPECT_EQ(Scramble::shifter(Scramble::shifter(w, false), true), w);
    }
}

// Stored record files depend on the permutation: any change to it must fail here.
TEST(Scramble, PermutationIsPinned) {
    EXPECT_EQ(Scramble::shifter(0x00000001u, false), 0x01000000u);
    EXPECT_EQ(Scramble::shifter(0x80000000u, false), 0x00000010u);
    // Both words have 13 bits set, as a pure rearrangement requires.
    EXPECT_EQ(Scramble::shifter(0x12345678u, false), 0x0645ed44u);
}

}  // namespace
