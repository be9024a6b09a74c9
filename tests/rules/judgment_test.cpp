// The judgment: the odds test of one loach and the rules that decide a play, in their order.
#include <gtest/gtest.h>

#include <memory>

#include "Rules/Judgment.h"
#include "Rules/OddsTables.h"
#include "support/ScriptedRng.h"

namespace {

// A loach is caught when the roll, which is the draw plus 1, is below its threshold. No roll is
// below a threshold of 1, which is how a cool-down shuts a kind out.
constexpr uint32_t kCatch = 0;    // roll 1: below any threshold above 1
constexpr uint32_t kMiss = 9999;  // roll 10000: at or above any threshold up to 10000

// Googletest builds a new fixture for each test, so a test may change the state freely. The state
// only points at the tables: copies of it share them, and the fixture must outlive those copies.
class Judgment : public ::testing::Test {
protected:
    // A novice with 30 gold at play count 5, coin value 1: kind 1's threshold is 6200.
    Judgment() {
        s.tables = &tables;
        s.gold = 30;
        s.playCount = 5;
        s.coinValue = 1;
    }

    // Every listed hole also counts as paid, since the number of kinds becomes the coin count.
    // List at most five; the holes left out keep what they held.
    void SetHoles(std::initializer_list<int32_t> kinds) {
        int j = 0;
        for (int32_t kind : kinds) s.holeKind[j++] = kind;
        s.coinCount = j;
    }

    // The lowest roll that misses: the threshold t, bounded to 1..10001.
    static int MissingRoll(const rules::GrabState& state, int kind) {
        // A binary search, which works because rolls below the threshold catch and the others
        // miss. With a threshold of 6200, draw 6198 rolls 6199 and catches, draw 6199 rolls 6200
        // and misses, so the search ends on 6199 and returns 6200. The upper end 10000 is never
        // tried, as the midpoint stays below it; it is left over only when every draw catches, and
        // gives 10001.
        int lo = 0, hi = 10000;  // draws; draw v rolls v + 1
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            // A catch resets the streak and may start a cool-down, so each try must begin from an
            // untouched copy.
            rules::GrabState copy = state;
            rules::Rng rng = test::scriptedRng({static_cast<uint32_t>(mid)});
            if (rules::judgmentWithNiqiuID(copy, kind, rng)) lo = mid + 1;
            else hi = mid;
        }
        return lo + 1;
    }

    rules::OddsTables tables = rules::OddsTables::BuiltIn();
    rules::GrabState s;
};

TEST_F(Judgment, OddsTestThresholds) {
    struct Case {
        const char* what;
        int kind, coins, caughtSoFar, gold, coinValue, pats;
        bool glove, oldMan;
        int cooldown;  // of the kind, when 4..6
        int t;
    };
    // The odds test returns only catch or miss, so t is found by searching. The 0.7f row depends
    // on float arithmetic: 0.7f lies just under 0.7, and the product 1819.99997 rounds to 1820 as
    // a float but would be cut to 1819 from a double. A t of 1 means that even draw 0 misses.
    const Case cases[] = {
        {"a novice's kind 1", 1, 1, 0, 30, 1, 0, false, false, 0, 6200},
        {"three coins, one caught: x 0.5", 1, 3, 1, 30, 1, 0, false, false, 0, 3100},
        {"single precision: 2600 x 0.7f is 1820", 2, 1, 0, 100, 100, 0, false, false, 0, 1820},
        {"the glove's bonus", 3, 1, 0, 30, 1, 0, true, false, 0, 1700},
        {"fifteen pats", 3, 1, 0, 30, 1, 15, false, false, 0, 1000},
        {"twenty-five pats", 4, 1, 0, 30, 1, 25, false, false, 0, 520},
        {"no pat bonus for kind 5", 5, 1, 0, 30, 1, 25, false, false, 0, 100},
        {"no pat bonus for kind 6", 6, 1, 0, 30, 1, 25, false, false, 0, 50},
        {"the old man's hand pats for kind 5", 5, 1, 0, 30, 1, 25, false, true, 0, 600},
        {"a cool-down above 0 shuts the kind out", 5, 1, 0, 30, 1, 0, false, false, 1, 1},
        {"a cool-down at 0 does not", 4, 1, 0, 30, 1, 0, false, false, 0, 20},
        {"a cool-down below 0 does not", 6, 1, 0, 30, 1, 0, false, false, -3, 50},
    };
    for (const Case& c : cases) {
        rules::GrabState state = s;
        state.coinCount = c.coins;
        state.caughtCount = c.caughtSoFar;
        state.gold = c.gold;
        state.coinValue = c.coinValue;
        state.patCount = c.pats;
        state.gloveActive = c.glove;
        state.oldManHand = c.oldMan;
        state.cooldown4 = state.cooldown5 = state.cooldown6 = c.cooldown;
        EXPECT_EQ(MissingRoll(state, c.kind), c.t) << c.what;
    }
}

