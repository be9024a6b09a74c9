// The settings screen and the first start's control-mode chooser, headless: the switches act at once
// and persist in the settings file, the mode's radio pair, the share buttons, the way back, and the
// chooser's exit to the machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Scene/GrabLayer.h"
#include "Scene/SelecteOperateLayer.h"
#include "Scene/SettingLayer.h"
#include "Scene/SharedLayer.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/MenuItem.h"
#include "support/MachineTest.h"
#include "support/ScreenPress.h"

namespace {

using test::control;
using test::press;

class Settings : public test::MachineTest {
protected:
    static void SetUpTestSuite() {
        // Loaded by the launch in the game.
        hub()->LoadResourceToBatchNode("Chitang_Resource");
    }
    void SetUp() override {
        MachineTest::SetUp();
        // The first start's values.
        store()->setBoolForKey("music", true);
        store()->setBoolForKey("sound", true);
    }

    static eng::UserDefault* store() { return eng::UserDefault::getInstance(); }
    // The settings as the next process reads them from the file.
    static eng::UserDefault saved() { return eng::UserDefault(store()->getPath()); }

    // The settings screen pushed over a stand-in title screen, as the title's Settings button does.
    void openSettings(int mode = 1) {
        test::Player p;
        p.controlMode = mode;
        setPlayer(p);
        title = runScene();
        director()->pushScene(SettingLayer::scene());
        frames(1, 0);
        ASSERT_EQ(test::runningScreen(), "settings");
    }
    static bool lit(const char* name) {
        auto* item = dynamic_cast<eng::MenuItem*>(control(name));
        return item != nullptr && item->isSelected();
    }
    // The volume in force after the last call of that name.
    float volumeAfter(const char* call) const {
        const auto calls = audio.callsNamed(call);
        return calls.empty() ? -1 : calls.back().volume;
    }

    eng::Scene* title = nullptr;
};

TEST_F(Settings, SwitchesAndModeActAtOnceAndPersistForTheNextProcess) {
    openSettings();
    EXPECT_FALSE(lit("music"));
    EXPECT_FALSE(lit("sound"));
    EXPECT_TRUE(lit("pat"));
    EXPECT_FALSE(lit("shake"));

    press("music");
    EXPECT_TRUE(lit("music")) << "highlighted means off";
    EXPECT_FLOAT_EQ(volumeAfter("setBackgroundMusicVolume"), 0);
    press("sound");
    EXPECT_TRUE(lit("sound"));
    EXPECT_FLOAT_EQ(volumeAfter("setEffectsVolume"), 0);
    // Every click sounded before its switch changed, the last one too.
    const auto clicks = audio.callsNamed("playEffect");
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks.back().file, "UICheck-1.wav");
    EXPECT_FLOAT_EQ(clicks.back().volume, 1);
    press("shake");
    EXPECT_TRUE(lit("shake"));
    EXPECT_FALSE(lit("pat"));

    {
        eng::UserDefault next = saved();
        EXPECT_FALSE(next.getBoolForKey("music", true));
        EXPECT_FALSE(next.getBoolForKey("sound", true));
        EXPECT_EQ(next.getIntegerForKey("OperationType"), 2);
    }

    press("back");
    EXPECT_EQ(director()->getRunningScene(), title);
    // Entered again: the switches show off, the shake mode chosen, and the music stays silent.
    director()->pushScene(SettingLayer::scene());
    frames(1, 0);
    EXPECT_TRUE(lit("music"));
    EXPECT_TRUE(lit("sound"));
    EXPECT_TRUE(lit("shake"));
    EXPECT_FALSE(lit("pat"));
    EXPECT_FLOAT_EQ(volumeAfter("setBackgroundMusicVolume"), 0);
    const std::string dump = RunningScreen()->StateJson();
    EXPECT_NE(dump.find("\"music\":false,\"sound\":false,\"OperationType\":2"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"mode\":\"shake\""), std::string::npos) << dump;
}

