// Start-up: how long a new process takes to show its first frame, the game against a bare SDL program, headless and in a window.
// Each iteration starts the program afresh and times it from the spawn to its "first frame shown"
// line on standard output (the game prints it under --frames; sdl_sprites always does), so the
// loading of libraries, the launch and the first frame count, and the exit does not. The game's
// first shot is timed to the end of the process, since writing the picture is part of it.
// The window runs need a display (or SDL_VIDEODRIVER); without one they are skipped.
// The game uses one data directory for all its runs: after the first, a returning player's start.
// MIREFIN_BINARY and SDL_SPRITES_BINARY in the environment replace the programs of this build
// (to compare another build of the game).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Scratch files for every run of this program: scripts, the data directory and shots.
class Scratch {
public:
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "mirefin-startup-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_dir = pattern + "/";
        std::ofstream(m_dir + "frames.txt") << "wait 1\n";
        std::ofstream(m_dir + "shot.txt") << "shot first\n";
        std::filesystem::create_directory(m_dir + "data");
    }
    ~Scratch() {
        std::error_code ignored;
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ignored);
    }
    std::string path(const std::string& name) const { return m_dir + name; }

private:
    std::string m_dir;
};

const Scratch& scratch() {
    static Scratch s;
    return s;
}

bool haveDisplay() {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* s = std::getenv(v); s && *s) return true;
    return false;
}

// Starts the program with its standard output on a pipe and its error output thrown away; returns
// the seconds until a line starting with `marker` arrives (or, with an empty marker, until it
// exits), then waits for it to end. -1 when it could not start, never printed the marker or failed.
double timeRun(std::vector<std::string> args, const std::string& marker) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return -1;
    }
    double seconds = -1;
    std::string seen;
    char buffer[4096];
    for (ssize_t n; !marker.empty() && (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        seen.append(buffer, size_t(n));
        const size_t at = seen.find(marker);
        if (at != std::string::npos && (at == 0 || seen[at - 1] == '\n')) {
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            break;
        }
    }
    while (read(out[0], buffer, sizeof buffer) > 0) {
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (marker.empty()) seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return seconds;
}

void timeRuns(benchmark::State& state, const std::vector<std::string>& args, const std::string& marker, bool window) {
    if (window && !haveDisplay()) {
        state.SkipWithError("no display: set DISPLAY (e.g. under xvfb-run) or SDL_VIDEODRIVER");
        return;
    }
    for (auto _ : state) {
        const double seconds = timeRun(args, marker);
        if (seconds < 0) {
            state.SkipWithError(("the run failed: " + args[0]).c_str());
            return;
        }
        state.SetIterationTime(seconds);
    }
}

const std::string kShown = "first frame shown";

std::string program(const char* variable, const char* built) {
    const char* given = std::getenv(variable);
    return given && *given ? given : built;
}
const std::string kGame = program("MIREFIN_BINARY", MIREFIN_BINARY);
const std::string kBareSdl = program("SDL_SPRITES_BINARY", SDL_SPRITES_BINARY);

void BM_GameFirstFrameHeadless(benchmark::State& state) {
    timeRuns(state,
             {kGame, "--headless", "--script", scratch().path("frames.txt"), "--frames", "1", "--data-dir",
              scratch().path("data")},
             kShown, false);
}

void BM_GameFirstShotHeadless(benchmark::State& state) {
    timeRuns(state,
             {kGame, "--headless", "--script", scratch().path("shot.txt"), "--data-dir", scratch().path("data"),
              "--out-dir", scratch().path("")},
             "", false);
}

void BM_GameFirstFrameWindow(benchmark::State& state) {
    timeRuns(state, {kGame, "--frames", "1", "--data-dir", scratch().path("data")}, kShown, true);
}

// The bare program: SDL started, a 640 × 960 target (the game's default size) cleared and presented.
void BM_BareSdlFirstFrameHeadless(benchmark::State& state) {
    timeRuns(state, {kBareSdl, "--headless", "--sprites", "0", "--frames", "1", "--window", "640x960"}, kShown,
             false);
}

void BM_BareSdlFirstFrameWindow(benchmark::State& state) {
    timeRuns(state, {kBareSdl, "--sprites", "0", "--frames", "1", "--window", "640x960"}, kShown, true);
}

BENCHMARK(BM_GameFirstFrameHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_GameFirstShotHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_BareSdlFirstFrameHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_GameFirstFrameWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_BareSdlFirstFrameWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
