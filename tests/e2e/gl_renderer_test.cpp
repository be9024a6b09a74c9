// The GL renderer held against the software one: the same scripted plays of the game binary drawn by
// each (the GL one on a context without a display), shot at the same frames, compared pixel by pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Data/UserInfo.h"
#include "engine/platform/FileUtils.h"
#include "support/DumpReader.h"
#include "support/RunGame.h"
#include "support/ShotImage.h"
#include "support/TempDir.h"

namespace {

constexpr const char* kUnreachable = "http://127.0.0.1:1";
constexpr int kWidth = 640, kHeight = 960;

// How two frames differ: pixels with a channel more than 2 apart, and the largest difference.
struct Difference {
    size_t over = 0;
    int largest = 0;
};

Difference compare(const eng::Image& a, const eng::Image& b) {
    Difference d;
    if (a.rgba.size() != b.rgba.size()) return {a.rgba.size() / 4, 255};
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int most = 0;
        for (size_t c = 0; c < 4; ++c) most = std::max(most, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
        d.largest = std::max(d.largest, most);
        if (most > 2) ++d.over;
    }
    return d;
}

// Five coins, the grab and ten pats on the idle machine; the win screen follows 9 s after the grab.
std::string play(const char* grabbingShot = nullptr) {
    std::ostringstream s;
    for (int i = 0; i < 5; ++i) s << "press coin\nwait 0.2\n";
    s << "press grab\nwait 0.5\n";
    if (grabbingShot) s << "shot " << grabbingShot << "\ndump " << grabbingShot << ".json\n";
    for (int i = 0; i < 10; ++i) s << "press pat\nwait 0.1\n";
    return s.str();
}

struct ScriptedRun {
    std::string name;
    std::string script;
    int seed = 1;
    int plays = 0;  // plays already behind the player
    // Each shot, and the share of its pixels that may be more than 2 apart: where sprites are scaled or
    // turned, SDL's software sampler and GL's place their samples differently (GL's bilinear at texel
    // centres; SDL's stretch on its own grid, its turned quads nearest), so their edges and fine detail
    // differ while the rest agrees.
    // Named by the screen each shows, which the dump beside it must name.
    std::vector<std::pair<std::string, double>> shots;
};

class GlRendererTest : public ::testing::Test {
protected:
    // The run drawn by the renderer named (empty: the software default); its shots land in `out`.
    void draw(const ScriptedRun& run, const char* renderer, const std::string& out) {
        test::TempDir data;
        if (run.plays > 0) {
            eng::FileUtils::getInstance()->setWritablePath(data.path());
            ASSERT_TRUE(UserInfo::SetFileNameFullPath((data.path() + "data1").c_str()));
            UserInfo profile;
            profile.SetMoney(200);
            profile.SetPlayCount(run.plays);
            ASSERT_TRUE(profile.Save());
        }
        test::writeFile(dir.file(run.name + ".txt"), run.script);
        if (renderer)
            setenv("MIREFIN_RENDERER", renderer, 1);
        else
            unsetenv("MIREFIN_RENDERER");
        test::RunResult r = test::runGame({"--headless", "--script", dir.file(run.name + ".txt"), "--data-dir",
                                           data.path(), "--out-dir", out, "--seed", std::to_string(run.seed),
                                           "--odds-server", kUnreachable, "--time-server", kUnreachable,
                                           "--stats-server", kUnreachable},
                                          120);
        unsetenv("MIREFIN_RENDERER");
        ASSERT_EQ(r.exitCode, 0) << r.output;
    }

    test::TempDir dir;
};

TEST_F(GlRendererTest, DrawsEveryKindOfScreenAsTheSoftwareRendererDoes) {
    const std::vector<ScriptedRun> runs = {
        // A first run: the title, the control-mode chooser, the guided play, its win screen, the book.
        {"first",
         "wait 0.5\nshot title\ndump title.json\npress start\nwait 0.5\npress pat\nwait 0.5\nshot machine\ndump machine.json\n" + play("grabbing") +
             "wait 7.5\nshot win\ndump win.json\nwait 6\npress book\nwait 0.5\nshot book\ndump book.json\npress back\n"
             "wait 0.2\npress back\nwait 0.5\nshot zones\ndump zones.json\n",
         3, 0, {{"title", 0.001}, {"machine", 0.015}, {"grabbing", 0.025}, {"win", 0.015}, {"book", 0.01},
                {"zones", 0.01}}},
        // Seed 1's fourth play catches the box: the chest, 2 s after the win screen closes.
        {"chest",
         "wait 0.2\npress start\nwait 0.2\npress pat\nwait 0.4\n" + play() + "wait 16\n" + play() + "wait 16\n" +
             play() + "wait 16\n" + play() + "wait 15.5\nshot chest\ndump chest.json\n",
         1, 0, {{"chest", 0.035}}},
        // The thirteenth play's win opens whack-the-loach.
        {"whack", "wait 0.3\npress start\nwait 0.3\npress zone0\nwait 0.2\n" + play() + "wait 16\nshot whack\ndump whack.json\n", 1,
         12, {{"whack", 0.001}}},
    };
    for (const ScriptedRun& run : runs) {
        const std::string software = dir.path() + run.name + "-sw", gl = dir.path() + run.name + "-gl";
        draw(run, nullptr, software);
        draw(run, "gl", gl);
        for (const auto& [shot, share] : run.shots) {
            const eng::Image a = test::shotImage(software + "/" + shot + ".png", kWidth, kHeight);
            const eng::Image b = test::shotImage(gl + "/" + shot + ".png", kWidth, kHeight);
            const Difference d = compare(a, b);
            const std::string screen = shot == "grabbing" ? "machine" : shot;
            EXPECT_EQ(test::DumpReader(test::readFile(gl + "/" + shot + ".json")).str({"screen"}), screen);
            EXPECT_LE(double(d.over), share * kWidth * kHeight)
                << shot << ": " << d.over << " pixels more than 2 apart (the largest " << d.largest << ")";
        }
    }
}

}  // namespace
