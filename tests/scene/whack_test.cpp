// Whack-the-loach over a stand-in machine, headless with a seeded source: the start, whole games of
// taps, the hit square, the gold of a hit and its save, skip and the one settlement, the close.
#include <gtest/gtest.h>

#include <string>

#include "Common/HostBridge.h"
#include "Data/PublicTool.h"
#include "Data/UserInfo.h"
#include "Scene/DaDiShuLayer.h"
#include "Scene/DishuSprite.h"
#include "engine/scene/ControlLookup.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/MachineTest.h"

namespace {

constexpr float kStart = 2.8f;  // the start animation's length

class Whack : public test::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        startScene(320, 480);
        machine = scene;
        test::Player p;
        p.gold = 100;
        setPlayer(p);  // the novice zone: a plain loach pays 1, a marked one costs 3
        HostRegistry::instance().registerMethod(kHostActivityClass, "showFullScreenAd", "()V",
                                                [this](const HostArgs&) {
                                                    ++adverts;
                                                    return HostValue{};
                                                });
        eng::Scene* s = DaDiShuLayer::scene();
        ASSERT_NE(s, nullptr);
        director()->pushScene(s);
        frame(0);
        game = dynamic_cast<DaDiShuLayer*>(ScreenOf(s));
        ASSERT_NE(game, nullptr);
    }
    void TearDown() override {
        HostRegistry::instance().clear();
        MachineTest::TearDown();
    }

    // A touch at a point of the screen (points, origin bottom-left).
    static void tapAt(eng::Vec2 at) {
        const eng::Vec2 view = director()->convertToUI(at);
        director()->handleTouchBegin(0, view);
        director()->handleTouchEnd(0, view);
    }
    // A tap on the shown control of the name, as the script command `press` does.
    static void press(const std::string& name) {
        const eng::ControlMatches found = eng::findControls(director()->getRunningScene(), name);
        ASSERT_EQ(found.shown.size(), 1u) << name;
        tap(found.shown.front());
    }
    // The middle of a loach's hit square, and a point on its body below the square.
    static eng::Vec2 square(const DishuSprite* l) {
        const eng::Size s = l->getContentSize();
        return {l->getPositionX() + s.width / 2, l->getPositionY() + s.height - s.width / 2};
    }
    static eng::Vec2 body(const DishuSprite* l) {
        const eng::Size s = l->getContentSize();
        return {l->getPositionX() + s.width / 2, l->getPositionY() + (s.height - s.width) / 2};
    }
    bool onMachine() const { return director()->getRunningScene() == machine && director()->getSceneCount() == 1; }
    int panels() const {
        int n = 0;
        for (eng::Node* child : game->getChildren()) n += child->getTag() == 9001;
        return n;
    }
    static int storedGold() {
        UserInfo fresh;
        EXPECT_TRUE(fresh.Load());
        return fresh.GetMoney();
    }

    eng::Scene* machine = nullptr;
    DaDiShuLayer* game = nullptr;
    int adverts = 0;
};

TEST_F(Whack, StartsAfterItsAnimationWithMusicAndTheSessionCount) {
    EXPECT_EQ(audio.currentMusic(), "JIngjiBack.mp3");
    EXPECT_FALSE(game->IsRunning());
    seconds(kStart - 0.2);
    EXPECT_FALSE(game->IsRunning());
    EXPECT_EQ(game->GetStartStage(), 4);
    seconds(0.3);
    EXPECT_TRUE(game->IsRunning());
    EXPECT_TRUE(game->GetLoaches().empty());
    seconds(1.05);
    EXPECT_EQ(game->GetLoaches().size(), 1u);
}

// A whole game: every loach is tapped as it shows; the net of the hits is the settlement's total,
// the gold moved by it and was saved hit by hit, and the game pops back to the machine once.
TEST_F(Whack, AWholeGameOfTapsSettlesOnceAndClosesBackToTheMachine) {
    const int sessions = PublicTool::sharedPublicTool()->sessionCount.whackGames;
    seconds(kStart + 0.05);
    int good = 0, bad = 0, expectedTotal = 0, gold = 100;
    for (int tick = 0; tick < 400 && !game->IsSettled(); ++tick) {
        seconds(0.1);
        if (game->GetLoaches().empty()) continue;
        const DishuSprite* loach = game->GetLoaches().front().get();
        const bool plain = loach->good;
        tapAt(square(loach));
        plain ? ++good : ++bad;
        expectedTotal += plain ? 1 : -3;
        gold = plain ? gold + 1 : std::max(0, gold - 3);
        EXPECT_EQ(storedGold(), gold);  // saved at the hit
    }
    ASSERT_TRUE(game->IsSettled());
    EXPECT_EQ(good + bad, 39);
    EXPECT_GT(good, 0);
    EXPECT_GT(bad, 0);
    EXPECT_EQ(played("DaNiqiu-Right.wav"), good);
    EXPECT_EQ(played("DaNiqiu-wrong.wav"), bad);
    EXPECT_EQ(game->GetTotal(), expectedTotal);
    EXPECT_EQ(UserInfo::GetUserInfo()->GetMoney(), gold);
    EXPECT_EQ(adverts, 1);
    EXPECT_EQ(panels(), 1);
    EXPECT_EQ(PublicTool::sharedPublicTool()->sessionCount.whackGames, sessions);  // counted at creation
    seconds(3.1);
    EXPECT_FALSE(onMachine());
    seconds(0.2);
    EXPECT_TRUE(onMachine());
    EXPECT_EQ(audio.currentMusic(), "changjingyinyue.mp3");
}

