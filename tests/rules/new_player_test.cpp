// The new-player pick: the script and the luck record's counts in, the pick and its record out.
#include <gtest/gtest.h>

#include "Rules/NewPlayer.h"
#include "support/ScriptedRng.h"

namespace {

using rules::NewPlayerCounts;
using Script = NEWPLAYERGAILVCONFIG_DATA[rules::kNewPlayerConfigCount];
using Counts = NewPlayerCounts[rules::kNewPlayerConfigCount];

// Each row fills one script slot with a kind, its showing maximum and its catch maximum, and sets
// that kind's luck counts. Earlier counts and those of the current round are added before
// comparing with the maxima: 1 shown plus 2 in this round leaves one of 4 showings.
TEST(NewPlayerPick, CatchableCases) {
    struct Case {
        const char* what;
        NEWPLAYERGAILVCONFIG_DATA script;
        NewPlayerCounts counts;
        // The second draw. It decides only while more showings than catches remain and a catch is
        // still due.
        uint32_t coin;
        int kind;
        bool catchable;
    };
    const Case cases[] = {
        {"two catches in two showings: every showing must catch", {1, 2, 2}, {true, 0, 0, 0, 0}, 0, 1, true},
        {"more showings than catches left, coin 0", {1, 4, 1}, {true, 0, 0, 0, 0}, 0, 1, false},
        {"more showings than catches left, coin 1", {1, 4, 1}, {true, 0, 0, 0, 0}, 1, 1, true},
        {"the last showing and no catch yet", {1, 4, 1}, {true, 3, 0, 0, 0}, 0, 1, true},
        {"the last showing, counted in this round", {1, 4, 1}, {true, 1, 0, 2, 0}, 0, 1, true},
        {"the catch already happened", {1, 4, 1}, {true, 2, 1, 0, 0}, 1, 1, false},
        {"the catch is planned in this round", {1, 4, 1}, {true, 1, 0, 1, 1}, 1, 1, false},
        {"every showing used up", {1, 4, 1}, {true, 4, 1, 0, 0}, 1, -1, false},
        {"a kind the luck record does not hold", {7, 4, 1}, {false, -1, -1, -1, -1}, 1, -1, false},
        {"counts near the 32-bit edge do not overflow", {2, INT32_MAX, INT32_MAX}, {true, INT32_MAX - 1, 0, 0, 0}, 0, 2, true},
    };
    for (const Case& c : cases) {
        Script script = {};
        Counts counts = {};
        // The slots left at zero offer no candidate, so slot 3 is the sole one and the first draw,
        // 0, must land on it. The expected kind is the script's id, not the slot's index.
        script[3] = c.script;
        counts[3] = c.counts;
        rules::Rng rng = test::scriptedRng({0, c.coin});
        rules::NewPlayerOutcome out = rules::PickNewPlayerNiqiu(script, counts, rng);
        EXPECT_EQ(out.pick.kind, c.kind) << c.what;
        EXPECT_EQ(out.pick.catchable, c.catchable) << c.what;
        EXPECT_EQ(out.recorded, c.kind != -1) << c.what;
    }
}

TEST(NewPlayerPick, DrawsAmongCandidatesThenACoin) {
    Script script = {{2, 1, 0}, {}, {5, 3, 1}, {}, {6, 2, 2}, {}};
    Counts counts = {{true, 0, 0, 0, 0}, {}, {true, 0, 0, 0, 0}, {}, {true, 0, 0, 2, 2}, {}};
    struct Case {
        uint32_t pick, coin;
        int kind;
        bool catchable;
    };
    // Kind 6 has shown its two, so the candidates are kinds 2 and 5.
    for (Case c : {Case{0, 1, 2, false}, {1, 0, 5, false}, {3, 1, 5, true}}) {
        // The counter is shared with the generator so that the draws can be read after the call.
        auto drawn = std::make_shared<int>(0);
        rules::Rng rng = test::scriptedRng({c.pick, c.coin}, drawn);
        // Pick 3 exceeds the two candidates and must still end at one: kind 5, as 3 modulo 2 is 1.
        rules::NewPlayerOutcome out = rules::PickNewPlayerNiqiu(script, counts, rng);
        EXPECT_EQ(out.pick.kind, c.kind) << c.pick;
        EXPECT_EQ(out.pick.catchable, c.catchable) << c.pick;
        // The coin is drawn even for kind 2, whose catch maximum of 0 already settles the result.
        EXPECT_EQ(*drawn, 2) << "one pick, one coin";
    }
}

TEST(NewPlayerPick, EmptyScriptDrawsNothing) {
    Script script = {};
    Counts counts = {};
    for (NewPlayerCounts& c : counts) c = {true, 0, 0, 0, 0};  // kind 0 held: showMax 0 still leaves no candidate
    auto drawn = std::make_shared<int>(0);
    rules::Rng rng = test::scriptedRng({}, drawn);
    rules::NewPlayerOutcome out = rules::PickNewPlayerNiqiu(script, counts, rng);
    EXPECT_EQ(out.pick.kind, -1);
    EXPECT_FALSE(out.pick.catchable);
    EXPECT_FALSE(out.recorded);
    // With no candidate there is nothing to pick or toss for, so even the pick's draw must not
    // happen.
    EXPECT_EQ(*drawn, 0);
}

}  // namespace
