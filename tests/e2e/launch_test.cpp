// The game binary run headless: first and second runs across processes, the dump, the timer on script time.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Data/UserInfo.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "support/RunGame.h"
#include "support/TempDir.h"

namespace {

bool has(const std::string& json, const std::string& piece) { return json.find(piece) != std::string::npos; }

class LaunchTest : public ::testing::Test {
protected:
    // Plays the script in a fresh process on the test's data directory; nothing reaches a real server.
    // A small image keeps long scripts quick: nothing here looks at the pictures.
    test::RunResult play(const std::string& script) {
        test::writeFile(out.file("script.txt"), script);
        return test::runGame({"--headless", "--script", out.file("script.txt"), "--window", "32x48", "--data-dir",
                              data.path(), "--out-dir", out.path(), "--seed", "7", "--odds-server",
                              "http://127.0.0.1:1", "--time-server", "http://127.0.0.1:1", "--stats-server",
                              "http://127.0.0.1:1"});
    }
    test::TempDir data, out;
};

TEST_F(LaunchTest, FirstRunThenASecondRunKeepsTheProfileAndThePlayersSettings) {
    test::RunResult first = play("wait 0.2\ndump first.json\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    std::string json = test::readFile(out.file("first.json"));
    for (const char* piece : {"\"_IS_EXISTED\":true", "\"music\":true", "\"sound\":true", "\"OperationType\":0",
                              "\"gold\":50", "\"level\":1", "\"jiangjuan\":11", "\"loaded\":false",
                              "\"handTable\":[{\"pos\":0,\"hand\":0},{\"pos\":1,\"hand\":2},{\"pos\":2,\"hand\":1}]"}) {
        EXPECT_TRUE(has(json, piece)) << piece << "\n" << json.substr(0, 600);
    }

    // Between the runs: the player turned the music off and the profile holds 777 gold at level 5.
    eng::FileUtils::getInstance()->setWritablePath(data.path());
    eng::UserDefault::getInstance()->setBoolForKey("music", false);
    ASSERT_TRUE(UserInfo::SetFileNameFullPath(data.file("data1").c_str()));
    UserInfo profile;
    profile.SetMoney(777);
    profile.SetExp(350);  // the level-up step runs here, so the level is set after it
    profile.SetLv(5);
    ASSERT_TRUE(profile.Save());

    test::RunResult second = play("wait 0.2\ndump second.json\n");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    json = test::readFile(out.file("second.json"));
    for (const char* piece : {"\"_IS_EXISTED\":true", "\"music\":false", "\"sound\":true", "\"gold\":777",
                              "\"level\":5", "\"exp\":350", "\"loaded\":true"}) {
        EXPECT_TRUE(has(json, piece)) << piece << "\n" << json.substr(0, 600);
    }
}

// Headless frames step a fixed time, and the free-gold timer follows them: a minute of script time is
// a minute of the timer, however fast the run goes.
TEST_F(LaunchTest, FreeGoldFollowsTheScriptsTime) {
    eng::FileUtils::getInstance()->setWritablePath(data.path());
    ASSERT_TRUE(UserInfo::SetFileNameFullPath(data.file("data1").c_str()));
    UserInfo profile;
    profile.SetMoney(15);
    ASSERT_TRUE(profile.Save());

    test::RunResult run = play("wait 30\ndump half.json\nwait 31\ndump minute.json\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(has(test::readFile(out.file("half.json")), "\"gold\":15"));
    std::string json = test::readFile(out.file("minute.json"));
    EXPECT_TRUE(has(json, "\"gold\":20")) << json.substr(0, 300);
    EXPECT_TRUE(has(json, "\"freeGold\":6"));
    EXPECT_TRUE(has(json, "\"timerGold\":6"));
    UserInfo saved;
    EXPECT_TRUE(saved.Load());
    EXPECT_EQ(saved.GetMoney(), 20);
}

// The background stops the frame loop; the script time spent there still reaches the free-gold timer,
// as a sleeping device's clock reaches its thread: 10 min 30 s away from gold 5 is one pass of +60.
TEST_F(LaunchTest, FreeGoldCountsTheTimeSpentInTheBackground) {
    eng::FileUtils::getInstance()->setWritablePath(data.path());
    ASSERT_TRUE(UserInfo::SetFileNameFullPath(data.file("data1").c_str()));
    UserInfo profile;
    profile.SetMoney(5);
    ASSERT_TRUE(profile.Save());

    test::RunResult run =
        play("wait 1.5\nbackground\nwait 630\ndump asleep.json\nforeground\nwait 1.5\ndump back.json\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string json = test::readFile(out.file("asleep.json"));
    EXPECT_TRUE(has(json, "\"gold\":5")) << "no pass while the loop stands still\n" << json.substr(0, 300);
    json = test::readFile(out.file("back.json"));
    EXPECT_TRUE(has(json, "\"gold\":20")) << json.substr(0, 300);
    EXPECT_TRUE(has(json, "\"freeGold\":60"));
    EXPECT_TRUE(has(json, "\"timerGold\":60"));
}

// A save killed between its temporary file and the rename leaves that file behind; the next start
// removes those of the game's own files, and nothing else.
TEST_F(LaunchTest, StartRemovesTheTemporaryFilesOfInterruptedSaves) {
    const std::vector<std::string> stale = {"data1.tmp.k9Qz2a", "Tongji.tmp.000aZ1", "GLData.data.tmp.Xy12ab"};
    const std::vector<std::string> others = {"data1.tmp.note", "mine.tmp.k9Qz2a"};
    for (const std::string& name : stale) test::writeFile(data.file(name), "half a save");
    for (const std::string& name : others) test::writeFile(data.file(name), "not the game's");
    test::RunResult run = play("wait 0.1\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const std::string& name : stale) EXPECT_FALSE(std::filesystem::exists(data.file(name))) << name;
    for (const std::string& name : others) EXPECT_TRUE(std::filesystem::exists(data.file(name))) << name;
}

}  // namespace
