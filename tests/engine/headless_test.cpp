// The headless runner: scripts checked before they play, and the binary's scripted runs and shots.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <fcntl.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/backend/FrameRateTitle.h"
#include "engine/backend/Runner.h"
#include "engine/backend/headless/ScriptPlayer.h"
#include "engine/platform/Application.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/Utf8.h"
#include "support/Pictures.h"
#include "support/ScopedApp.h"
#include "support/TempDir.h"

namespace eng {
namespace {

using test::near;
using test::pixelAt;
using test::TempDir;

TEST(ScriptPlayerTest, ReadsCommandsSkippingCommentsAndBlankLines) {
    ScriptPlayer player;
    std::string error;
    ASSERT_TRUE(player.load("# a comment\n\n  wait 0.5\r\ntap 10 20\ntouch  move 1.5  -2\n\t# indented comment\n"
                            "accel 0.81 -1 +1e-3\nshot name\nkey back\n",
                            error))
        << error;
    const auto& lines = player.lines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].number, 3);
    EXPECT_EQ(lines[0].command, "wait");
    EXPECT_EQ(lines[2].args, (std::vector<std::string>{"move", "1.5", "-2"}));
    EXPECT_EQ(lines[2].rest, "move 1.5  -2");
    EXPECT_EQ(lines[5].number, 9);
}

TEST(ScriptPlayerTest, RefusesABadLineBeforeAnythingPlays) {
    struct Case {
        std::string script;
        const char* message;
    };
    const Case cases[] = {
        {"wait 1\njump 3\n", "line 2: unknown command 'jump'"},
        {"tap 10\n", "line 1: usage: tap X Y"},
        {"wait\n", "line 1: usage: wait SECONDS"},
        {"shot a b\n", "line 1: usage: shot NAME"},
        {"\n\ntap ten 20\n", "line 3: 'ten' is not a number"},
        {"touch press 1 2\n", "line 1: 'press' is not one of the choices"},
        {"touch down 1 nan\n", "line 1: 'nan' is not a number"},
        {"key home\n", "line 1: 'home' is not one of the choices"},
        {"accel 1 2 3e999\n", "line 1: '3e999' is not a number"},
        {"wait 1s\n", "line 1: '1s' is not a number"},
        // Ranges and forms are checked at load too, not when the line is reached.
        {"wait 1\nwait 1e9\n", "line 2: SECONDS must be a number from 0 to 86400"},
        {"wait -0.5\n", "line 1: SECONDS must be a number from 0 to 86400"},
        {"shot a/b\n", "line 1: output names are plain file names"},
        {"shot " + std::string(300, 'n') + "\n", "line 1: output names are plain file names"},
        {"tap 1e300 0\n", "line 1: X and Y must be numbers from -10000 to 10000"},
        {"touch move 0 -1e39\n", "line 1: X and Y must be numbers from -10000 to 10000"},
        {"accel 0 0 1000\n", "line 1: X, Y and Z must be numbers from -100 to 100"},
        // Bytes that are no text refuse the script: a control byte, a byte that is not UTF-8.
        {"wait 0\ntap 1\x01 2\n", "line 2: not text: byte \\x01 at column 6"},
        {"type caf\xe9\n", "line 1: not text: byte \\xE9 at column 9"},
    };
    for (const Case& c : cases) {
        ScriptPlayer player;
        std::string error;
        EXPECT_FALSE(player.load(c.script, error)) << c.script;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.script << " -> " << error;
        EXPECT_TRUE(player.lines().empty());
    }
}

