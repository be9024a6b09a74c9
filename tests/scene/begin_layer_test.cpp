// The title screen against a local time server: the first countdown, the claim and its guards, bad
// and missing answers, the buttons, the back key, and one counting worker across re-entries.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Common/AudioManager.h"
#include "Common/HostBridge.h"
#include "Data/PublicTool.h"
#include "Data/UserInfo.h"
#include "Scene/BeginLayer.h"
#include "Scene/HuifuWorker.h"
#include "Scene/ProducerLayer.h"
#include "Scene/SelecteOperateLayer.h"
#include "Scene/SettingLayer.h"
#include "Scene/beiquScene.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Config.h"
#include "engine/render/Sprite.h"
#include "engine/scene/ControlLookup.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/MenuItem.h"
#include "support/LocalServer.h"
#include "support/MachineTest.h"

namespace {

// Far from the device clock's 5000, so a sum that mixed the two clocks would be wrong by a huge
// amount and show at once.
constexpr int32_t kNow = 1700000000;  // the server's time in most cases
constexpr int32_t kHour = 3600;
constexpr double kDeviceStart = 5000;  // the device clock when a screen is made

// Gives each test a time server, a device clock moved by hand and an empty claim time. The usual
// path is to set the stored time and the server's answer, call open(), then press controls or pass
// time and compare the screen's state with the saved one. Stored time and answer must be set
// before open(), since the screen asks on its own when it starts.
class TitleTest : public test::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        ASSERT_GT(server.port(), 0);
        eng::Config::getInstance()->setOverride("time_server", server.url());
        eng::Clock::setInstance(&clock);
        // The worker then counts as frames are run instead of on its thread, so the countdown
        // depends on the seconds a test passes and not on the speed of the computer.
        BeginLayer::SetWorkerOnFrames(true);
        setPlayer({});
        setMoneyTime(0);
        server.answer(std::to_string(kNow));
    }
    // The clock is a member of the fixture, so the global pointer to it has to be withdrawn before
    // the fixture is destroyed.
    void TearDown() override {
        MachineTest::TearDown();
        BeginLayer::SetWorkerOnFrames(false);
        eng::Clock::setInstance(nullptr);
        eng::Config::getInstance()->setOverride("time_server", "http://127.0.0.1:1");
        // The registered host methods capture local variables of a test by reference, and must not
        // outlive it.
        HostRegistry::instance().clear();
    }

    // Saves as well as sets, because storedMoneyTime() reads the file and not the shared object.
    static void setMoneyTime(long t) {
        UserInfo::GetUserInfo()->SetMoneyTime(t);
        UserInfo::GetUserInfo()->Save();
    }
    static long storedMoneyTime() {
        UserInfo fresh;  // a new process's view of the file
        fresh.Load();
        return fresh.GetMoneyTime();
    }

    // Runs a new title screen and waits for the answer to its time request.
    BeginLayer* open() {
        // Counted before the screen starts, so its own answer is the one waited for and answers
        // from earlier screens do not satisfy the wait.
        const size_t before = answers();
        start([] { return BeginLayer::scene(); });
        BeginLayer* layer = running();
        // Without a layer there is nothing to wait for; the caller gets null and checks it.
        if (layer != nullptr) waitAnswers(before + 1);
        return layer;
    }
    static BeginLayer* running() {
        eng::Scene* s = director()->getRunningScene();
        // Null when another screen is running, so a test can also use it to see whether the title
        // is back.
        return s ? dynamic_cast<BeginLayer*>(s->getChildByTag(1)) : nullptr;
    }
    // Time answers handled so far (each logs its tag first).
    size_t answers() const {
        // Failed requests are counted too: the cases with a 500 status or no server wait on this
        // same number.
        size_t n = 0;
        for (const std::string& line : log->lines())
            if (line == "GET-Time ------>oked" || line == "GET-Time-Self ------>oked") ++n;
        return n;
    }
    // Frames of no length (no time passes for the screen) until that many answers were handled.
    void waitAnswers(size_t count) {
        // The deadline uses the real clock, since the server answers in real time while the test
        // clock stands still.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (answers() < count && std::chrono::steady_clock::now() < until) {
            frames(1, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // An ASSERT in a helper leaves the helper, not the test, so a test goes on after a missing
        // answer with the failure recorded.
        ASSERT_GE(answers(), count);
        frames(1, 0);
    }
    // A tap on the shown control of the name, as the script command `press` does.
    void press(const std::string& name) {
        eng::ControlMatches found = eng::findControls(director()->getRunningScene(), name);
        // Exactly one match is needed: none would make front() undefined, and two would leave open
        // which control is tapped.
        ASSERT_EQ(found.shown.size(), 1u) << name;
        tap(found.shown.front());
    }
    // Counts what reached the server, so a press that was ignored can be told from one that was
    // sent.
    static size_t timeRequests(const test::LocalServer& s) {
        size_t n = 0;
        for (const auto& r : s.received())
            if (r.method == "GET" && r.target == BeginLayer::kTimePath) ++n;
        return n;
    }

    test::LocalServer server;
    eng::TestClock clock{kDeviceStart};
};

