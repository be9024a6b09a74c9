// The title screen through scripts of the game binary against a local time server: the first launch's
// countdown, a claim in a later process, and the offline panel. Each run is a fresh process on the
// test's data directory, so the claim time is read back from the saved profile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/DumpReader.h"
#include "support/LocalServer.h"
#include "support/RunGame.h"
#include "support/TempDir.h"

namespace {

constexpr const char* kUnreachable = "http://127.0.0.1:1";
constexpr long kNow = 1700000000;

class TitleRunTest : public ::testing::Test {
protected:
    test::RunResult play(const std::string& script, const std::string& timeServer) {
        test::writeFile(out.file("script.txt"), script);
        return test::runGame({"--headless", "--script", out.file("script.txt"), "--window", "64x96", "--data-dir",
                              data.path(), "--out-dir", out.path(), "--seed", "1", "--odds-server", kUnreachable,
                              "--stats-server", kUnreachable, "--time-server", timeServer});
    }
    test::DumpReader dump(const std::string& name) const {
        return test::DumpReader(test::readFile(out.file(name + ".json")));
    }
    // The launch runs the title screen, its worker on the frames headless, as the free-gold timer is.
    bool onTitle(const test::DumpReader& first) const { return first.str({"screen"}) == "title"; }

    test::TempDir data, out;
};

TEST_F(TitleRunTest, FirstLaunchCountsDownThenALaterClaimPaysOnceAndRestartsTheCount) {
    test::LocalServer server;
    ASSERT_GT(server.port(), 0);
    server.answer(std::to_string(kNow));
    test::RunResult first = play("wait 0.5\nanswers\nwait 0.3\ndump first.json\nwait 3\ndump counted.json\n", server.url());
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const test::DumpReader start = dump("first");
    ASSERT_FALSE(start.str({"screen"}).empty()) << first.output;
    ASSERT_TRUE(onTitle(start)) << first.output;
    EXPECT_EQ(start.str({"title", "recovery"}), "counting");
    EXPECT_EQ(start.str({"title", "countdown"}), "08:00:00");
    EXPECT_EQ(start.num({"profile", "moneyTime"}), kNow);
    const test::DumpReader counted = dump("counted");
    EXPECT_EQ(counted.str({"title", "recovery"}), "counting");
    EXPECT_LT(counted.num({"title", "remaining"}), 28800);
    EXPECT_GT(counted.num({"title", "remaining"}), 28790);

    // Nine hours later: Claim at once; two quick presses pay 30 gold once and restart at eight hours.
    server.answer(std::to_string(kNow + 9 * 3600));
    test::RunResult second =
        play("wait 0.5\nanswers\nwait 0.3\ndump claim.json\npress claim\npress claim\nanswers\nwait 1\ndump claimed.json\n",
             server.url());
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const test::DumpReader claim = dump("claim"), claimed = dump("claimed");
    EXPECT_EQ(claim.str({"title", "recovery"}), "claim");
    EXPECT_EQ(claimed.str({"title", "recovery"}), "counting");
    EXPECT_EQ(claimed.str({"title", "countdown"}), "08:00:00");
    EXPECT_EQ(claimed.num({"profile", "gold"}), claim.num({"profile", "gold"}) + 30);
    EXPECT_EQ(claimed.num({"profile", "moneyTime"}), kNow + 9 * 3600);
    size_t claims = 0;
    for (const auto& r : server.received())
        if (r.target == "/PayServer/TimeServlet") ++claims;
    EXPECT_EQ(claims, 3u);  // the two launches' time requests and one claim
}

TEST_F(TitleRunTest, WithoutTheTimeServerTheOfflinePanelStays) {
    test::RunResult run = play("wait 2\ndump offline.json\n", kUnreachable);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const test::DumpReader offline = dump("offline");
    ASSERT_FALSE(offline.str({"screen"}).empty()) << run.output;
    ASSERT_TRUE(onTitle(offline));
    EXPECT_EQ(offline.str({"title", "recovery"}), "offline");
    EXPECT_EQ(offline.num({"profile", "moneyTime"}), 0);
}

}  // namespace
