// A fixture for the screens that run on the game's stores: the hub and the records on a temporary
// directory over the generated package, a player set up per test, a seeded random source, the
// null audio engine and taps on named controls.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "Data/PayInfo.h"
#include "Data/PublicTool.h"
#include "Data/RewardInfo.h"
#include "Data/UserInfo.h"
#include "Scene/Layout/Geometry.h"
#include "Scene/MachineLinks.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/Config.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "SceneTest.h"  // beside this file
#include "support/TempDir.h"

namespace test {

// The player a test starts from: a seasoned one by default, with no guides, plans or rescues left.
struct Player {
    int gold = 300;
    int plays = 50;
    int lowGoldCount = 3;  // the rescue is used up
    int gloves = 0;
    int tickets = 0;
    int newPlayerStage = 5;
    int missed = 0;
    SHOUTYPE hand = SHOUTYPE_NORMAL;
    int controlMode = 1;  // pats
    int zone = 0;
};

class MachineTest : public SceneTest {
protected:
    static PublicTool* hub() {
        static PublicTool* built = [] {
            static TempDir dir;
            // Before the first texture: the package is painted at 2 pixels a point.
            eng::Director::getInstance()->setContentScaleFactor(static_cast<float>(Layout::kPixelsPerPoint));
            eng::FileUtils::getInstance()->setWritablePath(dir.path());
            eng::FileUtils::getInstance()->setPackagePath(MIREFIN_PACKAGE_DIR);
            eng::Config::getInstance()->setOverride("odds_server", "http://127.0.0.1:1");
            eng::Config::getInstance()->setOverride("stats_server", "http://127.0.0.1:1");
            eng::LogCapture log;
            PublicTool* h = PublicTool::sharedPublicTool();
            h->GameDataInit();
            // The launch loads the pond sheet every screen stands on.
            h->LoadResourceToBatchNode("Chitang_Resource");
            // The odds request to the closed port is answered before any test runs.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!log.contains("GET-Gailvdata ------>oked") && std::chrono::steady_clock::now() < until) {
                eng::MainThreadQueue::instance().runPending();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            return h;
        }();
        return built;
    }

    void SetUp() override {
        FrameTest::SetUp();
        eng::AudioEngine::setInstance(&audio);
        hub();
        MachineLinks::SetCountdown([] { return 42; });
        PublicTool::setRandomSource(nullptr);
        PublicTool::seedRandom(1234);
        log = std::make_unique<eng::LogCapture>();
    }
    void TearDown() override {
        // A table of cases may run its own SetUp and TearDown per case.
        if (log)
            for (const std::string& error : log->errors()) ADD_FAILURE() << "logged: " << error;
        log.reset();
        PublicTool::setRandomSource(nullptr);
        FrameTest::TearDown();
        eng::AudioEngine::setInstance(nullptr);
    }

    // Stores the player, as if earlier runs had saved it.
    static void setPlayer(const Player& p) {
        PublicTool* h = hub();
        UserInfo* u = UserInfo::GetUserInfo();
        u->SetMoney(p.gold);
        u->SetPlayCount(p.plays);
        u->SetLowToTwentyCount(p.lowGoldCount);
        u->SetShoutao(p.gloves);
        u->SetJiangjuan(p.tickets);
        u->SetDadishuCount(0);
        u->SetUseMoneyCount(0);
        u->GetAndSetIsNewlvShow();
        u->Save();
        PayInfo* luck = PayInfo::GetPayInfo();
        luck->SetNewPlayer(p.newPlayerStage);
        luck->SetFailedCount(p.missed);
        luck->SetNowManHand(p.hand);
        // A seasoned player has seen the whole new-player script: no loach comes with a plan.
        for (const NEWPLAYERGAILVCONFIG_DATA& entry : h->newPlayerConfig) {
            for (int guard = 0; guard < 1000; ++guard) {
                const NEWPLAYER_RAND_DATA seen = luck->GetNewPlayerRandWithIndex(entry.niqiuId);
                if (seen.kind == -1 || seen.shown >= entry.showMax) break;
                luck->SetNewPlayerRand(entry.niqiuId, false, false, false);
            }
        }
        luck->Save();
        h->nowBeiqu = p.zone;
        h->part2List.clear();
        h->ResetPart2Child();
        eng::UserDefault::getInstance()->setIntegerForKey("OperationType", p.controlMode);
    }

    // The records as their files hold them, read as the next process would.
    static UserData StoredProfile() {
        UserInfo fresh;
        EXPECT_TRUE(fresh.Load());
        return fresh.GetUserData();
    }
    static std::unique_ptr<PayInfo> StoredLuck() {
        auto fresh = std::make_unique<PayInfo>();
        EXPECT_TRUE(fresh->Load());
        return fresh;
    }
    // Whether the collection file holds the tag; false without a file.
    static bool StoredInCollection(int tag) {
        RewardInfo fresh(eng::FileUtils::getInstance()->getWritablePath() + "RewardResInfo.xml");
        if (!fresh.Load()) return false;
        for (const auto& [line, record] : fresh.GetRecords())
            for (int caught : record.caughtTags)
                if (caught == tag) return true;
        return false;
    }

    // Runs the scene and enters it with one frame of no length.
    template <typename Make>
    static eng::Scene* start(Make make) {
        eng::Scene* s = make();
        if (s == nullptr) return nullptr;
        return runScene(s);
    }

    // Taps the centre of the node's box as a finger would (through the touch dispatch).
    static void tap(eng::Node* node) {
        ASSERT_NE(node, nullptr);
        const eng::Size size = node->getContentSize();
        const eng::Vec2 world = node->convertToWorldSpace({size.width / 2, size.height / 2});
        const eng::Vec2 view = director()->convertToUI(world);
        director()->handleTouchBegin(0, view);
        director()->handleTouchEnd(0, view);
    }
    // Runs the frames of that many seconds.
    static void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

    int played(const std::string& file) const {
        int n = 0;
        for (const eng::AudioCall& call : audio.callsNamed("playEffect"))
            if (call.file == file) ++n;
        return n;
    }

    eng::NullAudioEngine audio;
    std::unique_ptr<eng::LogCapture> log;
};

}  // namespace test
