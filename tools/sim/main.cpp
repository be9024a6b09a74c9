// mirefin-sim: reads the tables and the run's options, plays the players and reports.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Args.h"
#include "Package.h"
#include "Plot.h"
#include "Table.h"
#include "sim/OddsInput.h"
#include "sim/Simulator.h"

namespace {

// As the game reads the local odds file: the bytes past this are never read.
constexpr size_t kMaxOddsFileBytes = 4u << 20;
constexpr size_t kMaxAnswerBytes = 4u << 20;

std::atomic<bool> g_stop{false};
// A signal handler may touch an atomic only if it is lock-free, so a platform where this one is
// not must fail to build.
static_assert(std::atomic<bool>::is_always_lock_free);

// Only raises the flag whose address main gives to Simulate; printing or freeing here could
// corrupt state the interrupted code was using.
void OnInterrupt(int) { g_stop.store(true); }

int Fail(const std::string& message) {
    std::fprintf(stderr, "mirefin-sim: %s\n", message.c_str());
    return 2;
}

// Sizes the buffer to the limit, then trims it to the bytes that arrived. Reaching the end early
// sets the fail bit but not the bad bit, so a short or empty file still returns true; a 5 MiB file
// with a 4 MiB limit yields its first 4 MiB and no error.
bool ReadPrefix(const std::string& path, size_t limit, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.resize(limit);
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(limit));
    out.resize(static_cast<size_t>(in.gcount()));
    return !in.bad();
}

// A bar on standard error: the share done, plays a second and the time left.
void ShowProgress(int64_t done, int64_t expected, double seconds) {
    // The clamp keeps filled within the 30 cells when done passes expected. A share of 0.5 gives
    // 15 hashes, then 15 dots.
    const double share = expected > 0 ? std::min(1.0, static_cast<double>(done) / static_cast<double>(expected)) : 0;
    const int width = 30, filled = static_cast<int>(share * width);
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    const double left = rate > 0 ? static_cast<double>(expected - done) / rate : 0;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(width, '.');
    std::fprintf(stderr, "\r[%s] %5.1f%%  %.2f M plays/s  %.0f s left ", bar.c_str(), share * 100, rate / 1e6, left);
    std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
    simtool::Options o;
    if (std::string e = simtool::ParseArgs(argc, argv, o); !e.empty()) return Fail(e);
    if (o.help) {
        std::fputs(simtool::kUsage, stdout);
        return 0;
    }
    sim::SimConfig& c = o.config;
    if (std::string e = sim::CheckConfig(c); !e.empty()) return Fail(e);

    // From here on an empty packageDir means no package; noPackage wins even over a directory
    // given by name.
    if (o.noPackage) o.packageDir.clear();
    else if (o.packageDir.empty()) o.packageDir = simtool::FindPackage();
    std::string tables = "built-in";
    // The game plays the package's odds file when no server answers: so does a run given no other.
    bool packageOdds = false;
    // An answer file alone also keeps the package's odds out. The last test lets back() below be
    // called on a non-empty string.
    if (o.oddsFile.empty() && o.answerFile.empty() && !o.packageDir.empty()) {
        o.oddsFile = o.packageDir + (o.packageDir.back() == '/' ? "" : "/") + "GLData.data";
        packageOdds = true;
    }
    if (!o.oddsFile.empty()) {
        std::vector<unsigned char> bytes;
        if (!ReadPrefix(o.oddsFile, kMaxOddsFileBytes, bytes)) return Fail("cannot read odds file " + o.oddsFile);
        if (std::string e = sim::ReadOddsFile(c.tables, bytes.data(), bytes.size()); !e.empty())
            return Fail(o.oddsFile + ": " + e);
        tables = o.oddsFile + (packageOdds ? " (the package's)" : "");
    }
    // Read after the odds file, into the same c.tables. With both given the label becomes "odds +
    // answer"; an answer alone replaces "built-in".
    if (!o.answerFile.empty()) {
        std::vector<unsigned char> bytes;
        if (!ReadPrefix(o.answerFile, kMaxAnswerBytes, bytes)) return Fail("cannot read odds answer " + o.answerFile);
        const std::string text(bytes.begin(), bytes.end());
        if (std::string e = sim::ReadOddsAnswer(c.tables, text); !e.empty()) return Fail(o.answerFile + ": " + e);
        tables = o.oddsFile.empty() ? o.answerFile : tables + " + " + o.answerFile;
    }
    if (!o.packageDir.empty()) {
        if (std::string e = simtool::ReadPackage(o.packageDir, c); !e.empty()) return Fail(e);
    }

    // Installed only once the inputs are loaded, so until then an interrupt keeps its default
    // action and ends the process.
    std::signal(SIGINT, OnInterrupt);
    const bool bar = o.progress && ::isatty(STDERR_FILENO);
    sim::Progress progress;
    if (bar) {
        const auto started = std::chrono::steady_clock::now();
        progress = [started](int64_t done, int64_t expected) {
            ShowProgress(done, expected, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        };
    }
    const sim::SimResult result = sim::Simulate(c, progress, &g_stop);
    // Blanks 80 columns and returns to the start of the line, so what follows does not run into
    // the bar.
    if (bar) std::fprintf(stderr, "\r%*s\r", 80, "");
    if (!result.error.empty()) return Fail(result.error);

    simtool::PrintTable(stdout, c, result.report, tables.c_str());
    if (!o.jsonPath.empty()) {
        std::ofstream out(o.jsonPath, std::ios::binary | std::ios::trunc);
        out << sim::ReportJson(c, result.report);
        // A failed open or write leaves the stream in a failed state, so this one check covers
        // both; flushing brings out errors still held in the buffer.
        if (!out.flush()) return Fail("cannot write " + o.jsonPath);
    }
    if (!o.plotDir.empty()) {
        if (std::string e = simtool::WritePlots(o.plotDir, result.report); !e.empty()) return Fail(e);
    }
    // An interrupted run still prints and writes its results before it returns 130, the shell's
    // 128 plus SIGINT's 2.
    return result.report.stopped ? 130 : 0;
}
