// The application shell: first-run settings, the virtual screen, and one statistics upload per lifecycle event.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "App/FreeGoldTimer.h"
#include "App/GameApp.h"
#include "App/SmartRes.h"
#include "Data/UserInfo.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioEngine.h"
#include "engine/platform/Config.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "support/TempDir.h"

namespace {

class GameAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::FileUtils::getInstance()->setWritablePath(dir.path());
        eng::AudioEngine::setInstance(&audio);
    }
    void TearDown() override { eng::AudioEngine::setInstance(nullptr); }
    test::TempDir dir;
    eng::NullAudioEngine audio;
};

TEST_F(GameAppTest, FirstRunWritesTheSettingsOnceAndKeepsThePlayersChoices) {
    eng::UserDefault* settings = eng::UserDefault::getInstance();
    EXPECT_FALSE(settings->getBoolForKey("_IS_EXISTED", false));
    GameApp app;
    app.CheckFirstRun();
    EXPECT_TRUE(settings->getBoolForKey("_IS_EXISTED", false));
    EXPECT_TRUE(settings->getBoolForKey("sound", false));
    EXPECT_TRUE(settings->getBoolForKey("music", false));
    EXPECT_EQ(settings->getIntegerForKey("OperationType", -1), 0);

    settings->setBoolForKey("music", false);
    settings->setIntegerForKey("OperationType", 2);
    GameApp secondRun;
    secondRun.CheckFirstRun();
    EXPECT_FALSE(settings->getBoolForKey("music", true));
    EXPECT_EQ(settings->getIntegerForKey("OperationType", -1), 2);
    EXPECT_TRUE(settings->getBoolForKey("sound", false));
}

TEST_F(GameAppTest, VirtualScreenFollowsTheWindowsOrientation) {
    struct Case {
        float frameW, frameH;
        float width, height, scale;
    };
    const Case cases[] = {{640, 960, 320, 480, 2.0f}, {960, 640, 480, 320, 2.0f}, {480, 480, 480, 320, 1.5f}};
    eng::Director* director = eng::Director::getInstance();
    for (const Case& c : cases) {
        director->setFrameSize(c.frameW, c.frameH);
        SmartRes::sharedRes()->setVirtualScreenWidth(320, 480);
        const eng::Size& size = SmartRes::sharedRes()->getVirtualSize();
        EXPECT_FLOAT_EQ(size.width, c.width) << c.frameW << "x" << c.frameH;
        EXPECT_FLOAT_EQ(size.height, c.height);
        EXPECT_FLOAT_EQ(SmartRes::sharedRes()->getScale(), c.scale);
        EXPECT_FLOAT_EQ(director->getWinSize().width, c.width);
        EXPECT_FLOAT_EQ(SmartRes::sharedRes()->getRight(), c.width - 1);
        EXPECT_FLOAT_EQ(SmartRes::sharedRes()->getCenter().y, c.height / 2);
    }
}

// A statistics server on the loopback address that records the event code of every upload.
class StatsServer {
public:
    StatsServer() {
        server.Post("/Mirefin/getData!getData.action", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex);
            bodies.push_back(req.body);
            res.set_content("ok", "text/plain");
        });
        server.set_keep_alive_max_count(1);  // close each connection, so stopping is quick
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~StatsServer() {
        server.stop();
        thread.join();
    }
    // The event codes received so far, waiting up to a few seconds for count of them.
    std::vector<std::string> events(size_t count) {
        for (int i = 0; i < 500; ++i) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (bodies.size() >= count) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> out;
        for (const std::string& body : bodies) {
            // "text=" "|" platform "|" language "|" event ...
            size_t at = 0;
            for (int bar = 0; bar < 3 && at != std::string::npos; ++bar) at = body.find('|', at + 1);
            out.push_back(at == std::string::npos ? "?" : body.substr(at + 1, body.find('|', at + 1) - at - 1));
        }
        return out;
    }
    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::mutex mutex;
    std::vector<std::string> bodies;
};

TEST_F(GameAppTest, LaunchBackgroundAndForegroundEachUploadOnce) {
    StatsServer stats;
    ASSERT_GT(stats.port, 0);
    eng::Config::getInstance()->setOverride("stats_server", "http://127.0.0.1:" + std::to_string(stats.port));
    eng::Director::getInstance()->setFrameSize(640, 960);
    {
        GameApp app;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        EXPECT_EQ(app.GetEventCode(), GameApp::kEventLaunch);
        eng::Director::getInstance()->mainLoop(1.0f / 60);
        EXPECT_NE(eng::Director::getInstance()->getRunningScene(), nullptr);
        EXPECT_TRUE(FreeGoldTimer::instance().IsRunning());
        EXPECT_EQ(stats.events(1), std::vector<std::string>{"2"});

        app.applicationDidEnterBackground();
        EXPECT_TRUE(eng::Director::getInstance()->isAnimationStopped());
        EXPECT_EQ(audio.callsNamed("pauseBackgroundMusic").size(), 1u);
        EXPECT_EQ(audio.callsNamed("pauseAllEffects").size(), 1u);
        EXPECT_EQ(stats.events(2), (std::vector<std::string>{"2", "1"}));

        app.applicationWillEnterForeground();
        EXPECT_FALSE(eng::Director::getInstance()->isAnimationStopped());
        EXPECT_EQ(stats.events(3), (std::vector<std::string>{"2", "1", "0"}));
    }
    EXPECT_FALSE(FreeGoldTimer::instance().IsRunning()) << "the timer stops with the application";
    eng::Config::getInstance()->clearOverrides();
}

}  // namespace