TEST_F(Judgment, ACatchOfAValuableKindStartsItsCooldownAndEndsTheStreak) {
    struct Case {
        int kind;
        int cooldown4, cooldown5, cooldown6;
    };
    // The full cool-downs show here because the odds test is called alone. A whole judgment also
    // takes 1 off after the catch, so kind 6's 35 reads 34 after accordJudgment.
    const Case cases[] = {{1, 0, 0, 0}, {4, 5, 0, 0}, {5, 0, 10, 0}, {6, 0, 0, 35}};
    for (const Case& c : cases) {
        rules::GrabState state = s;
        state.missStreak = 3;
        rules::Rng rng = test::scriptedRng({kCatch});
        ASSERT_TRUE(rules::judgmentWithNiqiuID(state, c.kind, rng)) << c.kind;
        EXPECT_EQ(state.missStreak, 0) << c.kind;
        EXPECT_EQ(state.cooldown4, c.cooldown4) << c.kind;
        EXPECT_EQ(state.cooldown5, c.cooldown5) << c.kind;
        EXPECT_EQ(state.cooldown6, c.cooldown6) << c.kind;
    }
}

TEST_F(Judgment, FiveEmptyPlaysThenTheFirstCommonLoachIsSure) {
    SetHoles({4, 2, 1});
    // The streak counts plays, not holes: three misses in one play raise it by 1. The fifth empty
    // play brings it to 5, and the same three missing rolls then end differently.
    for (int play = 1; play <= 5; ++play) {
        rules::Rng rng = test::scriptedRng({kMiss, kMiss, kMiss});
        EXPECT_EQ(rules::accordJudgment(s, rng).caught, 0);
        EXPECT_EQ(s.missStreak, play);
    }
    // Kind 4 is no pity catch; kind 2 is, whatever the roll, and the streak restarts before kind 1.
    rules::Rng rng = test::scriptedRng({kMiss, kMiss, kMiss});
    const rules::JudgmentOutcome out = rules::accordJudgment(s, rng);
    EXPECT_EQ(out.caught, 1);
    EXPECT_EQ(s.holeCaught[0], 0);
    EXPECT_EQ(s.holeCaught[1], 1);
    EXPECT_EQ(s.holeCaught[2], 0);
    EXPECT_EQ(s.missStreak, 0);
}

TEST_F(Judgment, AKindSixCatchShutsKindSixOutFor34Judgments) {
    // A boss round judges its loach as kind 6, whatever the hole's kind says.
    SetHoles({1});
    s.bossRound = true;
    rules::Rng first = test::scriptedRng({kCatch});
    ASSERT_EQ(rules::accordJudgment(s, first).caught, 1);
    EXPECT_EQ(s.cooldown6, 34);
    // The catch set 35 and the same judgment took 1 off. Judgment i starts at 35 - i, so the 34th
    // still starts at 1 and is shut out, while the 35th starts at 0 and may catch. This draw would
    // catch the hole's own kind 1, so the empty plays also show that kind 6 is what is judged.
    for (int i = 1; i <= 34; ++i) {
        rules::Rng rng = test::scriptedRng({kCatch});
        EXPECT_EQ(rules::accordJudgment(s, rng).caught, 0) << "judgment " << i;
    }
    rules::Rng rng = test::scriptedRng({kCatch});
    EXPECT_EQ(rules::accordJudgment(s, rng).caught, 1) << "judgment 35";
}

TEST_F(Judgment, LuckyPlayCounts) {
    // Each count is 27 * n + 2^n for n from 1 to 15: 27 + 2 = 29, 54 + 4 = 58, up to 405 + 32768 =
    // 33173. The rule stops there: n = 16, checked last, gives 432 + 65536 = 65968 and is not
    // lucky.
    const int lucky[] = {29, 58, 89, 124, 167, 226, 317, 472, 755, 1294, 2345, 4420, 8543, 16762, 33173};
    for (int count : lucky) {
        EXPECT_TRUE(rules::IsLuckyPlayCount(count)) << count;
        EXPECT_FALSE(rules::IsLuckyPlayCount(count + 1)) << count + 1;
        EXPECT_FALSE(rules::IsLuckyPlayCount(count - 1)) << count - 1;
    }
    EXPECT_FALSE(rules::IsLuckyPlayCount(0));
    EXPECT_FALSE(rules::IsLuckyPlayCount(27 * 16 + (1 << 16)));
}

