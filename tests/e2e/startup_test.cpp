// The game binary started with bad directories or a bad script: a clear error before anything plays.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/RunGame.h"
#include "support/TempDir.h"

namespace {

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }
bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

class StartupTest : public ::testing::Test {
protected:
    // Plays the script with the directories given (each defaulting to a fresh one of the test's).
    test::RunResult play(const std::string& script, std::vector<std::string> extra = {}) {
        test::writeFile(tmp.file("script.txt"), script);
        std::vector<std::string> args = {"--headless", "--script", tmp.file("script.txt"), "--window", "32x48",
                                         "--odds-server", "http://127.0.0.1:1", "--time-server", "http://127.0.0.1:1",
                                         "--stats-server", "http://127.0.0.1:1"};
        auto given = [&extra](const std::string& flag) {
            for (const std::string& a : extra)
                if (a == flag) return true;
            return false;
        };
        if (!given("--data-dir")) extra.insert(extra.end(), {"--data-dir", tmp.file("data")});
        if (!given("--out-dir")) extra.insert(extra.end(), {"--out-dir", tmp.path()});
        args.insert(args.end(), extra.begin(), extra.end());
        return test::runGame(args);
    }
    test::TempDir tmp;
};

// The error is the whole output: one line, and the game never started (no settings file).
void expectOneLineError(const test::RunResult& r, const std::vector<std::string>& pieces) {
    EXPECT_EQ(r.exitCode, 1) << r.output;
    ASSERT_FALSE(r.output.empty());
    EXPECT_EQ(r.output.find('\n'), r.output.size() - 1) << r.output;
    for (const std::string& piece : pieces) EXPECT_TRUE(has(r.output, piece)) << piece << " in: " << r.output;
}

TEST_F(StartupTest, NoPackageIsAnErrorNamingTheDirectory) {
    test::writeFile(tmp.file("plain-file"), "x");
    ::mkdir(tmp.file("empty").c_str(), 0755);
    for (const std::string& dir : {tmp.file("missing"), tmp.file("empty"), tmp.file("plain-file")}) {
        test::RunResult r = play("wait 0\n", {"--package-dir", dir});
        expectOneLineError(r, {"no application package", dir});
        EXPECT_FALSE(exists(tmp.file("data/UserDefault.txt"))) << dir;
    }
}

TEST_F(StartupTest, ADataDirectoryThatCannotBeWrittenIsAnError) {
    test::writeFile(tmp.file("plain-file"), "x");
    // A file in the directory's place, or in a parent's; /proc/self refuses new files even to root.
    for (const std::string& dir : {tmp.file("plain-file"), tmp.file("plain-file/data"), std::string("/proc/self")}) {
        test::RunResult r = play("wait 0\n", {"--data-dir", dir});
        expectOneLineError(r, {"progress could not be saved", dir});
    }
}

TEST_F(StartupTest, AReadOnlyDataDirectoryIsAnError) {
    const std::string dir = tmp.file("read-only");
    ASSERT_EQ(::mkdir(dir.c_str(), 0555), 0);
    // Root writes where the mode says no: then there is nothing to show.
    if (::access(dir.c_str(), W_OK) == 0) GTEST_SKIP() << "the mode does not stop this user";
    expectOneLineError(play("wait 0\n", {"--data-dir", dir}), {"progress could not be saved", dir});
}

TEST_F(StartupTest, TheOutputDirectoryIsMadeOrRefusedBeforeTheScriptPlays) {
    test::RunResult made = play("wait 0\nshot first\n", {"--out-dir", tmp.file("out/nested")});
    EXPECT_EQ(made.exitCode, 0) << made.output;
    EXPECT_TRUE(exists(tmp.file("out/nested/first.png")));

    test::writeFile(tmp.file("plain-file"), "x");
    test::RunResult refused = play("wait 0\n", {"--out-dir", tmp.file("plain-file"), "--data-dir", tmp.file("data2")});
    expectOneLineError(refused, {"output directory", tmp.file("plain-file")});
    EXPECT_FALSE(exists(tmp.file("data2/UserDefault.txt")));
}

// The game's own command is checked at load as the engine's are: a bad name late in the script
// refuses it before the first dump is written.
TEST_F(StartupTest, ABadDumpNameRefusesTheScriptBeforeAnyDump) {
    test::RunResult r = play("dump first.json\nwait 0.1\ndump ../second.json\n");
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_TRUE(has(r.output, "line 3: output names are plain file names")) << r.output;
    EXPECT_FALSE(exists(tmp.file("first.json")));
    EXPECT_FALSE(exists(tmp.file("data/UserDefault.txt")));
}

}  // namespace