// Errors go to a terminal: what they quote of the script is escaped where it is no text, and short.
TEST(ScriptPlayerTest, ErrorsQuoteTheScriptEscapedAndShort) {
    const std::string fish = "\xe9\xb1\xbc";  // a three-byte character
    const std::string scripts[] = {
        std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),  // a picture given as the script
        std::string(100000, 'a') + "\n",
        "tap " + std::string(100000, '1') + " 2\n",
        [&] { std::string s; for (int i = 0; i < 1000; ++i) s += fish; return s + "\n"; }(),
    };
    for (const std::string& script : scripts) {
        ScriptPlayer player;
        std::string error;
        ASSERT_FALSE(player.load(script, error));
        EXPECT_LT(error.size(), 200u) << error.substr(0, 300);
        EXPECT_TRUE(std::none_of(error.begin(), error.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
            << "a control byte in: " << error.substr(0, 300);
        EXPECT_EQ(encodeUtf8(decodeUtf8(error)), error) << "not UTF-8: " << error.substr(0, 300);
    }
    ScriptPlayer player;
    std::string error;
    ASSERT_FALSE(player.load(scripts[0], error));
    EXPECT_NE(error.find("\\x89"), std::string::npos) << error;
}

TEST(ScriptPlayerTest, OtherFacilitiesAddCommandsThatTakeFreeText) {
    std::string typed;
    ScriptCommands::instance().add(
        "say", 1, -1, "say TEXT",
        [&typed](ScriptContext&, const ScriptLine& line, std::string&) {
            typed = line.rest;
            return true;
        });
    ScriptPlayer player;
    std::string error;
    ASSERT_TRUE(player.load("say  hello,   world  \n", error)) << error;
    EXPECT_EQ(player.lines()[0].rest, "hello,   world");
    EXPECT_FALSE(player.load("say\n", error));
    EXPECT_NE(ScriptCommands::instance().find("wait"), nullptr);
}

TEST(RunnerTest, TheFrameRateShowsInTheTitleEveryHalfSecondWhileOnAndGoesWhenOff) {
    FrameRateTitle title("Game");
    struct Step {
        bool display;
        double dt;
        std::optional<std::string> shown;
    };
    const Step steps[] = {
        {false, 0.3, std::nullopt},
        {true, 0.3, std::nullopt},
        {true, 0.3, "Game  60.0 fps  3 draw calls"},
        {true, 0.3, std::nullopt},
        {false, 0.1, "Game"},
        {false, 0.6, std::nullopt},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i)
        EXPECT_EQ(title.frame(steps[i].display, steps[i].dt, 60, 3), steps[i].shown) << "step " << i;
}

TEST(RunnerTest, TheBackendIsChosenByFlagOrEnvironment) {
    struct Case {
        bool flag;
        const char* env;
        bool ok;
        BackendKind kind;
    };
    const Case cases[] = {
        {true, nullptr, true, BackendKind::Headless},     {true, "window", true, BackendKind::Headless},
        {false, "headless", true, BackendKind::Headless}, {false, nullptr, true, BackendKind::Window},
        {false, "", true, BackendKind::Window},           {false, "sdl", true, BackendKind::Window},
        {false, "gpu", false, BackendKind::Window},
    };
    for (const Case& c : cases) {
        BackendKind kind = BackendKind::Window;
        std::string error;
        EXPECT_EQ(chooseBackend(c.flag, c.env, kind, error), c.ok) << (c.env ? c.env : "(unset)");
        if (c.ok) EXPECT_EQ(kind, c.kind);
        else EXPECT_NE(error.find("gpu"), std::string::npos);
    }
}

// The runner installs the host's description before its flags: the help, the environment it
// reads and its messages name that program, not another.
TEST(RunnerTest, TheHostsDescriptionNamesTheFlagsTheVariablesAndTheMessages) {
    test::ScopedApp restore(AppDescription::current());
    RunnerSettings settings;
    settings.app = test::otherApp();
    Runner runner(settings);
    EXPECT_EQ(AppDescription::current().environmentPrefix, "KITE");
    const char* help[] = {"kite", "--help"};
    testing::internal::CaptureStdout();
    EXPECT_EQ(runner.run(2, help), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("$XDG_DATA_HOME/kite-data/"), std::string::npos);

    setenv("KITE_BACKEND", "gpu", 1);
    Runner again(settings);
    const char* plain[] = {"kite"};
    testing::internal::CaptureStderr();
    EXPECT_EQ(again.run(1, plain), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("KITE_BACKEND must be"), std::string::npos);
    unsetenv("KITE_BACKEND");
}

TEST(RunnerTest, AWindowNeedsADisplayUnlessAnInvisibleDriverWasAskedFor) {
    struct Case {
        const char* chosen;
        const char* requested;
        bool ok;
    };
    const Case cases[] = {
        {"x11", nullptr, true},         {"wayland", "", true},      {"offscreen", nullptr, false},
        {"dummy", "", false},           {"dummy", "dummy", true},   {"offscreen", "offscreen", true},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(eng::windowCanShow(c.chosen, c.requested, error), c.ok) << c.chosen;
        if (!c.ok) {
            EXPECT_NE(error.find("no display"), std::string::npos) << error;
        }
    }
}

// ---- the binary, playing the demo scene ----

struct RunResult {
    int status = -1;
    std::string err;
};

// Runs the engine's demo binary headless with the script file; shots land in the folder.
RunResult runScriptFile(const TempDir& dir, const std::string& scriptPath, const std::string& extra = "") {
    const std::string cmd = std::string("'") + ENGINE_DEMO_BINARY + "' --headless --script '" + scriptPath +
                            "' --out-dir '" + dir.path() + "' --data-dir '" + dir.path() + "' " + extra + " 2>'" +
                            dir.file("stderr.txt") + "'";
    RunResult r;
    int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.err = test::readFile(dir.file("stderr.txt"));
    return r;
}

// The same with the script's text, written into the folder first.
RunResult runScript(const TempDir& dir, const std::string& script, const std::string& extra = "") {
    test::writeFile(dir.file("script.txt"), script);
    return runScriptFile(dir, dir.file("script.txt"), extra);
}

Image readPng(const std::string& path) {
    const std::string file = test::readFile(path);
    const std::vector<unsigned char> bytes(file.begin(), file.end());
    Image img;
    std::string error;
    decodeImage(bytes, img, error);
    return img;
}

// Demo colours (see host/desktop/DemoApp.cpp): the pond, the first button, the dot, the star.
const Color4B kPond(20, 70, 90, 255), kPondTinted(70, 40, 90, 255), kButton(60, 110, 220, 255),
    kDot(255, 120, 160, 255), kStar(255, 230, 60, 255);

TEST(HeadlessRunTest, ShotsShowTheSceneAtTheExpectedPixels) {
    TempDir dir;
    RunResult r = runScript(dir, "wait 0.1\nshot first\ntouch down 200 200\nwait 0.1\nshot touching.png\n"
                           "touch up 200 200\ntap 100 440\nwait 0.1\nshot tinted\n");
    ASSERT_EQ(r.status, 0) << r.err;
    Image first = readPng(dir.file("first.png"));
    ASSERT_EQ(first.width, 640);  // twice the 320 × 480 design
    ASSERT_EQ(first.height, 960);
    EXPECT_EQ(pixelAt(first, 2, 2), kPond);
    EXPECT_EQ(pixelAt(first, 200, 80), kButton);  // the menu's first item at (100, 440) points
    EXPECT_EQ(pixelAt(first, 400, 560), kPond);
    // The layer's own touch handler put its dot under the finger at (200, 200) points.
    Image touching = readPng(dir.file("touching.png"));
    EXPECT_TRUE(near(pixelAt(touching, 400, 560), kDot)) << r.err;
    // Tapping the first menu item changed the pond's colour.
    Image tinted = readPng(dir.file("tinted.png"));
    EXPECT_EQ(pixelAt(tinted, 2, 2), kPondTinted);
}

TEST(HeadlessRunTest, TheSameScriptGivesTheSameFrames) {
    const std::string script = "wait 0.37\ntap 240 440\nwait 0.55\naccel 1.5 -0.5 -1\nwait 1.01\nshot a\n";
    TempDir one, two;
    ASSERT_EQ(runScript(one, script, "--seed 7").status, 0);
    ASSERT_EQ(runScript(two, script, "--seed 7").status, 0);
    Image a = readPng(one.file("a.png")), b = readPng(two.file("a.png"));
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a.rgba == b.rgba);
    // And time really moved the scene: a later frame differs.
    TempDir three;
    ASSERT_EQ(runScript(three, script + "wait 0.5\nshot a\n").status, 0);
    EXPECT_FALSE(readPng(three.file("a.png")).rgba == a.rgba);
}