TEST_F(Judgment, TheLuckyPlayMarksTheThreeCheapestOfAllFiveHoles) {
    struct Case {
        const char* what;
        int plays, coins;
        bool lucky;
    };
    // A lucky play needs both a lucky count and at least four coins; each refused row fails one of
    // the two.
    const Case cases[] = {
        {"four coins at 29", 29, 4, true},
        {"five coins at 33173", 33173, 5, true},
        {"three coins at 29", 29, 3, false},
        {"four coins at 30", 30, 4, false},
    };
    for (const Case& c : cases) {
        rules::GrabState state = s;
        const int32_t kinds[] = {5, 3, 6, 2, 1};
        for (int j = 0; j < 5; ++j) state.holeKind[j] = kinds[j];
        state.coinCount = c.coins;
        state.playCount = c.plays;
        state.rescueActive = true;
        // At 3 the rescue takes no percentage draws, so a play judged by the odds uses exactly one
        // draw for each coin. The lucky path must leave the rescue armed and the cool-down at 2,
        // since it neither clears the one nor counts down the other.
        state.lowGoldCount = 3;
        state.cooldown5 = 2;
        auto drawn = std::make_shared<int>(0);
        rules::Rng rng = test::scriptedRng({kMiss, kMiss, kMiss, kMiss, kMiss}, drawn);
        const rules::JudgmentOutcome out = rules::accordJudgment(state, rng);
        if (!c.lucky) {
            EXPECT_EQ(out.rule, rules::JudgmentRule::Odds) << c.what;
            EXPECT_EQ(*drawn, c.coins) << c.what;
            continue;
        }
        EXPECT_EQ(out.rule, rules::JudgmentRule::Lucky) << c.what;
        EXPECT_EQ(out.caught, 3) << c.what;
        EXPECT_EQ(state.caughtCount, 3) << c.what;
        // Kinds 1, 2, 3 stand in holes 4 (unpaid with four coins), 3 and 1.
        const int32_t caught[] = {0, 1, 0, 1, 1};
        for (int j = 0; j < 5; ++j) EXPECT_EQ(state.holeCaught[j], caught[j]) << c.what << " hole " << j;
        EXPECT_EQ(*drawn, 0) << c.what;
        EXPECT_EQ(out.missedAdded, 0) << c.what;
        EXPECT_FALSE(out.roundWon || out.roundLost) << c.what;
        EXPECT_EQ(state.cooldown5, 2) << c.what;
        EXPECT_TRUE(state.rescueActive) << c.what;
    }
}

TEST_F(Judgment, ALuckyPlayAfterAPlannedCatchMarksTwoMore) {
    SetHoles({1, 3, 6, 2, 5});
    s.playCount = 58;
    // The plan stands on hole 0, not on the last paid hole, so it does not end the judgment and
    // the lucky rule still runs. The planned catch counts toward the three; kinds 2 and 3, in
    // holes 3 and 1, make up the rest.
    s.holePlan[0] = {1, true};
    rules::Rng rng = test::scriptedRng({});
    const rules::JudgmentOutcome out = rules::accordJudgment(s, rng);
    EXPECT_EQ(out.caught, 3);
    const int32_t caught[] = {1, 1, 0, 1, 0};
    for (int j = 0; j < 5; ++j) EXPECT_EQ(s.holeCaught[j], caught[j]) << "hole " << j;
}

TEST(JudgmentSort, BubbleSortKOrdersByKind) {
    // Each pair is a hole and its kind. The kinds 0, 4, 2, 6, 1 sort to 0, 1, 2, 4, 6, and each
    // hole must travel with its kind.
    NIQIU_SORT entries[] = {{0, 0}, {1, 4}, {2, 2}, {3, 6}, {4, 1}};
    rules::bubble_sort_k(entries, 5);
    const int32_t holes[] = {0, 4, 2, 1, 3};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(entries[i].hole, holes[i]) << i;
}

