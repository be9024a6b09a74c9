// The desktop host's registered answers to the bridge.
#include <gtest/gtest.h>

#include <SDL.h>

#include "Common/HostBridge.h"
#include "engine/platform/Clipboard.h"
#include "host/desktop/DesktopHost.h"
#include "support/HostFixture.h"
#include "support/TempDir.h"

namespace {

class DesktopHostTest : public test::HostTest {
protected:
    test::TempDir dir;
};

TEST_F(DesktopHostTest, MachineIdIsTheFilesFirstLine) {
    struct Case {
        const char* file;
        const char* id;
    };
    for (Case c : {Case{"0123abcd\n", "0123abcd"}, {"  spaced id \r\nsecond line\n", "spaced id"}, {"", ""}}) {
        test::writeFile(dir.file("machine-id"), c.file);
        EXPECT_EQ(readMachineId(dir.file("machine-id")), c.id);
    }
    EXPECT_EQ(readMachineId(dir.file("absent")), "");
}

// The device id the host gives for a machine-id file's contents.
std::string DeviceIdFor(const test::TempDir& dir, const std::string& file) {
    test::writeFile(dir.file("machine-id"), file);
    DesktopHostOptions options;
    options.machineIdPath = dir.file("machine-id");
    options.openMailHandler = false;
    registerDesktopHost(options);
    return getDeviceId();
}

bool IsId128(const std::string& id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST_F(DesktopHostTest, DeviceIdIsTheGamesOwnHashOfTheMachineId) {
    // The id systemd derives for the game's application id (HMAC-SHA256 keyed by the machine id, a
    // version-4 UUID), as `systemd-id128 machine-id --app-specific=` prints it on that machine.
    const std::string machine = "0123456789abcdef0123456789abcdef";
    const std::string device = "c0770ea0223f4937bb90d9130aafbd8d";
    EXPECT_EQ(DeviceIdFor(dir, machine + "\n"), device);
    EXPECT_EQ(DeviceIdFor(dir, "0123456789ABCDEF0123456789ABCDEF\n"), device) << "the same id in capitals";
    EXPECT_EQ(DeviceIdFor(dir, machine + "\n"), device) << "stable";
    EXPECT_EQ(DeviceIdFor(dir, "fedcba9876543210fedcba9876543210\n"), "7f140cb246004a5e9fcdeffcad2c4bf4");

    // A machine id that is not 128 bits of hex still gives a stable id of the same shape, never itself.
    for (const std::string raw : {"spaced id", "0123456789abcdef", "0123456789abcdef0123456789abcdeg"}) {
        std::string id = DeviceIdFor(dir, raw + "\n");
        EXPECT_TRUE(IsId128(id)) << raw << ": " << id;
        EXPECT_EQ(id.find(raw), std::string::npos) << raw;
        EXPECT_NE(id, device) << raw;
        EXPECT_EQ(DeviceIdFor(dir, raw + "\n"), id) << raw;
    }
    EXPECT_NE(DeviceIdFor(dir, "spaced id\n"), DeviceIdFor(dir, "other id\n"));

    // No machine id: no device id, as with no host.
    EXPECT_EQ(DeviceIdFor(dir, ""), "");
    EXPECT_EQ(DeviceIdFor(dir, " \n"), "");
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