TEST(HeadlessRunTest, AccelerometerSamplesAndTheBackKeyReachTheScene) {
    TempDir dir;
    // The star (160, 297.6 points) moves 8 points per g of each sample.
    RunResult r = runScript(dir, "wait 0.05\nshot before\naccel 2 0 -1\naccel 2 0 -1\naccel 2 0 -1\nwait 0.05\nshot after\n"
                           "key back\nwait 1\nshot never\n");
    ASSERT_EQ(r.status, 0) << r.err;
    Image before = readPng(dir.file("before.png")), after = readPng(dir.file("after.png"));
    EXPECT_EQ(pixelAt(before, 320, 365), kStar);
    EXPECT_EQ(pixelAt(after, 416, 365), kStar);
    EXPECT_NE(pixelAt(after, 320, 365), kStar);
    // The back key ended the demo: the script stopped there.
    EXPECT_FALSE(std::ifstream(dir.file("never.png")).good());
}

TEST(HeadlessRunTest, BackgroundStopsTheFramesUntilForeground) {
    TempDir dir;
    RunResult r = runScript(dir, "wait 0.2\nshot a\nbackground\nwait 1\nshot b\nforeground\nwait 0.2\nshot c\n");
    ASSERT_EQ(r.status, 0) << r.err;
    Image a = readPng(dir.file("a.png")), b = readPng(dir.file("b.png")), c = readPng(dir.file("c.png"));
    EXPECT_TRUE(a.rgba == b.rgba);
    EXPECT_FALSE(b.rgba == c.rgba);
}

