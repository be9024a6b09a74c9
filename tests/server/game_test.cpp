// The headless game pointed at the server as play.sh points it: it is served the published tables (and, after
// a publish, the new version at its next start), and its uploads are stored and parsed as it sent them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "server/GameService.h"
#include "server/UploadParser.h"
#include "support/TestServer.h"

namespace {

using test::Backend;

// The game with the arguments; its exit status, -1 when it had to be killed at the deadline.
int RunGame(std::vector<std::string> args) {
    args.insert(args.begin(), MIREFIN_BINARY);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::execv(MIREFIN_BINARY, argv.data());
        ::_exit(127);
    }
    int status = 0;
    for (int i = 0; i < 1200; ++i) {
        if (::waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return -1;
}

class GameTest : public testing::TestWithParam<Backend> {
protected:
    test::TestDatabase db{GetParam()};
};

TEST_P(GameTest, TheGameIsServedTheTablesAndItsUploadsAreStored) {
    test::TestServer s(db);
    ASSERT_TRUE(s.started());
    const std::string url = "http://127.0.0.1:" + std::to_string(s.port());
    const test::TempDir dir;
    test::writeFile(dir.file("play.txt"), "wait 1\nanswers\nbackground\nanswers\n");
    const std::vector<std::string> args = {"--headless", "--script", dir.file("play.txt"), "--data-dir", dir.path(),
                                           "--out-dir", dir.path(), "--odds-server", url, "--stats-server", url,
                                           "--time-server", url};
    ASSERT_EQ(RunGame(args), 0);

    const auto requests = s.storage().OddsRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].macimei);  // the game's own identifier counts as a player
    EXPECT_EQ(*requests[0].versionServed, 1);
    // Launch, then background: both acknowledged, so both stored.
    const auto uploads = s.storage().Uploads(false);
    ASSERT_EQ(uploads.size(), 2u);
    const server::ParsedUpload launch = server::ParseUpload(uploads[0].body);
    const server::ParsedUpload away = server::ParseUpload(uploads[1].body);
    ASSERT_TRUE(launch.ok) << launch.error;
    ASSERT_TRUE(away.ok) << away.error;
    EXPECT_EQ(launch.event, 2);
    EXPECT_EQ(away.event, 1);
    EXPECT_EQ(*launch.device, *away.device);
    EXPECT_EQ(*uploads[0].device, *launch.device);

    // A publish reaches the game at its next start.
    const std::string v1 = s.storage().LatestOdds()->answer;
    ASSERT_EQ(s.storage().Publish(1, "ann", "", "9" + v1.substr(v1.find('|')), 0).status,
              server::PublishResult::Status::Published);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // the served version is read again each second
    ASSERT_EQ(RunGame(args), 0);
    ASSERT_EQ(s.storage().OddsRequests().size(), 2u);
    EXPECT_EQ(*s.storage().OddsRequests()[1].versionServed, 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, GameTest, testing::Values(Backend::Sqlite, Backend::Postgres), test::BackendName);

}  // namespace
