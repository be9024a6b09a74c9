// The game in a window (SDL's dummy video driver): a quiet terminal unless --verbose, and the window's
// place and size remembered between runs when they fit the screen.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "support/RunGame.h"
#include "support/TempDir.h"

namespace {

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("MIREFIN_BACKEND", "window", 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    void TearDown() override { setenv("MIREFIN_BACKEND", "headless", 1); }
    test::RunResult run(std::vector<std::string> flags) {
        for (const std::string& f : {std::string("--frames"), std::string("3"), std::string("--data-dir"), data.path(),
                                     std::string("--odds-server"), std::string("http://127.0.0.1:1"),
                                     std::string("--time-server"), std::string("http://127.0.0.1:1"),
                                     std::string("--stats-server"), std::string("http://127.0.0.1:1")})
            flags.push_back(f);
        return test::runGame(flags);
    }
    std::string placementFile() const { return data.file("window.txt"); }
    test::TempDir data;
};

TEST_F(GameWindowTest, TheTerminalStaysQuietUnlessVerbose) {
    const test::RunResult quiet = run({});
    ASSERT_EQ(quiet.exitCode, 0) << quiet.output;
    // --frames says when the first frame showed; the log (the window, the requests) says nothing here.
    EXPECT_TRUE(has(quiet.output, "first frame shown")) << quiet.output;
    EXPECT_FALSE(has(quiet.output, "renderer")) << quiet.output;
    EXPECT_FALSE(has(quiet.output, "response failed")) << quiet.output;

    const test::RunResult verbose = run({"--verbose"});
    ASSERT_EQ(verbose.exitCode, 0) << verbose.output;
    EXPECT_TRUE(has(verbose.output, "window 640x960, renderer")) << verbose.output;
}

TEST_F(GameWindowTest, ThePlaceAndSizeComeBackWhenTheyFitTheScreen) {
    ASSERT_EQ(run({}).exitCode, 0);
    const std::string first = test::readFile(placementFile());
    EXPECT_TRUE(has(first, "# mirefin window 1\n")) << first;
    EXPECT_TRUE(has(first, " 640 960\n")) << first;

    // The dummy display is 1024 x 768: this one fits and comes back, and is saved again as it was.
    test::writeFile(placementFile(), "# mirefin window 1\n100 50 320 480\n");
    test::RunResult again = run({"--verbose"});
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_TRUE(has(again.output, "window 320x480")) << again.output;
    EXPECT_EQ(test::readFile(placementFile()), "# mirefin window 1\n100 50 320 480\n");

    // Off every screen, or not a placement at all: the default size, and the file replaced.
    for (const char* text : {"# mirefin window 1\n-5000 50 320 480\n", "garbage"}) {
        test::writeFile(placementFile(), text);
        again = run({"--verbose"});
        ASSERT_EQ(again.exitCode, 0) << again.output;
        EXPECT_TRUE(has(again.output, "window 640x960")) << text << again.output;
        EXPECT_TRUE(has(test::readFile(placementFile()), " 640 960\n")) << text;
    }

    // A size from the command line is a one-off: the remembered one stays.
    test::writeFile(placementFile(), "# mirefin window 1\n100 50 320 480\n");
    again = run({"--verbose", "--window", "200x300"});
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_TRUE(has(again.output, "window 200x300")) << again.output;
    EXPECT_EQ(test::readFile(placementFile()), "# mirefin window 1\n100 50 320 480\n");
}

}  // namespace