TEST_F(Settings, ASwitchPressedTwiceIsBackToItsFirstState) {
    struct Case {
        const char* name;
        const char* volumeCall;
    } cases[] = {{"sound", "setEffectsVolume"}, {"music", "setBackgroundMusicVolume"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openSettings();
        press(c.name);
        press(c.name);
        EXPECT_FALSE(lit(c.name));
        EXPECT_TRUE(store()->getBoolForKey(c.name, false));
        EXPECT_TRUE(saved().getBoolForKey(c.name, false));
        EXPECT_FLOAT_EQ(volumeAfter(c.volumeCall), 1);
        EXPECT_EQ(played("UICheck-1.wav"), 2);
        audio.clearCalls();
    }
}

TEST_F(Settings, TheModeAlreadyChosenStoresNothingNewAndStaysHighlighted) {
    openSettings(1);
    // A write would bring the file back.
    std::filesystem::remove(store()->getPath());
    press("pat");
    EXPECT_TRUE(lit("pat"));
    EXPECT_FALSE(lit("shake"));
    EXPECT_FALSE(std::filesystem::exists(store()->getPath()));
    EXPECT_EQ(played("UICheck-1.wav"), 1);
    press("shake");
    EXPECT_EQ(saved().getIntegerForKey("OperationType"), 2);
}

TEST_F(Settings, ShareButtonsOpenTheShareScreenForTheirTargetWithoutAClick) {
    struct Case {
        const char* name;
        int type;
    } cases[] = {{"sina", 0}, {"tencent", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openSettings();
        eng::Scene* settings = director()->getRunningScene();
        SharedLayer::mType = static_cast<SharedType>(1 - c.type);
        press(c.name);
        eng::Scene* running = director()->getRunningScene();
        ASSERT_NE(running, settings);
        ASSERT_FALSE(running->getChildren().empty());
        EXPECT_NE(dynamic_cast<SharedLayer*>(running->getChildren().front()), nullptr);
        EXPECT_EQ(SharedLayer::mType, c.type);
        EXPECT_EQ(played("UICheck-1.wav"), 0);
        // The share screen pops back here; the back key leaves for the title screen.
        director()->popScene();
        frames(1, 0);
        EXPECT_EQ(director()->getRunningScene(), settings);
        director()->handleKeyBack();
        frames(1, 0);
        EXPECT_EQ(director()->getRunningScene(), title);
        EXPECT_EQ(played("UICheck-1.wav"), 1);
        audio.clearCalls();
    }
}

TEST_F(Settings, TheFirstStartChoosesAModeAndGoesStraightToTheMachineInIt) {
    struct Case {
        const char* name;
        int mode;
        bool patButtonShown;
    } cases[] = {{"pat", 1, true}, {"shake", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Player first;
        first.controlMode = 0;  // not chosen yet
        setPlayer(first);
        ASSERT_NE(start([] { return SelecteOperateLayer::scene(); }), nullptr);
        ASSERT_EQ(test::runningScreen(), "modes");
        EXPECT_FALSE(lit("pat"));
        EXPECT_FALSE(lit("shake"));

        press(c.name);
        EXPECT_EQ(played("UICheck-1.wav"), 1);
        EXPECT_EQ(saved().getIntegerForKey("OperationType"), c.mode);
        ASSERT_EQ(test::runningScreen(), "machine");
        // The grab uses the chosen mode.
        auto* machine = dynamic_cast<GrabLayer*>(director()->getRunningScene()->getChildren().front());
        ASSERT_NE(machine, nullptr);
        tap(machine->coinItem);
        frames(1, 0);
        tap(machine->grabItem);
        frames(1, 0);
        EXPECT_EQ(machine->GetState(), GrabLayer::State::Grabbing);
        EXPECT_EQ(machine->patItem->isVisible(), c.patButtonShown);
        audio.clearCalls();
    }
}

}  // namespace
