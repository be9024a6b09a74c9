// The odds model's functions over the built-in tables, and the new-player pick.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "support/TestHub.h"

namespace {

// Sets gold, play count, zone, odds tables or new-player script in the shared hub, profile and
// luck record, then calls the hub's functions and compares the answers with fixed numbers. SetUp
// resets the hub and the luck record first, because the tests write straight into both. The
// new-player pick has two outputs: the value it returns and the showing it books in the luck
// record, so its tests read both. Its random draws come from a queue filled before the pick is
// called.
class OddsModel : public ::testing::Test {
protected:
    void SetUp() override {
        test::resetHub();
        *PayInfo::GetPayInfo() = PayInfo();
        // The pick and the missed count save the luck record, and tests load it back into a fresh
        // PayInfo, so it needs a file in the writable directory.
        PayInfo::SetFileNameFullPath((test::writableDir() + "data4").c_str());
    }
    // Removes the scripted source, so that draws left over from one test do not feed the next.
    void TearDown() override { PublicTool::setRandomSource({}); }
    PublicTool* hub = test::hub();
};

// The rules' edge cases are in tests/rules; here the hub must hand them the profile's gold and play count.
TEST_F(OddsModel, FunctionsReadGoldAndPlayCountFromTheProfile) {
    using Call = std::function<double(PublicTool&)>;
    struct Case {
        const char* what;
        int gold, plays;
        // Integer and float results are widened to double on return, which lets one table hold
        // both.
        Call call;
        double expected;
    };
    // Factors that are stored as float are expected as 0.8f and 0.3f: the double 0.8 differs from
    // the widened float by far more than EXPECT_DOUBLE_EQ allows.
    const Case cases[] = {
        {"gold 50 sits on a shared edge: the first bracket wins", 50, 0, [](PublicTool& h) { return h.GetPutongGailv(); }, 0},
        {"gold 51", 51, 0, [](PublicTool& h) { return h.GetPutongGailv(); }, 1},
        {"120 plays, 59 gold: no special row", 59, 120, [](PublicTool& h) { return h.GetTeshuGailv(); }, -1},
        {"120 plays, 60 gold: special row", 60, 120, [](PublicTool& h) { return h.GetTeshuGailv(); }, 5},
        {"120 plays, 60 gold: special odds", 60, 120, [](PublicTool& h) { return h.GetGailv(1); }, 4400},
        {"120 plays, 59 gold: ordinary row 1", 59, 120, [](PublicTool& h) { return h.GetGailv(2); }, 2600},
        {"coin value 5 at 150 gold", 150, 0, [](PublicTool& h) { return h.GetBeilvToJilv(5); }, 0.8f},
        {"coin value 100 at 2000 gold", 2000, 0, [](PublicTool& h) { return h.GetBeilvToJilv(100); }, 0.3f},
        {"negative gold matches no factor row", -1, 0, [](PublicTool& h) { return h.SearchRect(h.betData[1]); }, 1.0},
        {"damping (4, 2)", 50, 0, [](PublicTool& h) { return h.GetThowCoinJiaCheng(4, 2); }, 0.5},
        {"appearance entry 34", 50, 0, [](PublicTool& h) { return h.GetNiqiu(34).picture; }, 35},
        {"coin value of the current zone", 50, 0, [](PublicTool& h) { return h.getBeiquData(BEIQU_KEY_COIN); }, 1},
        {"most gold of the expert zone", 50, 0, [](PublicTool& h) { return h.getBeiquData(BEIQU_KEY_MAXMONEY, 3); }, 999999},
        {"whack value 3 of the novice zone", 50, 0, [](PublicTool& h) { return h.getbeiquMoney(3); }, 3},
        {"cool-down of kind 5", 50, 0, [](PublicTool& h) { return h.GetCDByType(5); }, 10},
    };
    for (const Case& c : cases) {
        UserInfo::GetUserInfo()->SetMoney(c.gold);
        UserInfo::GetUserInfo()->SetPlayCount(c.plays);
        EXPECT_DOUBLE_EQ(c.call(*hub), c.expected) << c.what;
    }
}

TEST_F(OddsModel, CurrentZoneSelectsItsTables) {
    hub->nowBeiqu = 2;
    // Cumulative thresholds: pictures 1..30 reach 9400, the rare 31..35 add 600 more.
    for (int i = 0; i < 35; ++i) hub->niqiuTable[2][i].threshold = i < 30 ? (i + 1) * 9400 / 30 : 9400 + (i - 29) * 120;
    // Entry 29 holds 30 * 9400 / 30 = 9400 and entry 34 holds 9400 + 5 * 120 = 10000, so the rare
    // share is 600.
    EXPECT_EQ(hub->GetNiqiuXiyouGailv(), 600);
    // After a rare loach the machine draws below 10000 - share, i.e. among pictures 1..30 only.
    EXPECT_EQ(10000 - hub->GetNiqiuXiyouGailv(), hub->niqiuTable[2][29].threshold);
    EXPECT_EQ(hub->getBeiquData(BEIQU_KEY_COIN), 20);
    EXPECT_EQ(hub->getbeiquMoney(2), 9);
    // A table that falls back over the rare entries (hostile or broken) gives no share.
    hub->niqiuTable[2][34].threshold = 100;
    // The plain difference would be 100 - 9400 = -9300; the function has to answer 0 instead.
    EXPECT_EQ(hub->GetNiqiuXiyouGailv(), 0);
    hub->nowBeiqu = 0;
    // The edits above touched zone 2 only, so this 0 comes from zone 0's own table.
    EXPECT_EQ(hub->GetNiqiuXiyouGailv(), 0);
}

// Draws come from a scripted source: random(n) takes the next value modulo n.
void ScriptDraws(std::initializer_list<uint32_t> values) {
    // The queue is shared by pointer because the lambda outlives this function and may be copied;
    // the copies must go on from the same position.
    auto draws = std::make_shared<std::deque<uint32_t>>(values);
    PublicTool::setRandomSource([draws] {
        // An exhausted queue keeps giving 0, so a test lists only the draws that matter to it.
        uint32_t v = draws->empty() ? 0 : draws->front();
        if (!draws->empty()) draws->pop_front();
        return v;
    });
}

TEST_F(OddsModel, NewPlayerPickWithoutScriptPicksNothing) {
    NEWPLAYER_PICK pick = hub->getNewPlayerNiqiu();
    EXPECT_EQ(pick.kind, -1);
    EXPECT_FALSE(pick.catchable);
    for (int kind = 1; kind <= 6; ++kind) EXPECT_EQ(PayInfo::GetPayInfo()->GetNewPlayerRandWithIndex(kind).shownRound, 0);
}

TEST_F(OddsModel, NewPlayerPickCatchableCases) {
    PayInfo* luck = PayInfo::GetPayInfo();
    struct Case {
        const char* what;
        // Kind, planned showings and planned catches: {1, 4, 1} shows kind 1 four times and lets
        // it be caught once.
        NEWPLAYERGAILVCONFIG_DATA script;
        int judgedShown, judgedCaught;  // grabs already judged for the kind
        // The second draw; it decides only while more showings than catches are left.
        uint32_t coin;
        int kind;
        bool catchable;
    };
    // With {1, 4, 1}, three judged showings and no catch leave one showing for one catch, so the
    // pick must be catchable even on coin 0. After the one catch has happened, coin 1 can no
    // longer make it catchable.
    const Case cases[] = {
        {"two catches in two showings: every showing must catch", {1, 2, 2}, 0, 0, 0, 1, true},
        {"more showings than catches left, coin 0", {1, 4, 1}, 0, 0, 0, 1, false},
        {"more showings than catches left, coin 1", {1, 4, 1}, 0, 0, 1, 1, true},
        {"the last showing and no catch yet", {1, 4, 1}, 3, 0, 0, 1, true},
        {"the catch already happened", {1, 4, 1}, 2, 1, 1, 1, false},
        {"every showing used up", {1, 4, 1}, 4, 1, 1, -1, false},
        {"a kind the luck record does not hold", {7, 4, 1}, 0, 0, 1, -1, false},
    };
    for (const Case& c : cases) {
        *luck = PayInfo();
        // With the other entries empty, slot 3 is the only possible candidate.
        for (auto& e : hub->newPlayerConfig) e = {};
        hub->newPlayerConfig[3] = c.script;
        // The first judgedCaught grabs succeed and the rest miss. They must not count as booked
        // showings, since shownRound is expected to be 1 after the pick.
        for (int i = 0; i < c.judgedShown; ++i) luck->SetNewPlayerRand(c.script.niqiuId, i < c.judgedCaught, false, false);
        // The first draw chooses the candidate, the second is the coin.
        ScriptDraws({0, c.coin});
        NEWPLAYER_PICK pick = hub->getNewPlayerNiqiu();
        EXPECT_EQ(pick.kind, c.kind) << c.what;
        EXPECT_EQ(pick.catchable, c.catchable) << c.what;
        if (c.kind == -1) continue;
        NEWPLAYER_RAND_DATA entry = luck->GetNewPlayerRandWithIndex(c.kind);
        EXPECT_EQ(entry.shownRound, 1) << c.what;
        EXPECT_EQ(entry.caughtRound, c.catchable ? 1 : 0) << c.what;
    }
    // The pick saves the luck record.
    PayInfo reloaded;
    EXPECT_TRUE(reloaded.Load());
}

TEST_F(OddsModel, NewPlayerPickDrawsAmongCandidates) {
    hub->newPlayerConfig[0] = {2, 1, 0};
    hub->newPlayerConfig[1] = {5, 1, 1};
    // Two candidates, so 1 modulo 2 takes the second one. The coin 0 is harmless: one showing is
    // left for one catch.
    ScriptDraws({1, 0});  // the second candidate
    NEWPLAYER_PICK pick = hub->getNewPlayerNiqiu();
    EXPECT_EQ(pick.kind, 5);
    EXPECT_TRUE(pick.catchable);
    // Its planned showing counts: kind 5 is no candidate any more.
    ScriptDraws({1, 0});
    // Kind 2 is now alone, so 1 modulo 1 gives index 0.
    EXPECT_EQ(hub->getNewPlayerNiqiu().kind, 2);
    // Both planned showings are booked, although no grab has been judged yet.
    EXPECT_EQ(hub->getNewPlayerNiqiu().kind, -1);
}

TEST_F(OddsModel, MissedCountAddsOneOrSetsAndSaves) {
    PayInfo* luck = PayInfo::GetPayInfo();
    hub->setFailedNiqiuNum(100);
    // -1 asks for one more instead of setting a value: 100 becomes 101.
    hub->setFailedNiqiuNum(-1);
    EXPECT_EQ(luck->GetFailedCount(), 101);
    PayInfo reloaded;
    ASSERT_TRUE(reloaded.Load());
    EXPECT_EQ(reloaded.GetFailedCount(), 101);
}

}  // namespace