// With no claim time stored, the first answer itself is stored as the start, which leaves the full
// period of eight hours.
TEST_F(TitleTest, FirstLaunchLearnsTheServerTimeAndCountsDownFromEightHours) {
    BeginLayer* title = open();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(storedMoneyTime(), kNow);
    EXPECT_EQ(title->RecoveryState(), "counting");
    EXPECT_EQ(title->ShownCountdown(), "08:00:00");
    EXPECT_FALSE(title->GetOfflinePanel()->isVisible());
    EXPECT_FALSE(title->GetClaimButton()->isVisible());

    // Three counts fall within 3.1 s. One marks the time and two take a second each, so 08:00:00
    // becomes 07:59:58.
    seconds(3.1);  // the first count after the answer only marks its time
    EXPECT_EQ(title->ShownCountdown(), "07:59:58");
    EXPECT_NE(title->StateJson().find("\"recovery\":\"counting\""), std::string::npos);
    EXPECT_NE(title->StateJson().find("\"countdown\":\"07:59:58\""), std::string::npos);
}

TEST_F(TitleTest, FirstAnswerShowsTheTimeLeftOrClaimAtOnce) {
    struct Case {
        // The time left is the period of 28800 s less this value, and not below 0. An hour gives
        // 25200 s, shown as 07:00:00; nine hours would give -3600 and show 00:00:00; an hour in
        // the future gives 32400 s, shown as 09:00:00.
        int32_t sinceClaim;
        const char* recovery;
        const char* countdown;
        const char* twoSecondsLater;
    } cases[] = {
        {kHour, "counting", "07:00:00", "counting"},
        {BeginLayer::kHuifuPeriod - 1, "counting", "00:00:01", "claim"},
        {BeginLayer::kHuifuPeriod, "claim", "00:00:00", "claim"},
        {9 * kHour, "claim", "00:00:00", "claim"},  // the countdown never shows a negative time
        {-kHour, "counting", "09:00:00", "counting"},  // a server clock that went back: the time left shows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sinceClaim);
        setMoneyTime(kNow - c.sinceClaim);
        BeginLayer* title = open();
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->RecoveryState(), c.recovery);
        EXPECT_EQ(title->ShownCountdown(), c.countdown);
        // Opening the screen must not move a claim time that is already stored, or the wait would
        // start again at each visit.
        EXPECT_EQ(storedMoneyTime(), kNow - c.sinceClaim);
        // Two counts: the first marks the time, the second takes one second. That is enough to
        // bring 00:00:01 to the claim button.
        seconds(2.1);
        EXPECT_EQ(title->RecoveryState(), c.twoSecondsLater);
    }
}

TEST_F(TitleTest, AClaimGivesThirtyGoldOnceForTwoQuickPressesAndRestartsAtEightHours) {
    setMoneyTime(kNow - 9 * kHour);  // the button has been there an hour
    BeginLayer* title = open();
    ASSERT_EQ(title->RecoveryState(), "claim");
    // Gold and counters are compared as differences from here, so the test does not depend on
    // their starting values.
    const int gold = UserInfo::GetUserInfo()->GetMoney();
    PublicTool* h = hub();
    const int claims = h->sessionCount.giftClaims, giftGold = h->savedCount.giftGold, freeGold = h->tongjiData.freeGold;

    // Holds the answer back, so the second press is sure to come while the first claim is still
    // pending.
    server.hold();
    const size_t before = answers();
    press("claim");
    // The two requests are the opening one and the first claim. Waiting for both proves that the
    // claim is on its way before the second press.
    server.receivedAtLeast(2);
    press("claim");  // while the first is pending
    EXPECT_EQ(title->RecoveryState(), "pending");
    EXPECT_TRUE(title->IsClaimPending());
    // The server's time has moved on an hour, so the stored value shows that the new period starts
    // at the claim's answer and not at the opening one.
    server.answer(std::to_string(kNow + kHour));
    server.release();
    waitAnswers(before + 1);
    // Frames of no length let a second answer be handled, if there were one, without moving the
    // countdown.
    frames(30, 0);

    // One request from opening and one from the claim; the second press sent nothing.
    EXPECT_EQ(timeRequests(server), 2u);
    EXPECT_EQ(UserInfo::GetUserInfo()->GetMoney(), gold + BeginLayer::kHuifuGold);
    EXPECT_EQ(storedMoneyTime(), kNow + kHour);
    EXPECT_EQ(h->sessionCount.giftClaims, claims + 1);
    EXPECT_EQ(h->savedCount.giftGold, giftGold + 30);
    EXPECT_EQ(h->tongjiData.freeGold, freeGold + 30);
    EXPECT_EQ(title->RecoveryState(), "counting");
    EXPECT_EQ(title->ShownCountdown(), "08:00:00");
    EXPECT_FALSE(title->IsClaimPending());
    EXPECT_EQ(played("UICheck-1.wav"), 0);  // the claim button is silent
}

