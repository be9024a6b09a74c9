// The player record: defaults, the split form of the main counters, the block and the check text.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>

#include "Data/UserData.h"

namespace {

// Checks the player record by itself, without a file: what a new record holds, how its main
// counters are split in two, and how it turns into a fixed block and back. The block tests pin
// byte offsets, because a moved field would make stored profiles unreadable. The check text joins
// five counters in decimal with nothing between them.
TEST(UserData, NewPlayerDefaultsAndTheirCheckText) {
    UserData d;
    EXPECT_EQ(d.GetMoney(), 50);
    EXPECT_EQ(d.GetLv(), 1);
    EXPECT_EQ(d.GetExp(), 0);
    EXPECT_EQ(d.GetJiangjuan(), 11);
    EXPECT_EQ(d.GetShoutao(), 0);
    EXPECT_EQ(d.GetLowToTwentyCount(), 1);
    EXPECT_EQ(d.GetPlayCount(), 0);
    EXPECT_EQ(d.GetVerno(), 30);
    EXPECT_STREQ(d.GetName(), "");
    char text[64];
    d.CheckText(text, sizeof text);
    // The order is gold 50, experience 0, tickets 11, level 1, gloves 0.
    EXPECT_STREQ(text, "5001110");

    unsigned char block[UserData::kSize];
    d.ToBlock(block);
    const unsigned char goldParts[8] = {12, 0, 0, 0, 2, 0, 0, 0};  // 50 as (12, 2), little-endian
    EXPECT_EQ(0, std::memcmp(block, goldParts, 8));
    // The format version is the last word of the block; 30 fits in its lowest byte.
    EXPECT_EQ(block[208], 30);
}

TEST(UserData, SplitFormHoldsEveryValue) {
    struct Case {
        int value, high, low;
    };
    // high is value >> 2, which rounds down, and low is value & 3, so low is never negative: -5
    // gives (-2, 3), and -2 * 4 + 3 is -5 again. The two int limits show that rejoining the parts
    // doesn't overflow.
    const Case cases[] = {{7, 1, 3}, {50, 12, 2}, {0, 0, 0}, {-5, -2, 3}, {-1, -1, 3}, {INT_MAX, INT_MAX >> 2, 3},
                          {INT_MIN, INT_MIN >> 2, 0}};
    for (const Case& c : cases) {
        UserData d;
        d.SetMoney(c.value);
        EXPECT_EQ(d.GetMoneySplit().high, c.high) << c.value;
        EXPECT_EQ(d.GetMoneySplit().low, c.low) << c.value;
        EXPECT_EQ(d.GetMoney(), c.value);
        d.SetLv(c.value);
        d.SetExp(c.value);
        d.SetJiangjuan(c.value);
        d.SetShoutao(c.value);
        EXPECT_EQ(d.GetLv(), c.value);
        EXPECT_EQ(d.GetExp(), c.value);
        EXPECT_EQ(d.GetJiangjuan(), c.value);
        EXPECT_EQ(d.GetShoutao(), c.value);
    }
}

TEST(UserData, BlockRoundTripCarriesEveryFieldAndTheReservedBytes) {
    UserData d;
    d.SetMoney(-5);
    d.SetLv(42);
    d.SetExp(123456);
    d.SetJiangjuan(3);
    d.SetShoutao(9);
    d.SetPlayCount(77);
    d.SetDadishuCount(4);
    d.SetMoneyTime(1700000000);
    d.SetName("loach");
    d.SetNameLev("title text");
    unsigned char block[UserData::kSize];
    d.ToBlock(block);
    // These bytes belong to no field, so they get marks of their own: reading a block and writing
    // it again must carry them along, or the whole-block comparison below fails.
    for (int i = 68; i < 80; ++i) block[i] = static_cast<unsigned char>(i);  // reserved

    UserData back;
    back.FromBlock(block);
    unsigned char again[UserData::kSize];
    back.ToBlock(again);
    EXPECT_EQ(0, std::memcmp(block, again, sizeof block));
    EXPECT_EQ(back.GetMoney(), -5);
    EXPECT_EQ(back.GetMoneyTime(), 1700000000);
    EXPECT_STREQ(back.GetNameLev(), "title text");
    char text[64];
    back.CheckText(text, sizeof text);
    // Gold -5, experience 123456, tickets 3, level 42 and gloves 9; here the tickets can be seen
    // to come before the level.
    EXPECT_STREQ(text, "-51234563429");
}

// The block is the file's layout: every field at its offset, the main counters as (value >> 2, value & 3).
TEST(UserData, EveryFieldSitsAtItsFileOffset) {
    UserData d;
    d.SetMoney(101);
    d.SetLv(42);
    d.SetExp(-7);
    d.SetJiangjuan(13);
    d.SetShoutao(6);
    d.SetLowToTwentyCount(21);
    d.SetPlayCount(22);
    d.SetGotNiqiuCount(23);
    d.SetUseMoneyCount(24);
    d.SetGotMoneyCount(25);
    d.SetDadishuCount(26);
    d.SetMoneyTime(27);
    d.SetName("nm");
    d.SetNameLev("tl");
    d.SetVerno(31);
    unsigned char block[UserData::kSize];
    d.ToBlock(block);
    // Copying the four bytes avoids reading an int through a pointer that may not be aligned.
    auto word = [&](size_t offset) {
        int32_t v;
        std::memcpy(&v, block + offset, 4);
        return v;
    };
    struct Case {
        const char* field;
        size_t offset;
        int32_t value;
    };
    // The plain counters run from 21 to 27 in offset order, so two exchanged fields would show. Of
    // the split ones, experience -7 is stored as (-2, 1) and tickets 13 as (3, 1).
    const Case cases[] = {
        {"gold high", 0, 25},       {"gold low", 4, 1},        {"level high", 8, 10},      {"level low", 12, 2},
        {"experience high", 16, -2}, {"experience low", 20, 1}, {"tickets high", 24, 3},    {"tickets low", 28, 1},
        {"gloves high", 32, 1},     {"gloves low", 36, 2},     {"low-gold counter", 40, 21}, {"play count", 44, 22},
        {"loaches caught", 48, 23}, {"gold spent", 52, 24},    {"gold won", 56, 25},       {"whack counter", 60, 26},
        {"recovery time", 64, 27},  {"reserved", 68, 0},       {"format version", 208, 31},
    };
    for (const Case& c : cases) EXPECT_EQ(word(c.offset), c.value) << c.field << " at " << c.offset;
    // Each text has a 64-byte field: 80 to 143 for the name, 144 to 207 for the title, right up to
    // the version.
    EXPECT_STREQ(reinterpret_cast<const char*>(block + 80), "nm");
    EXPECT_STREQ(reinterpret_cast<const char*>(block + 144), "tl");
}

TEST(UserData, TextsStayWithinTheirFields) {
    UserData d;
    std::string longText(100, 'x');
    d.SetNameLev(longText.c_str());
    // 63 characters and the terminator fill the field.
    EXPECT_EQ(std::strlen(d.GetNameLev()), 63u);
    d.SetNameLev("short");
    unsigned char block[UserData::kSize];
    d.ToBlock(block);
    // Starts at the terminator of "short". The 58 further 'x' of the longer text must be gone, or
    // remains of old titles would reach the file.
    for (int i = 144 + 5; i < 208; ++i) EXPECT_EQ(block[i], 0) << "zero-filled past the text, byte " << i;
}

}  // namespace