TEST_F(Whack, OnlyTheTopSquareOfTheNewerOfTwoLoachesIsHit) {
    seconds(kStart + 0.05);
    game->startNiqiuAnimation(3, 3, true);
    game->startNiqiuAnimation(5, 4, true);
    ASSERT_EQ(game->GetLoaches().size(), 2u);
    const DishuSprite* newer = game->GetLoaches()[1].get();
    tapAt(body(newer));
    EXPECT_EQ(game->GetLoaches().size(), 2u);
    EXPECT_EQ(game->GetTotal(), 0);
    tapAt(square(newer));
    ASSERT_EQ(game->GetLoaches().size(), 1u);
    EXPECT_EQ(game->GetLoaches()[0]->hole, 3);
    EXPECT_EQ(game->GetHoles()[4], -1);
    EXPECT_EQ(game->GetHoles()[3], 3);
    EXPECT_EQ(game->GetTotal(), 1);
    EXPECT_EQ(storedGold(), 101);
}

TEST_F(Whack, AMarkedHitOnTwoGoldLeavesNoneAndTheTotalTakesTheWholePenalty) {
    UserInfo::GetUserInfo()->SetMoney(2);
    UserInfo::GetUserInfo()->Save();
    seconds(kStart + 0.05);
    game->startNiqiuAnimation(1, 0, false);
    ASSERT_EQ(game->GetLoaches().size(), 1u);
    tapAt(square(game->GetLoaches()[0].get()));
    EXPECT_TRUE(game->GetLoaches().empty());
    EXPECT_EQ(UserInfo::GetUserInfo()->GetMoney(), 0);
    EXPECT_EQ(storedGold(), 0);
    EXPECT_EQ(game->GetTotal(), -3);
}

TEST_F(Whack, EveryHoleTakenLeavesASpawnOutAndALoachLivesSixTicks) {
    seconds(kStart + 0.05);
    for (int i = 0; i < 5; ++i) game->startNiqiuAnimation(i + 1, i, true);
    game->RandShowNiqiu();
    EXPECT_EQ(game->GetLoaches().size(), 5u);
    seconds(0.45);  // five ticks at most: the sixth ends them
    EXPECT_EQ(game->GetLoaches().size(), 5u);
    seconds(0.2);
    EXPECT_TRUE(game->GetLoaches().empty());
    for (int hole : game->GetHoles()) EXPECT_EQ(hole, -1);
}

TEST_F(Whack, SkipInTheFirstSecondSettlesAtZeroAndClosesThreePointTwoSecondsLater) {
    seconds(1);
    press("skip");
    EXPECT_TRUE(game->IsSettled());
    EXPECT_EQ(panels(), 1);
    EXPECT_EQ(game->GetTotal(), 0);
    EXPECT_EQ(adverts, 0);
    seconds(3.1);
    EXPECT_FALSE(onMachine());
    seconds(0.2);
    EXPECT_TRUE(onMachine());
}

TEST_F(Whack, TheNaturalEndAfterSkipOnlyStopsTheTimers) {
    seconds(kStart + 29.5);
    game->skip(nullptr);  // as late as a skip can land
    ASSERT_EQ(panels(), 1);
    seconds(1);
    EXPECT_FALSE(game->IsRunning());
    EXPECT_EQ(panels(), 1);
    EXPECT_EQ(adverts, 0);
}

TEST_F(Whack, SkipIsOfferedForAboutSeventeenSeconds) {
    seconds(16.5);
    EXPECT_NE(game->getChildByTag(100), nullptr);
    seconds(1);
    EXPECT_EQ(game->getChildByTag(100), nullptr);
}

TEST_F(Whack, TheDumpListsTheLoachesWithTheirRectangles) {
    seconds(kStart + 0.05);
    game->startNiqiuAnimation(7, 2, false);
    const std::string json = game->StateJson();
    EXPECT_NE(json.find("\"loaches\":[{\"hole\":2,\"kind\":7,\"good\":false"), std::string::npos) << json;
    EXPECT_NE(json.find("\"rect\":["), std::string::npos);
    EXPECT_NE(json.find("\"settled\":false"), std::string::npos);
    EXPECT_NE(json.find("\"gold\":100"), std::string::npos);
    EXPECT_STREQ(game->ScreenName(), "whack");
}

}  // namespace