TEST(HeadlessRunTest, AWindowOfAnotherShapeShowsTheWholeSceneCentredBetweenBars) {
    // 400 × 300 pixels: 0.625 pixels per point both ways, the scene at x 100 to 299.
    TempDir dir;
    RunResult r = runScript(dir, "wait 0.05\nshot wide\ntap 100 440\nwait 0.1\nshot tapped\n", "--window 400x300");
    ASSERT_EQ(r.status, 0) << r.err;
    Image wide = readPng(dir.file("wide.png"));
    ASSERT_EQ(wide.width, 400);
    ASSERT_EQ(wide.height, 300);
    const Color4B kBar(0, 0, 0, 255);
    EXPECT_EQ(pixelAt(wide, 0, 0), kBar);
    EXPECT_EQ(pixelAt(wide, 99, 299), kBar);
    EXPECT_EQ(pixelAt(wide, 300, 150), kBar);
    EXPECT_EQ(pixelAt(wide, 399, 299), kBar);
    EXPECT_EQ(pixelAt(wide, 101, 1), kPond);
    EXPECT_EQ(pixelAt(wide, 298, 298), kPond);
    EXPECT_EQ(pixelAt(wide, 162, 25), kButton);  // (100, 440) points
    // The tap reached the button through the same mapping.
    EXPECT_EQ(pixelAt(readPng(dir.file("tapped.png")), 101, 1), kPondTinted);
}

TEST(HeadlessRunTest, BadCommandLinesScriptsAndShotNamesFailClearly) {
    struct Case {
        const char* script;
        const char* extra;
        int status;
        const char* message;
    };
    // Every case's script starts with a shot: a script refused at load writes none.
    const Case cases[] = {
        {"shot first\nwait 1\nwiggle\n", "", 2, "line 3: unknown command 'wiggle'"},
        {"shot first\nshot ../escape\n", "", 2, "line 2: output names are plain file names"},
        {"shot first\nwait 1e9\n", "", 2, "line 2: SECONDS must be a number from 0 to 86400"},
        {"shot first\n", "--seed banana", 2, "--seed"},
        {"shot first\n", "--window 10x10", 2, "--window"},
        {"shot first\n", "stray", 2, "unexpected argument: stray"},
        {"shot first\n", "\"$(printf 'stray\\033[2J')\"", 2, "unexpected argument: stray\\x1B[2J"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        RunResult r = runScript(dir, c.script, c.extra);
        EXPECT_EQ(r.status, c.status) << c.script << c.extra << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(std::ifstream(dir.file("first.png")).good()) << c.script << c.extra;
    }
    TempDir dir;
    std::string cmd = std::string("'") + ENGINE_DEMO_BINARY + "' --headless 2>'" + dir.file("e") + "'";
    int raw = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(raw), 2);
    // A script without --headless still plays headless, even where a window is the default.
    test::writeFile(dir.file("s.txt"), "shot plain\n");
    cmd = "ENGINE_DEMO_BACKEND=window '" + std::string(ENGINE_DEMO_BINARY) + "' --script '" + dir.file("s.txt") +
          "' --out-dir '" + dir.path() + "' --data-dir '" + dir.path() + "' 2>'" + dir.file("e") + "'";
    raw = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(raw), 0);
    EXPECT_EQ(readPng(dir.file("plain.png")).width, 640);
}

