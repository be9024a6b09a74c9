// The free-gold timer's pass arithmetic with a test clock, and its thread against the main thread's gold changes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "App/FreeGoldTimer.h"
#include "App/GameApp.h"
#include "Data/PublicTool.h"
#include "Data/UserInfo.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "support/TempDir.h"

namespace {

constexpr int64_t kT0 = 1'800'000'000;

class FreeGoldTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils::getInstance()->setWritablePath(dir.path());
        UserInfo::SetFileNameFullPath(dir.file("data1").c_str());
        hub = PublicTool::sharedPublicTool();
        user = UserInfo::GetUserInfo();
        freeGold0 = hub->tongjiData.freeGold;
        timerGold0 = hub->savedCount.timerGold;
    }
    int freeGoldGiven() const { return hub->tongjiData.freeGold - freeGold0; }
    int timerGoldGiven() const { return hub->savedCount.timerGold - timerGold0; }
    int savedGold() const {
        UserInfo fresh;
        fresh.Load();
        return fresh.GetMoney();
    }

    test::TempDir dir;
    PublicTool* hub = nullptr;
    UserInfo* user = nullptr;
    int freeGold0 = 0, timerGold0 = 0;
};

TEST_F(FreeGoldTimerTest, PassArithmetic) {
    struct Case {
        const char* what;
        int gold;
        int64_t firstGap;  // seconds between the timer's start and its first pass
        int passes;        // further passes, one second apart
        int goldAfter, given, countdown;
    };
    const Case cases[] = {
        {"one second", 19, 1, 0, 19, 0, 59},
        {"a minute at 19 reaches 20, not 25", 19, 1, 59, 20, 6, 60},
        {"ten and a half minutes asleep", 5, 630, 0, 20, 60, 30},
        {"a minute asleep at 2", 2, 60, 0, 8, 6, 60},
        {"rich players get nothing", 20, 600, 0, 20, 0, 0},
        {"a clock that went back gives nothing", 5, -3600, 0, 5, 0, 60},
    };
    for (const Case& c : cases) {
        user->SetMoney(c.gold);
        FreeGoldTimer timer(kT0);
        int64_t now = kT0 + c.firstGap;
        timer.Pass(now);
        for (int i = 0; i < c.passes; ++i) timer.Pass(++now);
        EXPECT_EQ(user->GetMoney(), c.goldAfter) << c.what;
        EXPECT_EQ(freeGoldGiven(), c.given) << c.what;
        EXPECT_EQ(timerGoldGiven(), c.given) << c.what;
        EXPECT_EQ(timer.GetCountdown(), c.countdown) << c.what;
        if (c.given > 0) {
            EXPECT_EQ(savedGold(), c.goldAfter) << c.what << ": the profile is saved";
        }
        freeGold0 = hub->tongjiData.freeGold;
        timerGold0 = hub->savedCount.timerGold;
    }
}

TEST_F(FreeGoldTimerTest, CountdownStandsStillWhileRichAndRestartsBelow20) {
    user->SetMoney(10);
    FreeGoldTimer timer(kT0);
    int64_t now = kT0;
    for (int i = 0; i < 15; ++i) timer.Pass(++now);
    EXPECT_EQ(timer.GetCountdown(), 45);
    user->SetMoney(50);
    for (int i = 0; i < 30; ++i) timer.Pass(++now);
    EXPECT_FALSE(timer.IsCounting());
    EXPECT_EQ(timer.GetCountdown(), 45);
    user->SetMoney(19);
    timer.Pass(++now);
    EXPECT_TRUE(timer.IsCounting());
    EXPECT_EQ(timer.GetCountdown(), 59);
}

TEST_F(FreeGoldTimerTest, CapCountsTheFullBonusInTheStatistics) {
    user->SetMoney(17);
    FreeGoldTimer timer(kT0);
    timer.Pass(kT0 + 125);  // two whole minutes: +12 counted, the gold stops at 20
    EXPECT_EQ(user->GetMoney(), 20);
    EXPECT_EQ(freeGoldGiven(), 12);
    EXPECT_EQ(timerGoldGiven(), 12);
}

