// The catching machine, headless, frame by frame: coins, the guide, the grab and its timings, the
// back key, hands, gloves, the exchange and the new-title banner.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "Scene/GrabLayer.h"
#include "Scene/ScreenState.h"
#include "Scene/UIShadeLayer.h"
#include "engine/input/Acceleration.h"
#include "engine/text/LabelAtlas.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "support/MachineTest.h"

namespace {

// Drives the catching machine the way a player would and reads the outcome from the layer itself.
// Each test describes a player, lets open() start the machine's scene with it, then presses items
// with tap() and moves time on with frames() and seconds(). Results come from the layer's own
// fields, the player's records in memory and on disk, the round list in the hub and the sounds
// recorded. Presses and waits must keep their order, because the grab is timed from its own press
// and many checks sit just before or just after a deadline.
class Machine : public test::MachineTest {
protected:
    GrabLayer* open(const test::Player& p = {}) {
        setPlayer(p);
        eng::Scene* s = start([] { return GrabLayer::scene(); });
        if (s == nullptr) return nullptr;
        return dynamic_cast<GrabLayer*>(s->getChildren().front());
    }
    static UserInfo* profile() { return UserInfo::GetUserInfo(); }
    static PayInfo* luck() { return PayInfo::GetPayInfo(); }
    // Looks only at direct children and gives null when none is a shade, which is how the guide
    // test sees that the guide is gone.
    static UIShadeLayer* shade(GrabLayer* m) {
        for (eng::Node* child : m->getChildren())
            if (auto* s = dynamic_cast<UIShadeLayer*>(child)) return s;
        return nullptr;
    }
    // Compares the frame on display with the cached one of that name; an item whose normal image
    // is missing or no sprite counts as not showing it.
    static bool shows(eng::MenuItemSprite* item, const char* frame) {
        auto* image = dynamic_cast<eng::Sprite*>(item->getNormalImage());
        return image && image->isFrameDisplayed(eng::SpriteFrameCache::getInstance()->findSpriteFrame(frame));
    }
    static const char* running() {
        ScreenState* s = RunningScreen();
        return s ? s->ScreenName() : "";
    }
    // Every draw of the game's source answers 0: the cheapest picture and kind, and every odds test a catch.
    static void everyDrawZero() {
        // The source stays in force until it is replaced, so a test that loops over cases has to
        // reset it before the next case opens.
        PublicTool::setRandomSource([] { return 0u; });
    }
};

TEST_F(Machine, FirstPlayIsGuidedCoinByCoinToTheGrab) {
    test::Player p;
    p.plays = 0;
    p.newPlayerStage = 0;
    GrabLayer* m = open(p);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->guideActive);
    ASSERT_NE(shade(m), nullptr);
    // Entering moved the stage on, and saved it.
    EXPECT_EQ(StoredLuck()->GetNewPlayer(), 1);

    for (int coin = 1; coin <= 4; ++coin) {
        tap(m->coinItem);
        // A frame of zero length lets the press take effect without moving the machine's timings
        // on.
        frames(1, 0);
        EXPECT_EQ(m->coinCount, coin);
        EXPECT_FALSE(m->grabItem->isVisible()) << "coin " << coin;
        // Only the coin button gets through the shade.
        tap(m->exchangeItem);
        EXPECT_EQ(m->coinCount, coin);
    }
    // The fifth coin completes the guide's first part: the grab button, hidden for coins one to
    // four, appears, and its menu is lifted to 9999 until the grab puts it back at 8.
    tap(m->coinItem);
    frames(1, 0);
    EXPECT_EQ(m->coinCount, 5);
    EXPECT_TRUE(m->grabItem->isVisible());
    EXPECT_EQ(m->grabMenu->getZOrder(), 9999);
    tap(m->coinItem);  // a sixth coin: ignored, without a sound
    EXPECT_EQ(played("Toubi.wav"), 5);

    tap(m->grabItem);
    frames(1, 0);
    EXPECT_FALSE(m->guideActive);
    // Starting the grab ends the guide, so the shade has to be gone by the same frame; left in
    // place it would block the items beneath it.
    EXPECT_EQ(shade(m), nullptr);
    EXPECT_EQ(m->grabMenu->getZOrder(), 8);
    EXPECT_EQ(m->GetState(), GrabLayer::State::Grabbing);
}

