// The odds model's functions over the built-in tables: gold, play count and zone in, odds out.
#include <gtest/gtest.h>

#include <functional>

#include "Rules/OddsModel.h"

namespace {

using rules::OddsTables;

// Each row wraps one call in a lambda of the same shape, so functions with different arguments and
// int, float or double results share a single loop. A function that needs neither gold nor plays
// ignores them, and its row carries 50 and 0 as filler.
TEST(OddsModel, FunctionsAtTheirEdges) {
    // Const, so no row can change the tables for the rows after it and their order is free.
    const OddsTables t = OddsTables::BuiltIn();
    using Call = std::function<double(const OddsTables&, int gold, int plays)>;
    // The double holds an int or a float result exactly, so widening adds no rounding of its own.
    struct Case {
        const char* what;
        int gold, plays;
        Call call;
        double expected;
    };
    // Many rows come in pairs around an edge: 14 pats give 0 and 15 give 300, 24 give 400 and 25
    // give 500. With 120 plays, 60 gold finds special row 5, where kind 1 has odds 4400; 59 gold
    // finds none (-1), so GetGailv falls back to the ordinary row. The fractional factors are
    // written 0.8f and 0.3f because they are compared after widening from float: a plain 0.8
    // differs by about 1e-8, far more than the comparison allows.
    const Case cases[] = {
        {"gold 50 sits on a shared edge: the first bracket wins", 50, 0, [](auto& t, int g, int) { return rules::GetPutongGailv(t, g); }, 0},
        {"gold 51", 51, 0, [](auto& t, int g, int) { return rules::GetPutongGailv(t, g); }, 1},
        {"negative gold", -5, 0, [](auto& t, int g, int) { return rules::GetPutongGailv(t, g); }, 0},
        {"gold at the top bracket", 99999999, 0, [](auto& t, int g, int) { return rules::GetPutongGailv(t, g); }, 4},
        {"120 plays, 59 gold: no special row", 59, 120, [](auto& t, int g, int p) { return rules::GetTeshuGailv(t, g, p); }, -1},
        {"120 plays, 60 gold: special row", 60, 120, [](auto& t, int g, int p) { return rules::GetTeshuGailv(t, g, p); }, 5},
        {"120 plays, 60 gold: special odds", 60, 120, [](auto& t, int g, int p) { return rules::GetGailv(t, 1, g, p); }, 4400},
        {"120 plays, 59 gold: ordinary row 1", 59, 120, [](auto& t, int g, int p) { return rules::GetGailv(t, 2, g, p); }, 2600},
        {"kind 0 has no odds", 50, 0, [](auto& t, int g, int p) { return rules::GetGailv(t, 0, g, p); }, 0},
        {"kind 7 has no odds", 50, 0, [](auto& t, int g, int p) { return rules::GetGailv(t, 7, g, p); }, 0},
        {"coin value 20 has no factor table", 150, 0, [](auto& t, int g, int) { return rules::GetBeilvToJilv(t, 20, g); }, 1.0},
        {"coin value 5 at 150 gold", 150, 0, [](auto& t, int g, int) { return rules::GetBeilvToJilv(t, 5, g); }, 0.8f},
        {"coin value 10 at 30 gold: first row wins", 30, 0, [](auto& t, int g, int) { return rules::GetBeilvToJilv(t, 10, g); }, 1.0},
        {"coin value 100 at 2000 gold", 2000, 0, [](auto& t, int g, int) { return rules::GetBeilvToJilv(t, 100, g); }, 0.3f},
        {"negative gold matches no factor row", -1, 0, [](auto& t, int g, int) { return rules::SearchRect(t.betData[1], g); }, 1.0},
        {"damping (4, 1)", 50, 0, [](auto& t, int, int) { return rules::GetThowCoinJiaCheng(t, 4, 1); }, 1.0},
        {"damping (4, 2)", 50, 0, [](auto& t, int, int) { return rules::GetThowCoinJiaCheng(t, 4, 2); }, 0.5},
        {"damping (4, 5)", 50, 0, [](auto& t, int, int) { return rules::GetThowCoinJiaCheng(t, 4, 5); }, 0.0},
        {"damping (3, 6): past the table", 50, 0, [](auto& t, int, int) { return rules::GetThowCoinJiaCheng(t, 3, 6); }, 1.0},
        {"damping (6, 0): no such coin count", 50, 0, [](auto& t, int, int) { return rules::GetThowCoinJiaCheng(t, 6, 0); }, 1.0},
        {"14 pats", 50, 0, [](auto& t, int, int) { return rules::GetPaidaGailv(t, 14); }, 0},
        {"15 pats", 50, 0, [](auto& t, int, int) { return rules::GetPaidaGailv(t, 15); }, 300},
        {"24 pats", 50, 0, [](auto& t, int, int) { return rules::GetPaidaGailv(t, 24); }, 400},
        {"25 pats", 50, 0, [](auto& t, int, int) { return rules::GetPaidaGailv(t, 25); }, 500},
        {"glove odds of kind 6", 50, 0, [](auto& t, int, int) { return rules::GetShoutaoGailv(t, 6); }, 500},
        {"glove odds of kind 0", 50, 0, [](auto& t, int, int) { return rules::GetShoutaoGailv(t, 0); }, 0},
        {"gold of an unknown kind", 50, 0, [](auto& t, int, int) { return rules::GetNiqiuGold(t, 9); }, 1},
        {"weight of an unknown kind", 50, 0, [](auto& t, int, int) { return rules::GetNiqiuGoldGailv(t, 0); }, 0},
        {"appearance entry 35", 50, 0, [](auto& t, int, int) { return rules::GetNiqiu(t, 0, 35).picture + rules::GetNiqiu(t, 0, 35).threshold; }, 0},
        {"appearance entry -1", 50, 0, [](auto& t, int, int) { return rules::GetNiqiu(t, 0, -1).picture; }, 0},
        {"appearance entry 34", 50, 0, [](auto& t, int, int) { return rules::GetNiqiu(t, 0, 34).picture; }, 35},
        {"appearance entry of an unknown zone", 50, 0, [](auto& t, int, int) { return rules::GetNiqiu(t, 4, 0).picture; }, 0},
        {"coin value of the novice zone", 50, 0, [](auto& t, int, int) { return rules::GetBeiquData(t, 0, 2); }, 1},
        {"most gold of the expert zone", 50, 0, [](auto& t, int, int) { return rules::GetBeiquData(t, 3, 1); }, 999999},
        {"an unknown key", 50, 0, [](auto& t, int, int) { return rules::GetBeiquData(t, 0, 3); }, 0},
        {"an unknown zone", 50, 0, [](auto& t, int, int) { return rules::GetBeiquData(t, 4, 2); }, 0},
        {"whack value 3 of the novice zone", 50, 0, [](auto& t, int, int) { return rules::GetBeiquMoney(t, 0, 3); }, 3},
        {"whack value 4", 50, 0, [](auto& t, int, int) { return rules::GetBeiquMoney(t, 0, 4); }, 0},
        {"cool-down of kind 4", 50, 0, [](auto& t, int, int) { return rules::GetCDByType(t, 4); }, 5},
        {"cool-down of kind 6", 50, 0, [](auto& t, int, int) { return rules::GetCDByType(t, 6); }, 35},
        {"cool-down of kind 3", 50, 0, [](auto& t, int, int) { return rules::GetCDByType(t, 3); }, 0},
    };
    // EXPECT, not ASSERT, lets the remaining rows run after a failure, and the row's text tells
    // which one failed. The comparison tolerates four units in the last place.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.call(t, c.gold, c.plays), c.expected) << c.what;
}

// The share is the threshold of entry 34 less that of entry 29, the last common one, held within
// 0..10000. The test sets these two to chosen values and to extremes.
TEST(OddsModel, RareShareIsTheRiseOverTheRareEntries) {
    // A changeable copy, unlike the table test's: the steps below build on each other's edits, so
    // their order matters.
    OddsTables t = OddsTables::BuiltIn();
    // Cumulative thresholds: pictures 1..30 reach 9400, the rare 31..35 add 600 more.
    for (int i = 0; i < 35; ++i) t.niqiuTable[2][i].threshold = i < 30 ? (i + 1) * 9400 / 30 : 9400 + (i - 29) * 120;
    // Entry 29 holds 30 * 9400 / 30 = 9400 and entry 34 holds 9400 + 5 * 120 = 10000, a rise of
    // 600.
    EXPECT_EQ(rules::GetNiqiuXiyouGailv(t, 2), 600);
    EXPECT_EQ(rules::GetNiqiuXiyouGailv(t, 0), 0) << "another zone's table";
    // A zone below the first answers 0 instead of reading in front of the array.
    EXPECT_EQ(rules::GetNiqiuXiyouGailv(t, -1), 0);
    // Broken or hostile tables stay within 0..10000.
    t.niqiuTable[2][34].threshold = 100;
    // Entry 29 is still 9400, so the rise is 100 - 9400 = -9300, which is raised to 0.
    EXPECT_EQ(rules::GetNiqiuXiyouGailv(t, 2), 0);
    // With the two extremes the rise is 4294967295. It does not fit in 32 bits, so the subtraction
    // has to be done in a wider type before the limit brings it down to 10000.
    t.niqiuTable[2][29].threshold = INT32_MIN;
    t.niqiuTable[2][34].threshold = INT32_MAX;
    EXPECT_EQ(rules::GetNiqiuXiyouGailv(t, 2), 10000);
}

TEST(OddsModel, HostileDampingBaseDoesNotOverflow) {
    OddsTables t = OddsTables::BuiltIn();
    // The base and the second argument below stand at opposite ends of the int range. Their 32-bit
    // difference would overflow, which is undefined for signed numbers.
    t.coinBase[0] = INT32_MIN;
    // The expected 1.0 is the answer for a place past the table, as for (3, 6) above: no damping.
    EXPECT_FLOAT_EQ(rules::GetThowCoinJiaCheng(t, 1, INT32_MAX), 1.0f);
}

}  // namespace