// A script is read with a bound: a huge file, or one without end, is refused before it is read whole.
TEST(HeadlessRunTest, ScriptsOverTheSizeLimitOrUnreadableAreRefused) {
    TempDir dir;
    const std::string line = "wait 0\n";
    auto linesOf = [&line](std::size_t bytes) {
        std::string s;
        while (s.size() + line.size() <= bytes) s += line;
        return s + std::string(bytes - s.size(), '\n');
    };
    const std::string last = "shot last\n";
    test::writeFile(dir.file("limit.txt"), linesOf((1 << 20) - last.size()) + last);  // 1 MiB exactly
    test::writeFile(dir.file("over.txt"), linesOf((1 << 20) + 1));
    struct Case {
        std::string script;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {dir.file("over.txt"), 2, "more than 1 MiB"},
        {"/dev/zero", 2, "more than 1 MiB"},
        {dir.path(), 2, "is a directory"},
        {dir.file("missing.txt"), 2, "cannot read the script"},
    };
    for (const Case& c : cases) {
        RunResult r = runScriptFile(dir, c.script);
        EXPECT_EQ(r.status, c.status) << c.script << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << ": " << r.err;
    }
    // A script of exactly the limit plays to its end.
    RunResult r = runScriptFile(dir, dir.file("limit.txt"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::ifstream(dir.file("last.png")).good());
}

TEST(WindowRunTest, TheWindowLoopRunsTheDemoUntilAskedToQuit) {
    // SDL's dummy video driver gives a window with the software renderer; SDL turns SIGTERM
    // into a quit request, which ends the loop cleanly. A window run logs to the terminal only
    // when verbose.
    TempDir dir;
    const std::string err = dir.file("stderr.txt");
    const std::string dataDir = dir.path();
    std::vector<std::string> args = {ENGINE_DEMO_BINARY, "--data-dir", dataDir, "--window", "200x300", "--verbose"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envs = {"ENGINE_DEMO_BACKEND=window", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    std::vector<char*> envp;
    for (std::string& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, ENGINE_DEMO_BINARY, &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    auto logged = [&] { return test::readFile(err); };
    // Wait (at most a minute) until the window is up, then let a few frames run.
    for (int i = 0; i < 600 && logged().find("renderer") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_NE(logged().find("window 200x300"), std::string::npos) << logged();
    ASSERT_TRUE(WIFEXITED(status)) << logged();
    EXPECT_EQ(WEXITSTATUS(status), 0) << logged();
}

TEST(WindowRunTest, AnEndAskedForWhileTheLoopIsStoppedLeavesTheLoop) {
    // As a window closed while minimised: the frame loop is stopped when the end comes.
    // The run is forked so that a loop that never ends fails the test instead of hanging it.
    TempDir data;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        struct StopsThenEnds : Application {
            bool applicationDidFinishLaunching() override {
                Scene* scene = Scene::create();
                scene->scheduleOnce(
                    [](float) {
                        Application::dispatchBackground();
                        Director::getInstance()->end();
                    },
                    "minimise and close", 0.05f);
                Director::getInstance()->runWithScene(scene);
                return true;
            }
            void applicationDidEnterBackground() override {}
            void applicationWillEnterForeground() override {}
        } app;
        setenv(AppDescription().environmentVariable("BACKEND").c_str(), "window", 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const char* argv[] = {"app", "--window", "64x96", "--data-dir", data.path().c_str()};
        RunnerSettings settings;
        settings.needsPackage = false;  // the app draws nothing from a package
        Runner runner(settings);
        _exit(runner.run(5, argv));
    }
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 200 && (done = waitpid(pid, &status, WNOHANG)) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (done == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the window loop kept waiting after the end";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace eng