TEST_F(Machine, CoinsArePaidRefusedAndArmTheRescueOnTheGoldBeforePaying) {
    test::Player poor;
    poor.gold = 0;
    GrabLayer* m = open(poor);
    tap(m->coinItem);
    // The coin sound plays for a refused coin too, so it shows that the press arrived; the count,
    // the gold and the idle state show that nothing was accepted.
    EXPECT_EQ(played("Toubi.wav"), 1);
    EXPECT_EQ(m->coinCount, 0);
    EXPECT_EQ(profile()->GetMoney(), 0);
    EXPECT_EQ(m->GetState(), GrabLayer::State::Idle);

    // Zone 0, coin value 1: 16 gold leave 15 without the rescue; the next coin, paid from 15, arms it once.
    test::Player low;
    low.gold = 16;
    low.lowGoldCount = 0;
    m = open(low);
    // The three coins are paid from 16, 15 and 14 gold. The first is above the limit and leaves
    // the counter at 0, the second raises it to 1, and the third finds the rescue already armed
    // and leaves it at 1. The gold ends at 16 - 3 = 13.
    const int expected[] = {0, 1, 1};
    for (int coin = 0; coin < 3; ++coin) {
        tap(m->coinItem);
        EXPECT_EQ(profile()->GetLowToTwentyCount(), expected[coin]) << "coin " << coin;
    }
    EXPECT_TRUE(m->rescueActive);
    EXPECT_EQ(profile()->GetMoney(), 13);
    EXPECT_EQ(profile()->GetUseMoneyCount(), 3);
    EXPECT_TRUE(m->countdownShown);
    // Gold from elsewhere ends the low-gold display within a second.
    profile()->AddMoneyAndSave(100);
    seconds(1.05);
    EXPECT_FALSE(m->countdownShown);
}

TEST_F(Machine, SevenPatsLoseTheGrabWithoutAJudgment) {
    GrabLayer* m = open();
    tap(m->coinItem);
    tap(m->grabItem);
    // Seven pats at 0.2 s apart take 1.4 s, and the wait of 1.7 s after them brings the grab to
    // about 3.1 s.
    for (int i = 0; i < 7; ++i) {
        tap(m->patItem);
        seconds(0.2);
    }
    seconds(1.7);  // past the third second
    // These pats are still counted, which gives 7 + 20 = 27, but they come too late to change the
    // outcome: the grab is lost as one with too few pats.
    for (int i = 0; i < 20; ++i) tap(m->patItem);
    EXPECT_EQ(m->patCount, 27);
    // About 3.1 + 2.05 = 5.15 s after the grab, just past the moment at which a grab is judged.
    seconds(2.05);
    EXPECT_TRUE(m->tooFewPats);
    EXPECT_EQ(m->GetState(), GrabLayer::State::Resolving);
    EXPECT_NE(m->failHandSprite, nullptr);
    EXPECT_TRUE(hub()->part2List.empty()) << "no judgment, no round record";
    EXPECT_EQ(m->missStreak, 0);
    EXPECT_EQ(luck()->GetFailedCount(), 1) << "only the hand letting go counts";
    EXPECT_EQ(profile()->GetPlayCount(), 51);
    // The failing hand is a temporary sprite; the layer must drop its pointer along with it,
    // within these three seconds.
    seconds(3);
    EXPECT_EQ(m->failHandSprite, nullptr);
}

TEST_F(Machine, ShakingCountsOnlySamplesBeyondTheThresholds) {
    test::Player p;
    p.controlMode = 2;
    GrabLayer* m = open(p);
    tap(m->coinItem);
    tap(m->grabItem);
    // Control mode 2 swaps the input: the pat button is hidden and the accelerometer feeds the
    // same patCount instead.
    EXPECT_FALSE(m->patItem->isVisible());
    EXPECT_TRUE(m->isAccelerometerEnabled());
    struct Sample {
        double x, y;
        bool pat;
    };
    // Either axis is enough, in either direction, but its limit must be passed: 0.8 on x and 1.0
    // on y count nothing, while 0.81 and -1.01 count one pat. The last sample stays below the
    // limit on x and counts through y alone.
    const Sample samples[] = {{0.8, 0, false}, {0.81, 0, true}, {-0.81, 0, true}, {0, -1.0, false},
                              {0, 1.0, false}, {0, -1.01, true}, {0.5, 1.2, true}};
    for (const Sample& s : samples) {
        const int before = m->patCount;
        eng::Acceleration a;
        a.x = s.x;
        a.y = s.y;
        // The handler is called directly with no frame in between, so the samples are judged by
        // their values alone, and each adds one pat at most.
        m->didAccelerate(a);
        EXPECT_EQ(m->patCount - before, s.pat ? 1 : 0) << s.x << ", " << s.y;
    }
}