TEST_F(Judgment, APlanOnTheLastPaidHoleAloneDecides) {
    SetHoles({3, 2});
    s.holePlan[0] = {3, true};
    s.holePlan[1] = {2, false};
    s.playCount = 29;  // no lucky play with two coins anyway; the plan comes first
    // A play judged by the odds would clear the rescue, restart the streak on a catch and take
    // cooldown4 from 0 to -1. The checks at the end show that a play decided by its plan does none
    // of this.
    s.rescueActive = true;
    s.missStreak = 2;
    auto drawn = std::make_shared<int>(0);
    rules::Rng rng = test::scriptedRng({}, drawn);
    const rules::JudgmentOutcome out = rules::accordJudgment(s, rng);
    EXPECT_EQ(out.rule, rules::JudgmentRule::Plan);
    EXPECT_EQ(out.caught, 1);
    EXPECT_EQ(s.holeCaught[0], 1);
    EXPECT_EQ(s.holeCaught[1], 0);
    EXPECT_EQ(*drawn, 0);
    ASSERT_EQ(out.luckCount, 2);
    EXPECT_EQ(out.luck[0].kind, 3);
    EXPECT_TRUE(out.luck[0].catchable);
    EXPECT_EQ(out.luck[1].kind, 2);
    EXPECT_FALSE(out.luck[1].catchable);
    EXPECT_TRUE(s.rescueActive);
    EXPECT_EQ(s.missStreak, 2);
    EXPECT_EQ(s.cooldown4, 0);
    EXPECT_FALSE(out.roundWon || out.roundLost);
}

TEST_F(Judgment, APlannedHoleIsNeverTestedAndItsCatchCounts) {
    struct Case {
        const char* what;
        NEWPLAYER_PICK plan;
        uint32_t draw;  // for each tested hole
        int caught;
    };
    const Case cases[] = {
        {"a planned catch while every test misses", {1, true}, kMiss, 1},
        {"a planned miss while every test catches", {2, false}, kCatch, 2},
    };
    for (const Case& c : cases) {
        rules::GrabState state = s;
        // Hole 0 takes the plan's kind. The last paid hole has no plan, so the odds still judge
        // holes 1 and 2, and only those two draw.
        const int32_t kinds[] = {c.plan.kind, 1, 1};
        for (int j = 0; j < 3; ++j) state.holeKind[j] = kinds[j];
        state.coinCount = 3;
        state.holePlan[0] = c.plan;
        auto drawn = std::make_shared<int>(0);
        rules::Rng rng = test::scriptedRng({c.draw, c.draw, c.draw}, drawn);
        const rules::JudgmentOutcome out = rules::accordJudgment(state, rng);
        EXPECT_EQ(out.rule, rules::JudgmentRule::Odds) << c.what;
        EXPECT_EQ(*drawn, 2) << c.what;
        EXPECT_EQ(out.caught, c.caught) << c.what;
        EXPECT_EQ(state.holeCaught[0], c.plan.catchable ? 1 : 0) << c.what;
        EXPECT_TRUE(out.roundWon) << c.what;
        EXPECT_EQ(state.missStreak, 0) << c.what;
        // The round record holds the planned hole's outcome once.
        EXPECT_EQ(out.caughtGold[0], c.plan.catchable ? 1 : 0) << c.what;
        EXPECT_EQ(out.missedGold[0], c.plan.catchable ? 0 : 2) << c.what;
        ASSERT_EQ(out.luckCount, 1) << c.what;
    }
}

TEST_F(Judgment, TheRescueHelpsTheFirstTwoHoles) {
    struct Case {
        const char* what;
        int lowGold;
        uint32_t percent0, percent1;
        int caught0, caught1;
    };
    // With the counter at 1 or 2, a percentage of at most 80 rescues hole 0 and one of at most 20
    // rescues hole 1. Each is drawn after the hole's own roll, and hole 2 gets no such help.
    const Case cases[] = {
        {"80 and 20 still rescue", 1, 80, 20, 1, 1},
        {"81 and 21 do not", 2, 81, 21, 0, 0},
        {"a counter of 3 draws nothing", 3, kMiss, kMiss, 0, 0},
        {"a counter of 0 draws nothing", 0, kMiss, kMiss, 0, 0},
    };
    for (const Case& c : cases) {
        rules::GrabState state = s;
        const int32_t kinds[] = {3, 3, 3};
        for (int j = 0; j < 3; ++j) state.holeKind[j] = kinds[j];
        state.coinCount = 3;
        state.rescueActive = true;
        state.lowGoldCount = c.lowGold;
        // Hole 0's roll, its percentage, hole 1's roll, its percentage, hole 2's roll; unused draws miss.
        rules::Rng rng = test::scriptedRng({kMiss, c.percent0, kMiss, c.percent1, kMiss, kMiss, kMiss});
        rules::accordJudgment(state, rng);
        EXPECT_EQ(state.holeCaught[0], c.caught0) << c.what;
        EXPECT_EQ(state.holeCaught[1], c.caught1) << c.what;
        EXPECT_EQ(state.holeCaught[2], 0) << c.what;
        // The rescue lasts for one play judged by the odds: it is cleared even when the counter
        // kept it from drawing.
        EXPECT_FALSE(state.rescueActive) << c.what;
    }
}