// The timer's gold and the main thread's spending interleave; neither side loses a change.
TEST_F(FreeGoldTimerTest, TimerAndMainThreadGoldChangesAddUpExactly) {
    constexpr int kPasses = 40, kSpends = 120;
    user->SetMoney(-1000);  // far below the cap, so every timer minute gives the full 6
    FreeGoldTimer timer(kT0);
    std::thread background([&] {
        for (int i = 1; i <= kPasses; ++i) timer.Pass(kT0 + 60 * i);
    });
    for (int i = 0; i < kSpends; ++i) hub->AddUserMoney(-1);
    background.join();
    EXPECT_EQ(user->GetMoney(), -1000 + 6 * kPasses - kSpends);
    EXPECT_EQ(freeGoldGiven(), 6 * kPasses);
    EXPECT_EQ(savedGold(), user->GetMoney());
}

// The timer's thread checks "gold >= 20" while the main thread changes the gold and builds the upload
// text, which reads it too. Every text carries a gold the player really held; under ThreadSanitizer a
// read of the gold outside the profile's lock is reported as a race.
TEST_F(FreeGoldTimerTest, GoldChecksAndTheUploadTextReadTheGoldUnderTheLock) {
    std::strcpy(hub->tongjiData.deviceId, "dev");
    user->SetMoney(3);
    FreeGoldTimer timer(kT0);
    std::atomic<bool> done{false};
    std::thread background([&] {
        for (int i = 1; !done; ++i) timer.Pass(kT0 + 60 * i);  // a minute a pass: 6 gold while below 20
    });
    const std::set<std::string> held = {"3", "9", "15", "20", "25"};  // 3 topped up by 6s to 20; 25 gets nothing
    for (int i = 0; i < 2000; ++i) {
        if (i % 100 == 0) user->SetMoney(i % 200 ? 25 : 3);
        std::vector<std::string> fields;
        std::stringstream text(hub->GetTongjiText(GameApp::kEventLaunch, "", ""));
        for (std::string field; std::getline(text, field, '|');) fields.push_back(field);
        if (fields.size() <= 8) {
            ADD_FAILURE() << "no gold field";
            break;
        }
        EXPECT_EQ(held.count(fields[8]), 1u) << "gold " << fields[8];
    }
    done = true;
    background.join();
}

TEST_F(FreeGoldTimerTest, OnFramesAPassFollowsEverySecondOfFrameTime) {
    user->SetMoney(19);
    eng::Scheduler* scheduler = eng::Director::getInstance()->getScheduler();
    FreeGoldTimer timer(kT0);
    timer.StartOnFrames(scheduler, hub);
    EXPECT_TRUE(timer.IsOnFrames());
    for (int frame = 0; frame < 60 * 30; ++frame) scheduler->update(1.0f / 60);  // half a minute
    EXPECT_EQ(timer.GetCountdown(), 30);
    EXPECT_EQ(user->GetMoney(), 19);
    for (int frame = 0; frame < 60 * 30; ++frame) scheduler->update(1.0f / 60);
    EXPECT_EQ(user->GetMoney(), 20);
    EXPECT_EQ(freeGoldGiven(), 6);

    timer.Stop();
    EXPECT_FALSE(timer.IsOnFrames());
    user->SetMoney(0);
    for (int frame = 0; frame < 60 * 5; ++frame) scheduler->update(1.0f / 60);
    EXPECT_EQ(timer.GetCountdown(), 60) << "no pass after the stop";
}

TEST_F(FreeGoldTimerTest, ThreadStopsOnRequest) {
    user->SetMoney(100);
    FreeGoldTimer timer(kT0);
    timer.Start();
    EXPECT_TRUE(timer.IsRunning());
    timer.Stop();
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(user->GetMoney(), 100);
}

}  // namespace
