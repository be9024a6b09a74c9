// The treasure chest's prize draw: the roll against the cumulative weights, a table short of the
// full range, and the new-player prize.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "Rules/Chest.h"
#include "Rules/OddsTables.h"
#include "support/ScriptedRng.h"

namespace {

rules::BoxTable Table(std::initializer_list<BOX_DATA_GAILV> entries) {
    rules::BoxTable t;
    int key = 1;
    for (const BOX_DATA_GAILV& e : entries) t[key++] = e;
    return t;
}

// The tag a draw of `value` wins at the stage.
int TagOf(const rules::BoxTable& t, uint32_t value, int stage = 4) {
    rules::Rng rng = test::scriptedRng({value});
    return rules::DrawChestPrize(t, stage, rng).tag;
}

TEST(ChestDraw, AFullTableGivesEveryRollExactlyOneEntryByItsWeight) {
    // The first entry weighs nothing: roll 1 goes to the first with a weight.
    const rules::BoxTable t = Table({{11, 0}, {12, 40000}, {13, 25000}, {14, 35000}});
    ASSERT_EQ(rules::BoxProbability(t, 4), 100000);
    std::map<int, int> won;
    for (uint32_t v = 0; v < 100000; ++v) ++won[TagOf(t, v)];
    EXPECT_EQ(won, (std::map<int, int>{{12, 40000}, {13, 25000}, {14, 35000}}));

    struct Edge {
        uint32_t draw;
        int tag;
    };
    for (const Edge& e : {Edge{0, 12}, Edge{39999, 12}, Edge{40000, 13}, Edge{64999, 13}, Edge{65000, 14},
                          Edge{99999, 14}, Edge{100000 + 39999, 12}})  // the draw is taken modulo the range
        EXPECT_EQ(TagOf(t, e.draw), e.tag) << "draw " << e.draw;
}

TEST(ChestDraw, ARollAboveAShortTableWinsNothing) {
    const rules::BoxTable t = Table({{5, 20000}, {6, 40000}});
    EXPECT_EQ(TagOf(t, 59999), 6);  // roll 60000
    EXPECT_EQ(TagOf(t, 60000), 0);
    EXPECT_EQ(TagOf(t, 99999), 0);
    EXPECT_EQ(TagOf(rules::BoxTable{}, 0), 0);
    // A zone without a table draws from an empty one.
    EXPECT_TRUE(rules::ZoneBoxTable(rules::OddsTables{}, 2).empty());
}

TEST(ChestDraw, TheNewPlayersFirstChestWinsWhereEntriesOneToThreeReach) {
    struct Case {
        const char* what;
        rules::BoxTable table;
        int stage;
        int64_t roll;
        int tag, stageAfter;
    };
    const Case cases[] = {
        {"entry 3", Table({{1, 50000}, {2, 30000}, {3, 10000}, {4, 10000}}), 1, 90000, 3, 2},
        // Entry 3 without a weight: entry 2 already reaches the sum.
        {"weightless entry 3", Table({{1, 50000}, {2, 40000}, {3, 0}, {4, 10000}}), 1, 90000, 2, 2},
        {"any other stage draws", Table({{1, 50000}, {2, 30000}, {3, 10000}, {4, 10000}}), 0, 1, 1, 0},
        {"stage 2 draws", Table({{1, 50000}, {2, 30000}, {3, 10000}, {4, 10000}}), 2, 1, 1, 2},
    };
    for (const Case& c : cases) {
        auto drawn = std::make_shared<int>(0);
        rules::Rng rng = test::scriptedRng({0}, drawn);
        const rules::ChestDraw d = rules::DrawChestPrize(c.table, c.stage, rng);
        EXPECT_EQ(d.roll, c.roll) << c.what;
        EXPECT_EQ(d.tag, c.tag) << c.what;
        EXPECT_EQ(d.newStage, c.stageAfter) << c.what;
        EXPECT_EQ(*drawn, 1) << c.what << ": one draw, whatever the stage";
    }
}

}  // namespace