TEST_F(Judgment, BeginnerGloveAndBox) {
    struct Case {
        const char* what;
        int stage, coins, boxHole;
        bool glove;
        int32_t caught[5];
    };
    // Every roll misses, so a catch can only come from the beginner's rules. The box hole counts
    // from 1, with 0 for none, so box hole 2 is index 1. The glove takes indexes 0 to 3 even when
    // a fifth coin pays for index 4, and three coins are too few for it.
    const Case cases[] = {
        {"glove at stage 3 with five coins: holes 0..3", 3, 5, 0, true, {1, 1, 1, 1, 0}},
        {"glove at stage 3 with three coins", 3, 3, 0, true, {0, 0, 0, 0, 0}},
        {"glove at stage 2", 2, 4, 0, true, {0, 0, 0, 0, 0}},
        {"no glove at stage 3", 3, 4, 0, false, {0, 0, 0, 0, 0}},
        {"box at stage 1 in hole 2", 1, 3, 2, false, {0, 1, 0, 0, 0}},
        {"box at stage 0", 0, 3, 2, false, {0, 0, 0, 0, 0}},
        {"box beyond the paid holes", 1, 3, 5, false, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        rules::GrabState state = s;
        for (int j = 0; j < 5; ++j) state.holeKind[j] = 3;
        state.coinCount = c.coins;
        state.newPlayerStage = c.stage;
        state.boxHole = c.boxHole;
        state.gloveActive = c.glove;
        rules::Rng rng = test::scriptedRng({kMiss, kMiss, kMiss, kMiss, kMiss});
        rules::accordJudgment(state, rng);
        for (int j = 0; j < 5; ++j) EXPECT_EQ(state.holeCaught[j], c.caught[j]) << c.what << " hole " << j;
    }
}

TEST_F(Judgment, TheRoundRecordAndTheCounters) {
    SetHoles({2, 5, 1});
    s.coinValue = 10;
    s.cooldown4 = 3;
    // Hole 0 caught, hole 1 missed, hole 2 caught.
    rules::Rng rng = test::scriptedRng({kCatch, kMiss, kCatch});
    const rules::JudgmentOutcome out = rules::accordJudgment(s, rng);
    EXPECT_EQ(out.caught, 2);
    EXPECT_EQ(s.caughtCount, 2);
    // The round record holds the kind's gold before the coin value: 2 for kind 2, and 20 for the
    // missed kind 5. wonGold does multiply, (2 + 1) * 10 = 30. catchByKind is indexed by the kind
    // minus 1.
    EXPECT_EQ(out.caughtGold[0], 2);
    EXPECT_EQ(out.caughtGold[1], 0);
    EXPECT_EQ(out.caughtGold[2], 1);
    EXPECT_EQ(out.missedGold[1], 20);
    EXPECT_EQ(out.wonGold, 30);
    EXPECT_EQ(out.catchByCoin, 2);
    EXPECT_EQ(out.catchByKind[0], 1);
    EXPECT_EQ(out.catchByKind[1], 1);
    EXPECT_EQ(out.catchByKind[4], 0);
    EXPECT_EQ(out.missedAdded, 1);
    EXPECT_TRUE(out.roundWon);
    EXPECT_FALSE(out.roundLost);
    EXPECT_EQ(s.cooldown4, 2);
    // The cool-downs run on below 0 instead of stopping there, so code that reads them must test
    // for above 0, not for unequal to 0.
    EXPECT_EQ(s.cooldown5, -1);
    EXPECT_EQ(s.cooldown6, -1);

    // A coin value the counters do not know: the catch is not counted by coin.
    rules::GrabState other = s;
    other.coinValue = 20;
    other.coinCount = 1;
    rules::Rng again = test::scriptedRng({kCatch});
    EXPECT_EQ(rules::accordJudgment(other, again).catchByCoin, 0);
}

TEST(JudgmentShake, StrictThresholds) {
    struct Case {
        double x, y;
        bool pat;
    };
    // The limits are 0.8 on x and 1.0 on y, and only a value beyond them counts, in either
    // direction. The axes are tested apart: (0.5, 0.9) is about 1.03 long and still no pat.
    const Case cases[] = {
        {0.8, 0, false}, {0.81, 0, true}, {-0.8, 0, false}, {-0.81, 0, true},
        {0, 1.0, false}, {0, -1.0, false}, {0, 1.01, true}, {0, -1.01, true}, {0.5, 0.9, false},
    };
    for (const Case& c : cases) EXPECT_EQ(rules::IsShakePat(c.x, c.y), c.pat) << c.x << ", " << c.y;
}

}  // namespace