TEST_F(Machine, ACatchIsJudgedAtFiveSecondsAndItsWinScreenComesAtEightAndAHalf) {
    GrabLayer* m = open();
    everyDrawZero();
    tap(m->coinItem);
    tap(m->coinItem);
    seconds(1);
    tap(m->grabItem);
    for (int i = 0; i < 10; ++i) tap(m->patItem);
    // The checks sit on both sides of the five-second judgment: at 4.95 s the grab still runs, and
    // 0.1 s later, at 5.05 s, it is resolving.
    seconds(4.95);
    EXPECT_EQ(m->GetState(), GrabLayer::State::Grabbing);
    seconds(0.1);
    EXPECT_EQ(m->GetState(), GrabLayer::State::Resolving);
    // Two coins open two catches, one in each of the first two holes, and the round record has to
    // agree with them: 2 coins, 2 caught.
    EXPECT_EQ(m->holeCaught[0], 1);
    EXPECT_EQ(m->holeCaught[1], 1);
    ASSERT_EQ(hub()->part2List.size(), 1u);
    EXPECT_EQ(hub()->part2List[0].coins, 2);
    EXPECT_EQ(hub()->part2List[0].caught, 2);

    // Between the catch and its win screen the back button is ignored.
    m->keyBackClicked();
    frames(1, 0);
    EXPECT_STREQ(running(), "machine");
    // This reaches about 8.05 s, still short of the win screen; the next half second reaches 8.55
    // s and passes it.
    seconds(3);
    EXPECT_EQ(audio.callsNamed("stopEffect").size() >= 2, true) << "the struggle and the catch sound stopped";
    EXPECT_STREQ(running(), "machine");
    seconds(0.5);
    EXPECT_STREQ(running(), "win");
    EXPECT_EQ(m->coinCount, 0) << "the slot is re-armed in the same instant";
}

TEST_F(Machine, BackLeavesInEveryStateExceptBeforeAWinScreen) {
    struct Case {
        const char* state;
        int coins;
        bool grab;
        double after;  // seconds after the grab
        bool catches;
        int leaves;
    };
    // Six seconds after the grab lies between the judgment at five and the win screen at eight and
    // a half. The two cases there differ only in the outcome: without pats the grab is lost and
    // back leaves, with a catch back is ignored.
    const Case cases[] = {{"idle", 0, false, 0, false, 1},        {"loaded", 2, false, 0, false, 1},
                          {"grabbing", 1, true, 1, false, 1},     {"resolving, lost", 1, true, 6, false, 1},
                          {"resolving, caught", 1, true, 6, true, 0}};
    for (const Case& c : cases) {
        GrabLayer* m = open();
        if (c.catches) everyDrawZero();
        for (int i = 0; i < c.coins; ++i) tap(m->coinItem);
        if (c.grab) {
            tap(m->grabItem);
            if (c.catches)
                for (int i = 0; i < 10; ++i) tap(m->patItem);
            seconds(c.after);
        }
        m->keyBackClicked();
        frames(1, 0);
        EXPECT_STREQ(running(), c.leaves ? "zones" : "machine") << c.state;
        // Without this reset the zero draws of a catching case would carry over into any case
        // added after it.
        PublicTool::setRandomSource(nullptr);
    }
}

TEST_F(Machine, HandsCycleAndTheLuckRecordKeepsTheLastOne) {
    GrabLayer* m = open();
    seconds(0.3);  // the grab button's first bob takes it down from over the change-hand button
    tap(m->coinItem);
    // The fourth press checks that the cycle wraps round, and it leaves SHOUTYPE_NVREN as the
    // choice expected on disk below.
    const SHOUTYPE cycle[] = {SHOUTYPE_NVREN, SHOUTYPE_LAOREN, SHOUTYPE_NORMAL, SHOUTYPE_NVREN};
    for (SHOUTYPE hand : cycle) {
        tap(m->handItem);
        EXPECT_EQ(m->handType, hand);
        EXPECT_EQ(m->oldManHand, hand == SHOUTYPE_LAOREN);
        // The box bonus belongs to one hand only, so leaving that hand has to take it back to 0.
        EXPECT_EQ(m->boxBonus, hand == SHOUTYPE_NVREN ? hub()->nvrenBoxBonus : 0);
        EXPECT_TRUE(shows(m->grabItem, (std::string(PublicTool::getHandString(hand)) + "_niqiu_youxi_02_1.png").c_str()));
    }
    // The record on disk holds the choice, and a new machine starts with it.
    EXPECT_EQ(StoredLuck()->GetNowManHand(), SHOUTYPE_NVREN);
    test::Player p;
    // A hand other than the one just saved, so the new machine can't pass by keeping the previous
    // choice.
    p.hand = SHOUTYPE_LAOREN;
    m = open(p);
    EXPECT_EQ(m->handType, SHOUTYPE_LAOREN);
    EXPECT_TRUE(m->oldManHand);
}

