// The application shell: first-run settings, the virtual screen, and one statistics upload per lifecycle event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/FreeGoldTimer.h"
#include "App/GameApp.h"
#include "App/SmartRes.h"
#include "Data/UserInfo.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioEngine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Config.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "support/LocalServer.h"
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

TEST_F(GameAppTest, VirtualScreenStaysPortraitAndWholeForEveryWindowShape) {
    struct Case {
        float frameW, frameH;
        float scale;  // pixels per point, the same on both axes
    };
    const Case cases[] = {{640, 960, 2.0f}, {960, 640, 640.f / 480}, {480, 480, 1.0f}, {1000, 3000, 1000.f / 320}};
    eng::Director* director = eng::Director::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.frameW)) + "x" + std::to_string(int(c.frameH)));
        director->setFrameSize(c.frameW, c.frameH);
        SmartRes::sharedRes()->setVirtualScreenWidth(320, 480);
        const eng::Size& size = SmartRes::sharedRes()->getVirtualSize();
        EXPECT_FLOAT_EQ(size.width, 320);
        EXPECT_FLOAT_EQ(size.height, 480);
        EXPECT_FLOAT_EQ(SmartRes::sharedRes()->getScale(), c.scale);
        EXPECT_EQ(director->getWinSize(), eng::Size(320, 480));
        EXPECT_FLOAT_EQ(director->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(director->getScaleY(), c.scale);
        EXPECT_FLOAT_EQ(SmartRes::sharedRes()->getRight(), 319);
        EXPECT_FLOAT_EQ(SmartRes::sharedRes()->getTop(), 479);
        EXPECT_EQ(SmartRes::sharedRes()->getCenter(), eng::Vec2(160, 240));
    }
    // Asked for a landscape size, it still lays out in portrait.
    director->setFrameSize(960, 640);
    SmartRes::sharedRes()->setVirtualScreenWidth(480, 320);
    EXPECT_EQ(director->getWinSize(), eng::Size(320, 480));
}

// The event code of every statistics upload the server has had, waiting up to a few seconds for count of them.
std::vector<std::string> uploadedEvents(const test::LocalServer& stats, size_t count) {
    std::vector<std::string> out;
    for (const test::LocalServer::Received& r : stats.receivedAtLeast(count)) {
        if (r.method != "POST" || r.target != "/Mirefin/getData!getData.action") continue;
        // "text=" "|" platform "|" language "|" event ...
        size_t at = 0;
        for (int bar = 0; bar < 3 && at != std::string::npos; ++bar) at = r.body.find('|', at + 1);
        out.push_back(at == std::string::npos ? "?" : r.body.substr(at + 1, r.body.find('|', at + 1) - at - 1));
    }
    return out;
}

TEST_F(GameAppTest, LaunchAndLifecycleHandlersFollowTheirStepsAndEachUploadOnce) {
    test::LocalServer stats;
    ASSERT_GT(stats.port(), 0);
    stats.answer("ok");
    eng::Config::getInstance()->setOverride("stats_server", stats.url());
    eng::Director* director = eng::Director::getInstance();
    director->setFrameSize(640, 960);
    // What an earlier run may have left: a coarse texture format, the frame-rate display, 30 frames a second.
    eng::Texture2D::setDefaultAlphaPixelFormat(eng::PixelFormat::RGBA4444);
    director->setDisplayStats(true);
    director->setAnimationInterval(1.0 / 30);
    // A second run whose player switched the music off and kept the sound on.
    eng::UserDefault* settings = eng::UserDefault::getInstance();
    settings->setBoolForKey("_IS_EXISTED", true);
    settings->setBoolForKey("music", false);
    settings->setBoolForKey("sound", true);
    {
        GameApp app;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        EXPECT_EQ(app.GetEventCode(), GameApp::kEventLaunch);
        EXPECT_EQ(eng::Texture2D::getDefaultAlphaPixelFormat(), eng::PixelFormat::RGBA8888);
        EXPECT_FALSE(director->isDisplayStats());
        EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
        EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.0f) << "music off: silent";
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.0f);
        EXPECT_FALSE(settings->getBoolForKey("music", true)) << "not a first run: the choice stands";
        eng::Director::getInstance()->mainLoop(1.0f / 60);
        EXPECT_NE(eng::Director::getInstance()->getRunningScene(), nullptr);
        EXPECT_TRUE(FreeGoldTimer::instance().IsRunning());
        EXPECT_EQ(uploadedEvents(stats, 1), std::vector<std::string>{"2"});

        app.applicationDidEnterBackground();
        EXPECT_TRUE(eng::Director::getInstance()->isAnimationStopped());
        EXPECT_EQ(audio.callsNamed("pauseBackgroundMusic").size(), 1u);
        EXPECT_EQ(audio.callsNamed("pauseAllEffects").size(), 1u);
        EXPECT_EQ(uploadedEvents(stats, 2), (std::vector<std::string>{"2", "1"}));

        app.applicationWillEnterForeground();
        EXPECT_FALSE(eng::Director::getInstance()->isAnimationStopped());
        // Music off: resumed once, silently; sound on: resumed, switched on and resumed again.
        EXPECT_EQ(audio.callsNamed("resumeBackgroundMusic").size(), 1u);
        EXPECT_EQ(audio.callsNamed("resumeAllEffects").size(), 2u);
        EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.0f);
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.0f);
        EXPECT_EQ(uploadedEvents(stats, 3), (std::vector<std::string>{"2", "1", "0"}));
    }
    EXPECT_FALSE(FreeGoldTimer::instance().IsRunning()) << "the timer stops with the application";
    eng::Config::getInstance()->clearOverrides();
}

// Closing the window leaves the game from any screen, as the title screen's back key does (the
// machine's back key would only go back to the zones): the music stops and the loop ends.
TEST_F(GameAppTest, ClosingTheWindowLeavesTheGameAsTheTitlesBackKeyDoes) {
    eng::Director* director = eng::Director::getInstance();
    director->setFrameSize(640, 960);
    GameApp app;
    eng::Application::dispatchQuitRequest();
    director->mainLoop(1.0f / 60);
    EXPECT_TRUE(director->shouldQuit());
    EXPECT_EQ(audio.callsNamed("stopBackgroundMusic").size(), 1u);
    director->reset();
}

}  // namespace
