// Whack-the-loach's rules: the kind table, the clock's spawn schedule and a loach's time on screen,
// the spawn draw, the hit square and the gold of a hit.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "Rules/Whack.h"
#include "support/ScriptedRng.h"

namespace {

TEST(WhackKind, EveryDrawMapsByTheTable) {
    std::map<int, int> values;  // kind -> how many draws give it
    for (int n = 1; n <= 100; ++n) ++values[rules::WhackKind(n)];
    ASSERT_EQ(values.size(), 30u);
    EXPECT_EQ(values.begin()->first, 1);
    EXPECT_EQ(values.rbegin()->first, 30);
    for (const auto& [kind, count] : values) {
        const int want = kind == 1 ? 4 : kind <= 7 ? 5 : kind <= 13 ? 4 : kind <= 22 ? 3 : kind <= 28 ? 2 : kind == 29 ? 1 : 2;
        EXPECT_EQ(count, want) << "kind " << kind;
    }
    struct Case {
        int n, kind;
    };
    for (const Case& c : {Case{1, 1}, Case{4, 1}, Case{5, 2}, Case{34, 7}, Case{35, 8}, Case{58, 13}, Case{59, 14},
                          Case{85, 22}, Case{86, 23}, Case{97, 28}, Case{98, 30}, Case{99, 29}, Case{100, 30},
                          Case{0, 0}, Case{101, 0}})
        EXPECT_EQ(rules::WhackKind(c.n), c.kind) << "n " << c.n;
}

// The whole game on the clock, with a loach list as the game timer keeps it: each loach is counted
// from the tick after its spawn and aged once a tick.
TEST(WhackClock, ThirtySecondsGiveThirtyNineSpawnsEachUpForSixTicks) {
    struct Up {
        bool counting = false;
        float age = 0;
        int ticks = 0;
    };
    std::vector<Up> up;
    std::vector<int> lifetimes;
    rules::WhackClock clock;
    int ticks = 0, spawns = 0, spawnsBy15 = 0, endTick = 0;
    for (ticks = 1; ticks <= 400 && endTick == 0; ++ticks) {
        for (Up& u : up) {
            u.counting = true;
            ++u.ticks;
            if (rules::AgeWhackLoach(u.counting, u.age, rules::kWhackLifetime)) lifetimes.push_back(u.ticks);
        }
        std::erase_if(up, [](const Up& u) { return u.age >= rules::kWhackLifetime; });
        const rules::WhackTick t = rules::TickWhackClock(clock);
        if (t.ended) {
            EXPECT_FALSE(t.spawn);
            endTick = ticks;
        } else if (t.spawn) {
            ++spawns;
            if (ticks <= 150) ++spawnsBy15;
            up.push_back({});
        }
    }
    EXPECT_EQ(endTick, 300);
    EXPECT_EQ(spawns, 39);
    EXPECT_EQ(spawnsBy15, 15);  // one a second in the first 15 s
    ASSERT_FALSE(lifetimes.empty());
    for (int t : lifetimes) EXPECT_EQ(t, 6);
    EXPECT_LE(up.size(), 1u);  // one a second, or one in six ticks: never more than one up at a time
}

TEST(WhackLoach, OnlyACountedLoachAges) {
    float age = 0;
    EXPECT_FALSE(rules::AgeWhackLoach(false, age, 0.6f));
    EXPECT_EQ(age, 0);
    age = 0.5f;
    EXPECT_TRUE(rules::AgeWhackLoach(true, age, 0.6f));
    EXPECT_TRUE(rules::AgeWhackLoach(false, age, 0.6f));  // a dead loach stays dead
}

TEST(WhackSpawn, DrawsAFreeHoleThenTheKindThenTheMark) {
    struct Case {
        int holes[5];
        uint32_t hole, kind, mark;
        int wantHole, wantKind;
        bool wantGood;
    };
    const Case cases[] = {
        {{-1, -1, -1, -1, -1}, 0, 0, 1, 0, 1, true},    // n = 1
        {{-1, -1, -1, -1, -1}, 9, 98, 3, 4, 29, false}, // 9 % 5 = 4; n = 99; 3 % 3 = 0 marks it
        {{3, -1, 7, -1, 2}, 1, 99, 2, 3, 30, true},     // the free holes 1 and 3, the second one; n = 100
        {{3, 4, 5, 6, -1}, 7, 34, 4, 4, 8, true},       // the one free hole; n = 35
    };
    for (const Case& c : cases) {
        auto drawn = std::make_shared<int>(0);
        rules::Rng rng = test::scriptedRng({c.hole, c.kind, c.mark}, drawn);
        const rules::WhackSpawn s = rules::DrawWhackSpawn(c.holes, rng);
        EXPECT_EQ(s.hole, c.wantHole);
        EXPECT_EQ(s.kind, c.wantKind);
        EXPECT_EQ(s.good, c.wantGood);
        EXPECT_EQ(*drawn, 3);
    }
    const int full[5] = {1, 2, 3, 4, 5};
    auto drawn = std::make_shared<int>(0);
    rules::Rng rng = test::scriptedRng({0, 0, 0}, drawn);
    EXPECT_EQ(rules::DrawWhackSpawn(full, rng).hole, -1);
    EXPECT_EQ(*drawn, 0);
}

TEST(WhackHitSquare, OnlyTheTopSquareOfTheLoachStrictly) {
    // A loach 40 wide and 60 tall at (100, 50): its square spans x 100..140 and y 70..110.
    struct Case {
        double px, py;
        bool hit;
    };
    for (const Case& c : {Case{120, 90, true}, Case{100.5, 109.5, true}, Case{139.5, 70.5, true},
                          Case{120, 60, false},   // the lower part of the loach
                          Case{100, 90, false}, Case{140, 90, false}, Case{120, 70, false}, Case{120, 110, false},
                          Case{120, 111, false}})
        EXPECT_EQ(rules::InWhackHitSquare(100, 50, 40, 60, c.px, c.py), c.hit) << c.px << "," << c.py;
}

TEST(WhackGold, RewardsAndPenaltiesWithTheClampAtZero) {
    struct Case {
        bool good;
        int gold, total, amount;
        int change, newTotal;
    };
    for (const Case& c : {Case{true, 10, 0, 3, 3, 3}, Case{true, 0, -9, 1, 1, -8}, Case{false, 10, 3, 3, -3, 0},
                          Case{false, 2, 0, 3, -2, -3},  // the gold stops at 0, the total takes all 3
                          Case{false, 3, 0, 3, -3, -3}, Case{false, 0, 5, 150, 0, -145}}) {
        const rules::WhackHit hit = c.good ? rules::GoodHit(c.total, c.amount) : rules::BadHit(c.gold, c.total, c.amount);
        EXPECT_EQ(hit.goldChange, c.change) << c.gold << " " << c.amount;
        EXPECT_EQ(c.gold + hit.goldChange, c.good ? c.gold + c.amount : std::max(0, c.gold - c.amount));
        EXPECT_EQ(hit.total, c.newTotal);
    }
}

}  // namespace