TEST_F(Machine, ElevenTicketsBuyOneGloveAndTheButtonsFollowWithinATenth) {
    test::Player p;
    p.tickets = 11;
    GrabLayer* m = open(p);
    tap(m->exchangeItem);
    // One exchange costs ten tickets: 11 - 10 leaves 1, too few for another, and the exchange
    // button's picture has to change accordingly.
    EXPECT_EQ(profile()->GetJiangjuan(), 1);
    EXPECT_EQ(profile()->GetShoutao(), 1);
    seconds(0.1);
    EXPECT_TRUE(shows(m->gloveItem, "ui_shoutao_04.png"));
    EXPECT_TRUE(shows(m->exchangeItem, "ui_duihuan_01.png"));
    // A glove is paid when it is put on, once.
    tap(m->gloveItem);
    tap(m->gloveItem);
    EXPECT_TRUE(m->gloveActive);
    EXPECT_EQ(profile()->GetShoutao(), 0);
    EXPECT_EQ(played("UICheck-1.wav"), 4);  // exchange 1, first glove 2, second glove 1
    // Each count is still drawn over its button, whose pictures the exchange and the glove replaced.
    for (auto [item, label] : {std::pair{m->gloveItem, static_cast<eng::Node*>(m->gloveCountLabel)},
                               std::pair{m->exchangeItem, static_cast<eng::Node*>(m->ticketCountLabel)}}) {
        const std::vector<eng::Node*>& order = item->getChildren();
        // A position in the child list stands for the drawing order: a later child is drawn over
        // an earlier one, so the label has to come after the picture.
        const auto at = [&](eng::Node* n) { return std::find(order.begin(), order.end(), n) - order.begin(); };
        EXPECT_GT(at(label), at(item->getNormalImage()));
    }
}

TEST_F(Machine, GloveGuideShowsOnceAndNeverLocksTheScreen) {
    test::Player p;
    p.newPlayerStage = 2;
    p.gloves = 2;
    GrabLayer* m = open(p);
    ASSERT_NE(m->getChildByTag(99999), nullptr);
    // The glove menu is lifted while the guide is up so that its button can be pressed, and goes
    // back to 1 with the shade.
    EXPECT_EQ(m->gloveMenu->getZOrder(), 99999);
    EXPECT_EQ(StoredLuck()->GetNewPlayer(), 3);

    // A glove already worn: the press only clicks, and the shade still goes.
    m->gloveActive = true;
    tap(m->gloveItem);
    EXPECT_EQ(m->getChildByTag(99999), nullptr);
    EXPECT_EQ(m->gloveMenu->getZOrder(), 1);
    // No glove is paid for the second time while one is worn, so both are still there.
    EXPECT_EQ(profile()->GetShoutao(), 2);

    // The next machine shows no guide again.
    p.newPlayerStage = 3;
    m = open(p);
    EXPECT_EQ(m->getChildByTag(99999), nullptr);
    EXPECT_EQ(luck()->GetNewPlayer(), 4);
}

TEST_F(Machine, ShortcutKeysStopAtAGuidesShadeAsAFingerDoes) {
    test::Player p;
    p.newPlayerStage = 2;
    p.gloves = 2;
    GrabLayer* m = open(p);
    ASSERT_NE(m->getChildByTag(99999), nullptr) << "the glove guide is up";
    tap(m->coinItem);
    director()->handleKey(eng::KeypadKey::Enter);
    frames(1, 0);
    EXPECT_EQ(m->coinCount, 0) << "neither the finger nor Enter gets through the shade";
    tap(m->gloveItem);  // the guide's own control: through, and the shade goes
    ASSERT_EQ(m->getChildByTag(99999), nullptr);
    director()->handleKey(eng::KeypadKey::Enter);
    frames(1, 0);
    // Exactly one coin: the finger press and the Enter that the shade stopped were dropped, not
    // kept for later.
    EXPECT_EQ(m->coinCount, 1);
}

TEST_F(Machine, ANewTitleDropsItsBannerOnce) {
    GrabLayer* m = open();
    UserInfo* u = profile();
    const int title = u->GetLevNameImgIndex();
    // The experience needed for the next title isn't assumed: it rises by 1000 at a time until the
    // title's index changes, for 200 steps at most, and the assertion below catches a title that
    // never changed.
    for (int i = 0; i < 200 && u->GetLevNameImgIndex() == title; ++i) u->SetExp(u->GetExp() + 1000);
    ASSERT_NE(u->GetLevNameImgIndex(), title);
    // The set holds node addresses, so one banner seen on many ticks counts once. Forty ticks of
    // 0.1 s cover 4 s, long enough to see it leave and to notice a second one.
    std::set<eng::Node*> banners;
    for (int tick = 0; tick < 40; ++tick) {
        seconds(0.1);
        if (eng::Node* banner = m->getChildByTag(9001)) banners.insert(banner);
    }
    EXPECT_EQ(banners.size(), 1u);
    EXPECT_EQ(m->getChildByTag(9001), nullptr) << "gone after 2.4 s";
    EXPECT_FALSE(u->GetAndSetIsNewlvShow());
}

}  // namespace