// The button may appear by the device clock, but the gold is given by the server's time, which is
// asked again on each claim.
TEST_F(TitleTest, AClaimBeforeEightHoursOfServerTimeIsRefusedEvenWithTheDeviceClockAhead) {
    setMoneyTime(kNow - kHour);
    BeginLayer* title = open();
    ASSERT_EQ(title->ShownCountdown(), "07:00:00");
    // Lets the worker mark its first time. Without that mark the jump would be the first count and
    // take nothing off.
    seconds(1.1);
    // The device clock jumps nine hours ahead: the countdown runs out on the device.
    title->GetWorker().Pass(static_cast<int64_t>(kDeviceStart) + 9 * kHour);
    // Long enough for one Updata of the screen, which runs every 0.2 s and turns the worker's
    // report into the button.
    seconds(0.25);
    ASSERT_EQ(title->RecoveryState(), "claim");
    const int gold = UserInfo::GetUserInfo()->GetMoney();

    const size_t before = answers();
    // 3660 s have passed by the server, so 28800 - 3660 = 25140 s remain, which is the 06:59:00
    // expected below.
    server.answer(std::to_string(kNow + 60));  // the server: an hour and a minute since the last claim
    press("claim");
    waitAnswers(before + 1);

    EXPECT_EQ(UserInfo::GetUserInfo()->GetMoney(), gold);
    EXPECT_EQ(storedMoneyTime(), kNow - kHour);
    EXPECT_EQ(title->RecoveryState(), "counting");
    EXPECT_EQ(title->ShownCountdown(), "06:59:00");
}

TEST_F(TitleTest, AFailedOrMalformedClaimAnswerLeavesTheButtonUsableAndTheGoldAsItWas) {
    // The first body is a valid time that would allow the claim, so there the status alone has to
    // refuse it. 2147483648 is one more than an int32_t holds.
    struct Case {
        const char* body;
        int status;
    } cases[] = {{"1700003600", 500}, {"soon", 200},        {"", 200},           {"0", 200},
                 {"-5", 200},         {"2147483648", 200}, {"17000036001", 200}, {"1700003600 1", 200}};
    setMoneyTime(kNow - 9 * kHour);
    BeginLayer* title = open();
    ASSERT_EQ(title->RecoveryState(), "claim");
    const int gold = UserInfo::GetUserInfo()->GetMoney();
    // The same screen goes through all the cases, so each one also shows that the failure before
    // it did not leave the claim pending.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const size_t requests = timeRequests(server), before = answers();
        server.answer(c.body, c.status);
        press("claim");
        waitAnswers(before + 1);
        EXPECT_EQ(timeRequests(server), requests + 1);  // each press after a failure sends anew
        EXPECT_EQ(title->RecoveryState(), "claim");
        EXPECT_EQ(UserInfo::GetUserInfo()->GetMoney(), gold);
        EXPECT_EQ(storedMoneyTime(), kNow - 9 * kHour);
    }
}

