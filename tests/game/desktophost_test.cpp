// The desktop host's registered answers to the bridge.
#include <gtest/gtest.h>

#include <SDL.h>

#include "App/HostBridge.h"
#include "engine/platform/Clipboard.h"
#include "host/desktop/DesktopHost.h"
#include "support/HostFixture.h"
#include "support/TempDir.h"

namespace {

class DesktopHostTest : public test::HostTest {
protected:
    test::TempDir dir;
};

TEST_F(DesktopHostTest, DeviceIdIsTheMachineIdLine) {
    struct Case {
        const char* file;
        const char* id;
    };
    for (Case c : {Case{"0123abcd\n", "0123abcd"}, {"  spaced id \r\nsecond line\n", "spaced id"}, {"", ""}}) {
        test::writeFile(dir.file("machine-id"), c.file);
        EXPECT_EQ(readMachineId(dir.file("machine-id")), c.id);
    }
    EXPECT_EQ(readMachineId(dir.file("absent")), "");

    test::writeFile(dir.file("machine-id"), "feedc0de\n");
    DesktopHostOptions options;
    options.machineIdPath = dir.file("machine-id");
    options.openMailHandler = false;
    registerDesktopHost(options);
    EXPECT_EQ(getDeviceId(), "feedc0de");
}

TEST_F(DesktopHostTest, BannerOffAndNoAdvertsOrUpdateCheck) {
    DesktopHostOptions options;
    options.openMailHandler = false;
    registerDesktopHost(options);
    EXPECT_FALSE(getAdShowStatus());
    EXPECT_EQ(getAdBarHeight(), 0);
    for (const char* method : {"showOfferWall", "showFullScreenAd", "checkAutoUpdate"}) {
        EXPECT_EQ(HostRegistry::instance().lookup(kHostActivityClass, method, "()V"), nullptr) << method;
    }
    EXPECT_NE(HostRegistry::instance().lookup(kHostActivityClass, "feedbackByEmail", "(Ljava/lang/String;)V"), nullptr);
    feedbackByEmail();  // logs only: no mail handler in this run
}

TEST_F(DesktopHostTest, ShareIsDoneOnceTheTextIsOnTheClipboard) {
    DesktopHostOptions options;
    options.openMailHandler = false;
    registerDesktopHost(options);
    shareWeiboByType(1, "headless message");
    EXPECT_TRUE(isShareDone()) << "no window system: the process's own clipboard";
    EXPECT_EQ(eng::Clipboard::getText(), "headless message");

    setShareDone(false);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    shareWeiboByType(1, "a message");
    EXPECT_TRUE(isShareDone());
    EXPECT_EQ(eng::Clipboard::getText(), "a message");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
