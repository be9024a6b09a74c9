// The machine's rules around the judgment: coins, sceneries and boxes, the loach layout, hands, the
// win screen's pay and exit, and whole plays through them.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "Rules/Machine.h"
#include "Rules/OddsTables.h"
#include "support/ScriptedRng.h"

namespace {

// Entry i holds picture i + 1 at the cumulative threshold (i + 1) * 250 up to entry 29 (7500), then
// the rare entries rise by 500 each to 10000: a rare weight of 2500.
void FillZone(NIQIU_DATA (&zone)[rules::kNiqiuTableSize]) {
    for (int i = 0; i < rules::kNiqiuTableSize; ++i) zone[i] = {i + 1, i < 30 ? (i + 1) * 250 : 7500 + (i - 29) * 500};
}

// Every zone gets the same known picture table, because the built-in thresholds are all 0 and
// could not tell one draw from another. A play count of 20 is past the first ten plays, so a
// layout reaches the whole table unless a test lowers it.
class Machine : public ::testing::Test {
protected:
    Machine() {
        for (auto& zone : tables.niqiuTable) FillZone(zone);
        in.playCount = 20;
    }

    rules::OddsTables tables = rules::OddsTables::BuiltIn();  // kinds' gold 1, 2, 5, 10, 20, 50
    rules::LayoutInput in;
};

TEST_F(Machine, CoinsPriceRefusalAndRescue) {
    EXPECT_EQ(rules::CoinPrice(10, false), 10);
    EXPECT_EQ(rules::CoinPrice(10, true), 50);
    struct Accepts {
        int coins;
        bool boss, accepted;
    };
    // The count is of coins already in the machine: the fifth normal coin goes in at 4, and a boss
    // round takes a single one.
    for (const Accepts& c : {Accepts{0, false, true}, Accepts{4, false, true}, Accepts{5, false, false},
                             Accepts{0, true, true}, Accepts{1, true, false}})
        EXPECT_EQ(rules::AcceptsCoin(c.coins, c.boss), c.accepted) << c.coins << " coins, boss " << c.boss;
    struct Rescue {
        const char* what;
        int goldBefore, lowGold;
        bool active, arms;
    };
    // The rescue looks at the gold before the coin is paid: 15 or less arms it, provided the
    // counter is below 3 and it is not armed already.
    const Rescue cases[] = {
        {"15 gold before paying", 15, 0, false, true},
        {"16 gold before paying leaves 15 but does not arm", 16, 0, false, false},
        {"the counter at 2 still arms", 3, 2, false, true},
        {"the counter at 3 does not", 3, 3, false, false},
        {"armed once per play", 3, 1, true, false},
    };
    for (const Rescue& c : cases) EXPECT_EQ(rules::ArmsRescue(c.goldBefore, c.lowGold, c.active), c.arms) << c.what;
}

TEST_F(Machine, NextSceneryIsNeverTheCurrentOne) {
    struct Case {
        int count, current;
        uint32_t draw;
        int next;
    };
    // The draw is taken modulo the count and then moved off the current scenery: 13 % 8 = 5
    // stands, 3 becomes 4, and 7, the last one, steps back to 6 to stay in range. A single scenery
    // has nowhere to move and returns itself.
    const Case cases[] = {
        {2, 0, 0, 1}, {2, 0, 1, 1}, {2, 1, 1, 0}, {2, 1, 0, 0},  // zone 0 alternates whatever is drawn
        {8, 7, 7, 6}, {8, 3, 3, 4}, {8, 3, 13, 5}, {1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        rules::Rng rng = test::scriptedRng({c.draw});
        EXPECT_EQ(rules::NextScenery(c.count, c.current, rng), c.next) << c.count << " " << c.current << " " << c.draw;
    }
    rules::Rng rng(5);
    for (int zone = 0; zone < rules::kZoneCount; ++zone) {
        const int count = rules::SceneryCount(zone);
        EXPECT_EQ(count, 2 + 2 * zone);
        std::set<int> seen;
        int current = 0;
        for (int i = 0; i < 1000; ++i) {
            const int next = rules::NextScenery(count, current, rng);
            ASSERT_NE(next, current) << "zone " << zone;
            ASSERT_GE(next, 0);
            ASSERT_LT(next, count);
            // The assignment inside the insert also makes the drawn scenery the current one for
            // the next step.
            seen.insert(current = next);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), count) << "zone " << zone;
    }
}

TEST_F(Machine, BoxRolls) {
    struct Case {
        const char* what;
        int bonus, stage;
        uint32_t draw;
        bool box;
    };
    // The draw is taken modulo 100 and must be below 15 plus the bonus: 19 is below 20 and gives a
    // box, 120 becomes 20 and does not. Stage 1 gives a box whatever is drawn but still uses its
    // draw, so the draws after it keep their places.
    const Case cases[] = {
        {"below 15", 0, 0, 14, true},         {"15 is no box", 0, 0, 15, false},
        {"the woman's 5 points", 5, 0, 19, true}, {"and not 20", 5, 0, 120, false},
        {"stage 1 always", 0, 1, 99, true},  {"stage 2 not", 0, 2, 99, false},
    };
    for (const Case& c : cases) {
        auto drawn = std::make_shared<int>(0);
        rules::Rng rng = test::scriptedRng({c.draw}, drawn);
        EXPECT_EQ(rules::LayoutBoxRoll(c.bonus, c.stage, rng), c.box) << c.what;
        EXPECT_EQ(*drawn, 1) << c.what;
    }
    struct Scenery {
        uint32_t draw;
        int hole;
    };
    // Draws 0 to 4 give a box and also name its hole, from 1 to 5; the others give 0 for none. 102
    // is taken as 2 and names hole 3.
    for (const Scenery& c : {Scenery{0, 1}, Scenery{4, 5}, Scenery{5, 0}, Scenery{99, 0}, Scenery{102, 3}}) {
        rules::Rng rng = test::scriptedRng({c.draw});
        EXPECT_EQ(rules::SceneryChangeBoxHole(rng), c.hole) << c.draw;
    }
}

TEST_F(Machine, TheLayoutRollWinsOverTheSceneryRoll) {
    struct Case {
        const char* what;
        uint32_t sceneryBox, layoutRoll;
        int hole;
    };
    // A box from the layout's roll goes to hole 1 and replaces the hole drawn with the scenery. 50
    // is no box for either roll: the scenery's needs 0 to 4, the layout's 0 to 14.
    const Case cases[] = {
        {"both: hole 1", 2, 0, 1},
        {"the scenery's alone", 2, 50, 3},
        {"the layout's alone", 50, 0, 1},
        {"neither", 50, 50, 0},
    };
    for (const Case& c : cases) {
        rules::MachineState m;
        rules::PlayerState p;  // no gold: the first coin is refused, after the layout
        // Scenery, its box, the layout's roll; then every picture and kind draw is 0.
        rules::Rng rng = test::scriptedRng({0, c.sceneryBox, c.layoutRoll});
        const rules::PlayResult r = rules::PlayOnce(tables, 0, m, p, {}, rng);
        EXPECT_EQ(r.coins, 0) << c.what;
        EXPECT_EQ(p.playCount, 0) << c.what;
        EXPECT_EQ(m.scenery, 1) << c.what;
        EXPECT_EQ(m.boxHole, c.hole) << c.what;
        EXPECT_FALSE(m.boxPending) << c.what;  // every picture is 1: the box found its loach
    }
}

TEST_F(Machine, NormalLayouts) {
    struct Case {
        const char* what;
        int plays;
        uint32_t pictureDraws[5];
        int pictures[5];
        bool rare;
    };
    // Play count 9 sees only entries 0 to 14, so 7600 and 9999 both end on picture 15. In the last
    // row 9999 % 7500 = 2499 is just below entry 9's 2500, hence picture 10, and 7500 % 7500 = 0
    // gives picture 1.
    const Case cases[] = {
        {"play count 9 stops at entry 15", 9, {0, 3749, 7600, 9999, 250}, {1, 15, 15, 15, 2}, false},
        {"play count 10 reaches every entry", 10, {0, 3749, 7499, 7400, 250}, {1, 15, 30, 30, 2}, false},
        // After picture 31, draws are taken modulo 7500 from the first 30 entries: 7600 % 7500 = 100.
        {"after a rare loach", 10, {7600, 7600, 9999, 7499, 7500}, {31, 1, 10, 30, 1}, true},
    };
    for (const Case& c : cases) {
        in.playCount = c.plays;
        // Each hole uses two draws, the picture and then the kind. The zeros make every loach kind
        // 1, so a crown can only come from the picture.
        rules::Rng rng = test::scriptedRng({c.pictureDraws[0], 0, c.pictureDraws[1], 0, c.pictureDraws[2], 0,
                                            c.pictureDraws[3], 0, c.pictureDraws[4], 0});
        const rules::Layout layout = rules::LayOutLoaches(tables, in, rng);
        EXPECT_FALSE(layout.boss) << c.what;
        EXPECT_EQ(layout.rareShown, c.rare) << c.what;
        for (int j = 0; j < 5; ++j) {
            EXPECT_EQ(layout.holes[j].picture, c.pictures[j]) << c.what << " hole " << j;
            EXPECT_EQ(layout.holes[j].kind, 1) << c.what << " hole " << j;
            EXPECT_EQ(layout.holes[j].shownGold, 1) << c.what << " hole " << j;
            EXPECT_EQ(layout.holes[j].crown, c.pictures[j] > 30) << c.what << " hole " << j;
        }
    }
}

TEST_F(Machine, KindsPlansAndTheDrawOrder) {
    // Picture, kind, plan for each hole in turn: the plan source is asked after the kind draw.
    auto drawn = std::make_shared<int>(0);
    std::vector<int> drawsAtPlan;
    rules::Rng rng = test::scriptedRng({0, 95, 0, 95, 0, 95, 0, 85, 0, 85}, drawn);
    int asked = 0;
    const rules::Layout layout = rules::LayOutLoaches(tables, in, rng, [&]() -> NEWPLAYER_PICK {
        // Noting the draws used at each call fixes the order: 2 at the first call means that hole
        // 0's picture and kind were drawn already and hole 1's were not.
        drawsAtPlan.push_back(*drawn);
        return ++asked == 4 ? NEWPLAYER_PICK{3, true} : NEWPLAYER_PICK{-1, false};
    });
    EXPECT_EQ(drawsAtPlan, (std::vector<int>{2, 4, 6, 8, 10}));
    // Kind 5 twice, then out of the draw: 95 % 90 reaches kind 1; kind 4 once, then the plan's 3.
    const int kinds[5] = {5, 5, 1, 3, 4};
    const int gold[5] = {20, 20, 1, 5, 10};
    for (int j = 0; j < 5; ++j) {
        EXPECT_EQ(layout.holes[j].kind, kinds[j]) << j;
        EXPECT_EQ(layout.holes[j].shownGold, gold[j]) << j;
    }
    EXPECT_EQ(layout.holes[3].plan.kind, 3);
    EXPECT_TRUE(layout.holes[3].plan.catchable);
    EXPECT_EQ(layout.holes[2].plan.kind, -1);
    EXPECT_EQ(layout.kind5Drawn, 2);
    // Hole 3 drew kind 4 before the plan turned it into 3, and that draw still counts. Only hole 4
    // ends up as kind 4, yet the count is 2.
    EXPECT_EQ(layout.kind4Drawn, 2);
}

TEST_F(Machine, TheRescueShowsMoreThanTheKindPays) {
    struct Case {
        const char* what;
        bool rescue;
        int lowGold;
        int shown[5];
    };
    // Only the shown gold changes; the kind stays 1. Counter 1 shows 20 on hole 1 and 10 on hole
    // 0, counter 2 shows 10 on hole 1 alone.
    const Case cases[] = {
        {"counter 1: holes 1 and 0 show kinds 5 and 4", true, 1, {10, 20, 1, 1, 1}},
        {"counter 2: hole 1 shows kind 4", true, 2, {1, 10, 1, 1, 1}},
        {"counter 3: nothing", true, 3, {1, 1, 1, 1, 1}},
        {"not armed: nothing", false, 1, {1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        in.rescueActive = c.rescue;
        in.lowGoldCount = c.lowGold;
        rules::Rng rng = test::scriptedRng({});
        const rules::Layout layout = rules::LayOutLoaches(tables, in, rng);
        for (int j = 0; j < 5; ++j) {
            EXPECT_EQ(layout.holes[j].shownGold, c.shown[j]) << c.what << " hole " << j;
            EXPECT_EQ(layout.holes[j].kind, 1) << c.what << " hole " << j;
        }
    }
}

TEST_F(Machine, BossLayouts) {
    struct Case {
        const char* what;
        int missed;
        NEWPLAYER_PICK plan;
        int kind, shownGold;
    };
    // A boss comes from 100 missed on and stands alone. Its kind draw of 0 would mean kind 1, but
    // 6 is set instead unless a plan names another. The shown gold follows the final kind: 50 for
    // kind 6, 2 for the planned kind 2.
    const Case cases[] = {
        {"100 missed: a boss of kind 6", 100, {-1, false}, 6, 50},
        {"a plan overrides the boss kind", 250, {2, true}, 2, 2},
    };
    for (const Case& c : cases) {
        in.missedCount = c.missed;
        in.rescueActive = true;  // the boss's value wins over the rescue's on hole 1
        in.lowGoldCount = 1;
        in.boxPending = true;
        in.boxHole = 3;
        int asked = 0;
        // Hole 6 % 5, picture 50 + 5 % 3, then the kind draw.
        rules::Rng rng = test::scriptedRng({6, 5, 0});
        const rules::Layout layout = rules::LayOutLoaches(tables, in, rng, [&] {
            ++asked;
            return c.plan;
        });
        EXPECT_TRUE(layout.boss) << c.what;
        EXPECT_EQ(layout.bossHole, 1) << c.what;
        // Only the boss's hole asks for a plan, so the four empty holes use none up.
        EXPECT_EQ(asked, 1) << c.what;
        for (int j = 0; j < 5; ++j) {
            const rules::LaidHole& h = layout.holes[j];
            EXPECT_FALSE(h.crown || h.box) << c.what << " hole " << j;
            if (j == 1) continue;
            EXPECT_EQ(h.picture, -1) << c.what << " hole " << j;
            EXPECT_EQ(h.kind, 0) << c.what << " hole " << j;
            EXPECT_EQ(h.plan.kind, -1) << c.what << " hole " << j;
        }
        EXPECT_EQ(layout.holes[1].picture, 52) << c.what;
        EXPECT_EQ(layout.holes[1].kind, c.kind) << c.what;
        EXPECT_EQ(layout.holes[1].shownGold, c.shownGold) << c.what;
        // A boss layout places no box, so the box goes on waiting.
        EXPECT_TRUE(layout.boxPending) << c.what;
    }
    in.missedCount = 99;
    rules::Rng rng = test::scriptedRng({});
    EXPECT_FALSE(rules::LayOutLoaches(tables, in, rng).boss);
}

TEST_F(Machine, TheBoxGoesOnTheWaitingHoleUnlessItWearsACrown) {
    struct Case {
        const char* what;
        int boxHole;
        uint32_t firstPicture;
        int boxAt;  // -1: none
        bool pending;
    };
    // The box hole counts from 1, so 2 is index 1. Draw 7600 gives hole 0 picture 31, a rare one
    // with a crown, and the box keeps waiting instead of moving to another hole.
    const Case cases[] = {
        {"on hole 2", 2, 0, 1, false},
        {"on hole 1", 1, 0, 0, false},
        {"not on a rare loach", 1, 7600, -1, true},
        {"none waiting", 0, 0, -1, true},
    };
    for (const Case& c : cases) {
        in.boxPending = true;
        in.boxHole = c.boxHole;
        rules::Rng rng = test::scriptedRng({c.firstPicture});
        const rules::Layout layout = rules::LayOutLoaches(tables, in, rng);
        for (int j = 0; j < 5; ++j) EXPECT_EQ(layout.holes[j].box, j == c.boxAt) << c.what << " hole " << j;
        EXPECT_EQ(layout.boxPending, c.pending) << c.what;
    }
}

TEST_F(Machine, TheHandCycle) {
    const int32_t hands[] = {0, 2, 1};  // positions 0, 1, 2: normal, woman's, old man's
    // The last argument is the hand itself, not its position: hand 2 stands at position 1 and is
    // followed by hand 1, and the last hand wraps to position 0. With an empty list the current
    // hand comes back unchanged.
    EXPECT_EQ(rules::NextHand(hands, 3, 0), 2);
    EXPECT_EQ(rules::NextHand(hands, 3, 2), 1);
    EXPECT_EQ(rules::NextHand(hands, 3, 1), 0);
    EXPECT_EQ(rules::NextHand(hands, 3, 7), 0);  // a hand not owned goes back to position 0
    EXPECT_EQ(rules::NextHand(hands, 1, 0), 0);
    EXPECT_EQ(rules::NextHand(hands, 0, 2), 2);
}

TEST_F(Machine, TheWinScreensPay) {
    struct Case {
        const char* what;
        int holeCount;
        int pictures[5], caught[5], kinds[5];
        int coinValue, boxHole;
        bool boss;
        int64_t gold, experience;
        int shown[5];
        std::vector<int> collected;
        bool chest;
    };
    // Gold is the kind's gold times the coin value, while experience leaves the coin value out: (2
    // + 20) * 10 = 220 and 22. A boss's catch is read from hole 0, but its picture comes from the
    // hole where it stands and is shown in hole 0. In a normal round only the first holeCount
    // holes pay, so the lucky catch at index 4, which is box hole 5, brings neither gold nor the
    // chest.
    const Case cases[] = {
        {"kinds 2 and 5 at coin value 10", 3, {3, 8, 12, -1, -1}, {1, 0, 1, 0, 0}, {2, 1, 5, 0, 0}, 10, 0, false,
         220, 22, {3, 0, 12, 0, 0}, {3, 12}, false},
        // One coin judges hole 0, the boss stands in hole 3; it pays kind 6, not its hole's kind.
        {"a boss", 1, {-1, -1, -1, 51, -1}, {1, 0, 0, 0, 0}, {1, 0, 0, 6, 0}, 10, 0, true,
         500, 50, {51, 0, 0, 0, 0}, {51}, false},
        {"a lucky play's unpaid hole 4 goes unpaid", 4, {1, 2, 3, 4, 5}, {0, 1, 0, 1, 1}, {5, 1, 3, 2, 1}, 1, 5,
         false, 3, 3, {0, 2, 0, 4, 0}, {2, 4}, false},
        {"the box hole caught brings the chest", 3, {1, 2, 3, -1, -1}, {1, 1, 0, 0, 0}, {1, 1, 1, 0, 0}, 1, 2,
         false, 2, 2, {1, 2, 0, 0, 0}, {1, 2}, true},
        {"the box hole missed does not", 3, {1, 2, 3, -1, -1}, {1, 1, 0, 0, 0}, {1, 1, 1, 0, 0}, 1, 3, false, 2,
         2, {1, 2, 0, 0, 0}, {1, 2}, false},
    };
    for (const Case& c : cases) {
        const rules::WinPay pay =
            rules::PayWin(tables, c.holeCount, c.pictures, c.caught, c.kinds, c.coinValue, c.boxHole, c.boss);
        EXPECT_EQ(pay.gold, c.gold) << c.what;
        EXPECT_EQ(pay.experience, c.experience) << c.what;
        int caughtCount = 0;
        for (int j = 0; j < 5; ++j) {
            EXPECT_EQ(pay.pictures[j], c.shown[j]) << c.what << " hole " << j;
            // An expected picture of 0 stands for a hole that shows no catch, so the flags and
            // their count follow from the same row.
            EXPECT_EQ(pay.caught[j], c.shown[j] != 0 ? 1 : 0) << c.what << " hole " << j;
            caughtCount += c.shown[j] != 0;
        }
        EXPECT_EQ(pay.caughtCount, caughtCount) << c.what;
        EXPECT_EQ(std::vector<int>(pay.collected, pay.collected + pay.collectedCount), c.collected) << c.what;
        EXPECT_EQ(pay.chest, c.chest) << c.what;
    }
    // A kind whose gold is 0 is still collected.
    tables.niqiuGold[0] = 0;
    const int pictures[5] = {9, -1, -1, -1, -1}, caught[5] = {1}, kinds[5] = {1};
    const rules::WinPay pay = rules::PayWin(tables, 1, pictures, caught, kinds, 10, 0, false);
    EXPECT_EQ(pay.gold, 0);
    ASSERT_EQ(pay.collectedCount, 1);
    EXPECT_EQ(pay.collected[0], 9);
}

TEST_F(Machine, WhatFollowsTheWinScreen) {
    struct Case {
        bool chest;
        int whack, plays;
        rules::WinExit exit;
    };
    // The rows fix the order: the chest goes first, then play 13, which opens the whack game
    // whatever the count, then the usual whack game, which needs a count of at least 10 and more
    // than 20 plays.
    const Case cases[] = {
        {true, 10, 13, rules::WinExit::Chest},      {false, 10, 21, rules::WinExit::Whack},
        {false, 9, 21, rules::WinExit::Machine},    {false, 10, 20, rules::WinExit::Machine},
        {false, 10, 13, rules::WinExit::WhackAt13}, {false, 0, 13, rules::WinExit::WhackAt13},
        {false, 0, 14, rules::WinExit::Machine},    {false, 50, 200, rules::WinExit::Whack},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rules::DecideWinExit(c.chest, c.whack, c.plays), c.exit) << c.chest << " " << c.whack << " " << c.plays;
}

TEST_F(Machine, AGrabLostToTooFewPatsIsNotJudged) {
    rules::MachineState m;
    m.missStreak = 2;
    rules::PlayerState p;
    p.gold = 100;
    p.gloves = 1;
    auto drawn = std::make_shared<int>(0);
    rules::Rng rng = test::scriptedRng({}, drawn);
    // With 7 pats the grab is lost, yet the play is paid for: three coins of 1 leave 97, the glove
    // is used up and each coin adds a missed loach. Both play counters rise, but the miss streak
    // stays at 2 because no judgment ran.
    const rules::PlayResult r = rules::PlayOnce(tables, 0, m, p, {3, 7, true, 0}, rng);
    EXPECT_EQ(*drawn, 13);  // scenery, two boxes, five pictures and kinds: no judgment
    EXPECT_TRUE(r.tooFewPats);
    EXPECT_FALSE(r.judged);
    EXPECT_EQ(r.coins, 3);
    EXPECT_EQ(r.caughtMask, 0u);
    EXPECT_EQ(p.gold, 97);
    EXPECT_EQ(p.gloves, 0);
    EXPECT_EQ(p.missedCount, 3);
    EXPECT_EQ(p.playCount, 1);
    EXPECT_EQ(p.whackCount, 1);
    EXPECT_EQ(m.missStreak, 2);
}

TEST_F(Machine, AWonPlayPaysAndCounts) {
    struct Case {
        const char* what;
        int plays, whack;
        rules::WinExit exit;
        int playsAfter, whackAfter;
    };
    // The play count rises before the exit is chosen, so 12 becomes 13 and opens the whack game;
    // it then moves on to 14, and the next play cannot meet 13 again. In the last row the whack
    // count goes from 9 to 10, opens the game at 31 plays and restarts from 0.
    const Case cases[] = {
        {"a first play", 0, 0, rules::WinExit::Machine, 1, 1},
        {"the thirteenth play", 12, 0, rules::WinExit::WhackAt13, 14, 1},
        {"the whack game", 30, 9, rules::WinExit::Whack, 31, 0},
    };
    for (const Case& c : cases) {
        rules::MachineState m;
        rules::PlayerState p;
        p.gold = 100;
        p.playCount = c.plays;
        p.whackCount = c.whack;
        // Scenery, no box, no box; holes 0 and 1 of kinds 1 and 2, the rest kind 1; hole 0 caught, 1 missed.
        rules::Rng rng = test::scriptedRng({0, 50, 50, 0, 0, 0, 26, 0, 0, 0, 0, 0, 0, 0, 9999});
        // Kind draw 26 is the first past kind 1's sum of 25, hence kind 2 in hole 1. Of the two
        // paid holes, roll 1 catches and roll 10000 misses, so 1 * 10 comes back for the 20 put
        // in.
        const rules::PlayResult r = rules::PlayOnce(tables, 1, m, p, {2, 20, false, 0}, rng);
        EXPECT_TRUE(r.judged) << c.what;
        EXPECT_EQ(r.caught, 1) << c.what;
        EXPECT_EQ(r.caughtMask, 1u) << c.what;
        EXPECT_EQ(r.pay.gold, 10) << c.what;  // coin value 10
        EXPECT_EQ(p.gold, 100 - 20 + 10) << c.what;
        EXPECT_EQ(p.experience, 1) << c.what;
        EXPECT_EQ(p.missedCount, 2) << c.what;  // once judged, once let go
        EXPECT_EQ(r.exit, c.exit) << c.what;
        EXPECT_EQ(p.playCount, c.playsAfter) << c.what;
        EXPECT_EQ(p.whackCount, c.whackAfter) << c.what;
    }
}

}  // namespace