// Space around the number is dropped. What is left must be one to ten digits with a value of
// 1..2147483647: ten digits with leading zeros pass, while a sign, a space inside or an eleventh
// digit fails.
TEST_F(TitleTest, ServerTimeAnswersAreReadWithinBounds) {
    struct Case {
        const char* body;
        bool ok;
        int32_t value;
    } cases[] = {
        {"1700000000", true, 1700000000}, {" 1700000000\r\n", true, 1700000000}, {"1", true, 1},
        {"2147483647", true, 2147483647}, {"0000000001", true, 1},               {"2147483648", false, 0},
        {"0", false, 0},                  {"", false, 0},                        {" \n", false, 0},
        {"+17", false, 0},                {"-17", false, 0},                     {"17 00", false, 0},
        {"12345678901", false, 0},        {"<html>", false, 0},                  {"1e9", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Starts at a value that no accepted answer has, so a success that forgot to write it
        // would be noticed.
        int32_t now = -1;
        EXPECT_EQ(BeginLayer::ReadServerTime(c.body, now), c.ok);
        if (c.ok) {
            EXPECT_EQ(now, c.value);
        }
    }
}

TEST_F(TitleTest, WithoutAnAnswerTheOfflinePanelStays) {
    struct Case {
        const char* name;
        std::string base;
        const char* body;
    } cases[] = {{"no server", "http://127.0.0.1:1", "1700000000"}, {"not a time", "", "<html>oops</html>"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty base keeps the local server, which then answers with text that is not a time.
        if (!c.base.empty()) eng::Config::getInstance()->setOverride("time_server", c.base);
        server.answer(c.body);
        BeginLayer* title = open();
        ASSERT_NE(title, nullptr);
        // Gives the countdown and the claim button time to appear by mistake.
        seconds(2);
        EXPECT_EQ(title->RecoveryState(), "offline");
        EXPECT_TRUE(title->GetOfflinePanel()->isVisible());
        EXPECT_FALSE(title->GetCountdownPanel()->isVisible());
        EXPECT_FALSE(title->GetClaimButton()->isVisible());
        auto* text = dynamic_cast<eng::LabelTTF*>(title->GetOfflinePanel()->getChildren().front());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getString(), "未连接");
        // Nothing was learned, so the next launch still counts as the first.
        EXPECT_EQ(storedMoneyTime(), 0);
        // The next case relies on the local server again.
        eng::Config::getInstance()->setOverride("time_server", server.url());
    }
}

TEST_F(TitleTest, PanelsStandInTheClaimButtonsPlace) {
    BeginLayer* title = open();
    ASSERT_NE(title, nullptr);
    const eng::Vec2 claim = title->GetClaimButton()->getPosition();
    const eng::Size size = title->GetClaimButton()->getContentSize();
    EXPECT_FLOAT_EQ(claim.x, 10);
    // Measured from the bottom of a height of 480, with a margin of 10.
    EXPECT_FLOAT_EQ(claim.y, 480 - size.height - 10);
    EXPECT_EQ(title->GetOfflinePanel()->getPosition(), claim);
    EXPECT_EQ(title->GetCountdownPanel()->getPosition(), claim);
}

TEST_F(TitleTest, ButtonsLeadToTheirScreensWithTheirSounds) {
    int feedbackCalls = 0, offerWallCalls = 0;
    // The host methods are matched by class, name and signature, so the strings here must agree
    // with those the buttons use.
    HostRegistry::instance().registerMethod(kHostActivityClass, "feedbackByEmail", "(Ljava/lang/String;)V",
                                            [&](const HostArgs&) { ++feedbackCalls; return HostValue{}; });
    HostRegistry::instance().registerMethod(kHostActivityClass, "showOfferWall", "()V",
                                            [&](const HostArgs&) { ++offerWallCalls; return HostValue{}; });
    // The argument is a null pointer that carries just a type; the lambda looks for a direct child
    // of that type in the running scene.
    auto shows = [](auto* kind) {
        eng::Scene* s = director()->getRunningScene();
        for (eng::Node* child : s ? s->getChildren() : std::vector<eng::Node*>{})
            if (dynamic_cast<decltype(kind)>(child) != nullptr) return true;
        return false;
    };

    // Starts with another track, so the check below proves that the title changes the music.
    AudioManager::Getinstance()->PlayeMusic("jiemianyinyue.mp3", true);  // the music of the screen before
    BeginLayer* title = open();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(audio.currentMusic(), "fengmianyinyue.mp3");
    EXPECT_TRUE(audio.callsNamed("playBackgroundMusic").back().loop);
    press("feedback");
    press("offerwall");
    EXPECT_EQ(feedbackCalls, 1);
    EXPECT_EQ(offerWallCalls, 1);
    EXPECT_EQ(played("UICheck-1.wav"), 1);  // the offer wall is silent

    press("settings");
    frames(1, 0);
    EXPECT_TRUE(shows(static_cast<SettingLayer*>(nullptr)));
    director()->popScene();
    frames(1, 0);
    // The same object as before, not a new title: the settings were pushed over it and popped.
    EXPECT_EQ(running(), title);
    EXPECT_EQ(title->RecoveryState(), "counting");  // pushed over: the countdown goes on
    press("credits");
    frames(1, 0);
    EXPECT_TRUE(shows(static_cast<ProducerLayer*>(nullptr)));
    director()->popScene();
    frames(1, 0);

    // Without any plays the start button leads to SelecteOperateLayer, and after some plays to
    // beiquScene.
    struct Case {
        int plays;
        bool zones;
    } cases[] = {{0, false}, {7, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plays);
        UserInfo::GetUserInfo()->SetPlayCount(c.plays);
        ASSERT_NE(open(), nullptr);
        press("start");
        frames(1, 0);
        EXPECT_EQ(shows(static_cast<beiquScene*>(nullptr)), c.zones);
        EXPECT_EQ(shows(static_cast<SelecteOperateLayer*>(nullptr)), !c.zones);
    }
    // Feedback, settings, credits and the two starts make five.
    EXPECT_EQ(played("UICheck-1.wav"), 5);
}

TEST_F(TitleTest, TheBackKeyStopsTheMusicAndEndsTheLoop) {
    ASSERT_NE(open(), nullptr);
    director()->handleKeyBack();
    frames(1, 0);
    EXPECT_TRUE(director()->shouldQuit());
    // Checked first, as back() on an empty list is undefined.
    ASSERT_FALSE(audio.callsNamed("stopBackgroundMusic").empty());
    EXPECT_TRUE(audio.callsNamed("stopBackgroundMusic").back().releaseData);
}

// The worker on its thread and the device clock.
class TitleThreadTest : public TitleTest {
protected:
    // The base turns the worker to frames, so its thread has to be chosen after that call and
    // before a screen is made.
    void SetUp() override {
        TitleTest::SetUp();
        BeginLayer::SetWorkerOnFrames(false);
    }
    // Polls against the real clock, because a thread's progress cannot be tied to frames. The
    // condition runs again on each poll, and the tests use that to advance the clock or run frames
    // inside it.
    static bool within(double seconds, const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
};

TEST_F(TitleThreadTest, ReenteringTheTitleKeepsOneCountingWorker) {
    // The first screen's answer never comes while it is shown: the pending request keeps it alive.
    server.hold();
    start([] { return BeginLayer::scene(); });
    // Holds the first screen after it has been replaced, so its worker can still be asked whether
    // it runs.
    eng::RefPtr<BeginLayer> first(running());
    ASSERT_TRUE(first);
    ASSERT_TRUE(within(2, [] { return HuifuWorker::CountingWorkers() == 1; }));
    start([] { return eng::Scene::create(); });  // the zones, say
    // Leaving the screen stops its worker at once, although the time request is still open.
    EXPECT_FALSE(first->GetWorker().IsRunning());
    server.answer(std::to_string(kNow));
    server.release();
    // The late answer reaches a screen that has left. The count of one worker further down shows
    // that it did not start the old one again.
    waitAnswers(1);  // the first screen's, after it left

    BeginLayer* second = open();
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(within(2, [] { return HuifuWorker::CountingWorkers() == 1; }));
    ASSERT_EQ(second->ShownCountdown(), "08:00:00");
    // The device clock moves on: only the newest screen's worker counts it.
    EXPECT_TRUE(within(5, [&] {
        // The clock moves a second per poll. The first count marks the time, so it takes more than
        // one to bring the remaining time under the full period.
        clock.advance(1);
        return second->GetWorker().GetRemaining() < BeginLayer::kHuifuPeriod;
    }));
    EXPECT_EQ(HuifuWorker::CountingWorkers(), 1);
    first = nullptr;

    // With the second title gone too, no worker may be left counting.
    start([] { return eng::Scene::create(); });
    EXPECT_TRUE(within(1, [] { return HuifuWorker::CountingWorkers() == 0; }));
}

TEST_F(TitleThreadTest, TheWorkerReportsTheTimeUpOnceAndTheClaimButtonAppears) {
    // 28798 s have passed since the claim, so two seconds remain.
    setMoneyTime(kNow - BeginLayer::kHuifuPeriod + 2);
    BeginLayer* title = open();
    ASSERT_EQ(title->RecoveryState(), "counting");
    EXPECT_TRUE(within(10, [&] {
        // The clock moves first, then the frames run, so an Updata can pick up what the worker
        // thread has counted meanwhile.
        clock.advance(1);
        frames(12);  // 0.2 s of frames: one Updata
        return title->RecoveryState() == "claim";
    }));
    // Once the time is up the worker forgets its time and stops counting down.
    EXPECT_FALSE(title->GetWorker().IsTimeKnown());
    // The screen's Updata has already taken the report, and taking it clears it, so a second call
    // finds nothing.
    EXPECT_FALSE(title->GetWorker().TakeTimeUp());
}

}  // namespace
