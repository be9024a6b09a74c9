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
