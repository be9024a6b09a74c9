// The binary's measuring runs: the demo's sprite field (--demo-sprites) and ending after a number of frames (--frames).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "support/RunGame.h"
#include "support/TempDir.h"

namespace {

// Starts the game binary as a child process and judges it from outside, by its exit code, printed
// output and the files it leaves. The fixture's play() writes a script into a temporary folder,
// adds headless flags to the caller's and returns the result. framesCounted() then picks the frame
// count out of the printed summary. The window test calls runGame() itself and sets the
// environment first, because the child inherits it.
bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

class MeasuringRunTest : public ::testing::Test {
protected:
    // The binary with the flags, headless on a script in the test's folder; nothing reaches a real server.
    test::RunResult play(const std::string& script, std::vector<std::string> flags) {
        // The script has to be on disk before the child starts, as only its path is passed on.
        test::writeFile(dir.file("script.txt"), script);
        for (const char* f : {"--headless", "--script"}) flags.push_back(f);
        flags.push_back(dir.file("script.txt"));
        for (const std::string& f : {std::string("--out-dir"), dir.path(), std::string("--data-dir"), dir.path(),
                                     std::string("--odds-server"), std::string("http://127.0.0.1:1"),
                                     std::string("--time-server"), std::string("http://127.0.0.1:1"),
                                     std::string("--stats-server"), std::string("http://127.0.0.1:1")})
            flags.push_back(f);
        return test::runGame(flags);
    }
    test::TempDir dir;
};

// Gives -1 when no summary line matches, so a lower bound on the result also fails when the line
// is missing. The sprite count goes into the pattern as it stands, so pass plain digits.
long framesCounted(const std::string& output, const std::string& sprites) {
    std::smatch m;
    const std::regex line("sprite field: " + sprites + " sprites, ([0-9]+) frames, [0-9.]+ frames per second");
    return std::regex_search(output, m, line) ? std::stol(m[1]) : -1;
}

TEST_F(MeasuringRunTest, TheSpriteFieldShowsItsSpritesOverTheWholeWindowAndCountsItsFrames) {
    test::RunResult r = play("wait 0.25\nshot field\n", {"--demo-sprites", "40", "--window", "200x150"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_GE(framesCounted(r.output, "40"), 10) << r.output;
    const std::string file = test::readFile(dir.file("field.png"));
    eng::Image shot;
    std::string error;
    ASSERT_TRUE(eng::decodeImage(std::vector<unsigned char>(file.begin(), file.end()), shot, error)) << error;
    // Asserted, not just expected: the split at x 100 and y 75 below holds only for this size.
    ASSERT_EQ(shot.width, 200);
    ASSERT_EQ(shot.height, 150);
    // Sprites in every quarter of the window (one point a pixel), blended softly over black.
    std::set<int> quarters, reds;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const uint8_t* p = shot.pixel(x, y);
            if (p[0] == 0) continue;
            // Numbers the quarters 0 to 3, right adding 1 and lower adding 2: pixel (150, 100)
            // gives 1 + 2 = 3.
            quarters.insert((x < 100 ? 0 : 1) + (y < 75 ? 0 : 2));
            reds.insert(p[0]);
        }
    EXPECT_EQ(quarters.size(), 4u);
    // Hard-edged sprites in a few flat colours would leave few red levels; soft edges and overlaps
    // give many.
    EXPECT_GE(reds.size(), 32u);
}

TEST_F(MeasuringRunTest, FramesEndsTheRunOnceThatManyHaveBeenShownSayingWhenTheFirstWas) {
    // The script alone would last ten seconds and then write late.png, so a missing file shows
    // that the frame limit ended the run first.
    test::RunResult r = play("wait 10\nshot late\n", {"--frames", "3", "--window", "32x48"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(std::regex_search(r.output, std::regex("(^|\n)first frame shown [0-9.]+ ms after main\\(\\) began\n")))
        << r.output;
    EXPECT_FALSE(std::filesystem::exists(dir.file("late.png"))) << "the script ran on past its third frame";
}

TEST_F(MeasuringRunTest, TheSpriteFieldRunsInAWindowUntilItsFramesAreDone) {
    // SDL's dummy video driver gives a window without a display; the field then runs uncapped.
    const std::string before = getenv("MIREFIN_BACKEND") ? getenv("MIREFIN_BACKEND") : "";
    setenv("MIREFIN_BACKEND", "window", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Not through play(), which would add --headless and a script.
    test::RunResult r = test::runGame({"--demo-sprites", "20", "--frames", "30", "--window", "160x120", "--data-dir",
                                       dir.path()});
    // Put back before the first ASSERT, since a failing ASSERT leaves the test at once.
    setenv("MIREFIN_BACKEND", before.c_str(), 1);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(has(r.output, "first frame shown")) << r.output;
    EXPECT_GE(framesCounted(r.output, "20"), 29) << r.output;
}

TEST_F(MeasuringRunTest, CountsOutsideTheirRangeAreRefusedNamingTheFlag) {
    const std::vector<std::vector<std::string>> cases = {
        {"--demo-sprites", "0"},  {"--demo-sprites", "-3"}, {"--demo-sprites", "many"},
        {"--demo-sprites", "100001"}, {"--frames", "0"},     {"--frames", "1.5"},
    };
    for (const auto& flags : cases) {
        // play() takes its flags by value, so flags[0] and flags[1] still name the case in the
        // messages below.
        test::RunResult r = play("wait 0\n", flags);
        EXPECT_EQ(r.exitCode, 2) << flags[0] << " " << flags[1] << ": " << r.output;
        EXPECT_TRUE(has(r.output, "bad value for " + flags[0] + ": expected a whole number from 1 to")) << r.output;
    }
}

}  // namespace
