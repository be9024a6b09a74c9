// The appearance cycle's draws: a layout's pictures, the boss layout and the kinds.
#include <gtest/gtest.h>

#include <set>

#include "Rules/Appearance.h"
#include "Rules/OddsTables.h"
#include "support/ScriptedRng.h"

namespace {

using ZoneTable = NIQIU_DATA[rules::kNiqiuTableSize];

// Entry i holds picture i + 1 at the cumulative threshold (i + 1) * 250 up to entry 29 (7500), then
// the rare entries rise by 500 each to 10000: a rare weight of 2500.
void FillTable(ZoneTable& zone) {
    // The last entry, 34, stands at 10000, so the table ends exactly where the range of the draws
    // does. A picture's number is its entry's index plus 1.
    for (int i = 0; i < rules::kNiqiuTableSize; ++i) zone[i] = {i + 1, i < 30 ? (i + 1) * 250 : 7500 + (i - 29) * 500};
}

TEST(AppearancePictures, DrawPicksTheFirstEntryAboveTheDraw) {
    ZoneTable zone;
    FillTable(zone);
    struct Case {
        const char* what;
        int plays;
        uint32_t draw;
        int picture;
    };
    // An entry wins when its threshold is strictly above the draw: 250 passes entry 0 and takes
    // entry 1 at 500, so picture 2. Play counts 0 to 9 reach only entries 0 to 14, the last at
    // 3750; a draw of 7600 finds none above it there and takes the last one reached, picture 15.
    const Case cases[] = {
        {"draw 0", 20, 0, 1},
        {"a draw on a threshold goes to the next entry", 20, 250, 2},
        {"the top of the range", 20, 9999, 35},
        {"a rare draw", 20, 7500, 31},
        {"draws are taken below 10000", 20, 10000 + 249, 1},
        {"the first ten plays stop at entry 15", 9, 7600, 15},
        {"the tenth play still stops there", 9, 3749, 15},
        {"entry 14 within the first ten plays", 0, 3700, 15},
        {"entry 13 within the first ten plays", 0, 3400, 14},
        {"the eleventh play reaches every entry", 10, 7600, 31},
    };
    for (const Case& c : cases) {
        // Each case needs its own cycle, because a rare picture changes the cycle for the draws
        // after it.
        rules::PictureCycle cycle = rules::StartPictureCycle(c.plays);
        rules::Rng rng = test::scriptedRng({c.draw});
        EXPECT_EQ(rules::DrawPicture(zone, 2500, cycle, rng), c.picture) << c.what;
    }
}

TEST(AppearancePictures, AfterARareLoachTheLayoutDrawsFromThirtyInAShrunkRange) {
    ZoneTable zone;
    FillTable(zone);
    rules::PictureCycle cycle = rules::StartPictureCycle(50);
    // A rare one first; then the draws are taken modulo 7500: 0xffffffff % 7500 = 2295.
    rules::Rng rng = test::scriptedRng({9000, 0xffffffffu, 7499, 7500 + 7499});
    // Entry 32's 9000 is not above the draw, so entry 33 at 9500 wins. The rare picture takes its
    // weight off the range, 10000 - 2500 = 7500, and 2295 then lands below entry 9's 2500.
    EXPECT_EQ(rules::DrawPicture(zone, 2500, cycle, rng), 34);
    EXPECT_TRUE(cycle.rareShown);
    EXPECT_EQ(rules::DrawPicture(zone, 2500, cycle, rng), 10);
    EXPECT_EQ(cycle.entries, 30);
    EXPECT_EQ(rules::DrawPicture(zone, 2500, cycle, rng), 30);
    EXPECT_EQ(rules::DrawPicture(zone, 2500, cycle, rng), 30);
}

TEST(AppearancePictures, FallbacksOfBrokenTables) {
    ZoneTable zone = {};
    struct Case {
        const char* what;
        int entry0, entry14, threshold14;
        int picture;
    };
    // All thresholds 0 (the built-in tables): no entry qualifies, so the last reached one is taken.
    const Case cases[] = {
        {"no entry qualifies: the last reached", 1, 15, 0, 15},
        {"picture 0 falls back to entry 0's", 4, 0, 0, 4},
        {"picture 0 in entry 0 as well", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The other entries stay zero and a play count of 0 ends the search at entry 14, so these
        // two decide the outcome: entry 14 is the last one reached, and entry 0 supplies the
        // picture when the chosen one is 0.
        zone[0] = {c.entry0, 0};
        zone[14] = {c.entry14, c.threshold14};
        rules::PictureCycle cycle = rules::StartPictureCycle(0);
        rules::Rng rng = test::scriptedRng({5000});
        EXPECT_EQ(rules::DrawPicture(zone, 0, cycle, rng), c.picture) << c.what;
    }
    // A rare weight of the whole range leaves nothing to draw: the first entry above 0.
    FillTable(zone);
    // The range is 10000 - 10000 = 0 here. A modulo by 0 is undefined, so no draw may be taken,
    // and the counter checks that.
    rules::PictureCycle cycle{30, true};
    auto drawn = std::make_shared<int>(0);
    rules::Rng rng = test::scriptedRng({}, drawn);
    EXPECT_EQ(rules::DrawPicture(zone, 10000, cycle, rng), 1);
    EXPECT_EQ(*drawn, 0);
}

TEST(AppearanceBoss, AfterNinetyNineMissesOneBossInADrawnHole) {
    EXPECT_FALSE(rules::IsBossLayout(99));
    EXPECT_TRUE(rules::IsBossLayout(100));
    rules::Rng rng = test::scriptedRng({7, 5});  // hole 7 % 5, picture 50 + 5 % 3
    rules::BossLoach boss = rules::DrawBossLoach(rng);
    EXPECT_EQ(boss.hole, 2);
    EXPECT_EQ(boss.picture, 52);
    std::set<int> pictures;
    // The fixed seed repeats the same run every time; 200 draws are enough for all three pictures
    // to turn up.
    rules::Rng seeded(3);
    for (int i = 0; i < 200; ++i) {
        boss = rules::DrawBossLoach(seeded);
        EXPECT_GE(boss.hole, 0);
        EXPECT_LT(boss.hole, 5);
        pictures.insert(boss.picture);
    }
    EXPECT_EQ(pictures, (std::set<int>{50, 51, 52}));
}

TEST(AppearanceKinds, DefaultWeightsByDraw) {
    const rules::OddsTables t = rules::OddsTables::BuiltIn();
    int counts[7] = {};
    for (uint32_t r = 0; r < 100; ++r) {
        // A fresh cycle for each draw keeps the limits on kinds 4 and 5 out of the counts. Draws 0
        // to 25 give kind 1 its 26, and draws 96 to 99 leave kind 6 only 4.
        rules::KindCycle cycle;
        rules::Rng rng = test::scriptedRng({r});
        ++counts[rules::DrawKind(t.niqiuGoldGailv, cycle, rng)];
    }
    // Running sums 25, 50, 70, 85, 95, 100, each reached by a draw at most its sum.
    const int expected[7] = {0, 26, 25, 20, 15, 10, 4};
    for (int kind = 1; kind <= 6; ++kind) EXPECT_EQ(counts[kind], expected[kind]) << "kind " << kind;
}

TEST(AppearanceKinds, AtMostTwoOfKindFiveAndTwoOfKindFour) {
    const rules::OddsTables t = rules::OddsTables::BuiltIn();
    struct Case {
        const char* what;
        rules::KindCycle cycle;
        uint32_t draw;
        int kind;
        int range;  // the draw is taken modulo this
    };
    // The cycle's braces hold kind 5's count first, then kind 4's. A kind drawn twice takes its
    // weight out of the range and out of the sums above it: without kind 4's 15 the range is 85
    // and kind 5's sum falls from 95 to 80, so 80 is still kind 5 and 84 is kind 6.
    const Case cases[] = {
        {"kind 5 once: still drawn", {1, 0}, 90, 5, 100},
        {"kind 5 twice: out of the draw", {2, 0}, 89, 6, 90},
        {"kind 4 twice: out of the draw", {0, 2}, 80, 5, 85},
        {"kind 4 twice: kind 6 above kind 5's sum", {0, 2}, 84, 6, 85},
        {"both twice", {2, 2}, 74, 6, 75},
        {"both twice, kind 3 at its sum", {2, 2}, 70, 3, 75},
    };
    for (const Case& c : cases) {
        // The second draw lies one whole range higher and must give the same kind. With kind 4
        // out, 80 + 85 = 165 would become 65, and so kind 3, if the range were still 100.
        for (uint32_t draw : {c.draw, c.draw + static_cast<uint32_t>(c.range)}) {
            rules::KindCycle cycle = c.cycle;
            rules::Rng rng = test::scriptedRng({draw});
            EXPECT_EQ(rules::DrawKind(t.niqiuGoldGailv, cycle, rng), c.kind) << c.what << ", draw " << draw;
        }
    }
    // A layout's five draws never give a third kind 5 or kind 4.
    rules::Rng rng(11);
    for (int layout = 0; layout < 500; ++layout) {
        rules::KindCycle cycle;
        int fives = 0, fours = 0;
        for (int hole = 0; hole < 5; ++hole) {
            int kind = rules::DrawKind(t.niqiuGoldGailv, cycle, rng);
            fives += kind == 5;
            fours += kind == 4;
        }
        EXPECT_LE(fives, 2);
        EXPECT_LE(fours, 2);
        EXPECT_EQ(cycle.kind5Drawn, fives);
        EXPECT_EQ(cycle.kind4Drawn, fours);
    }
}

}  // namespace
