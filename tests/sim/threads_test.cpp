// A seed gives the same figures on any number of threads (std::thread inside the simulator).
#include <gtest/gtest.h>

#include <regex>

#include "sim/Simulator.h"

namespace {

// The JSON without the run's timing and thread count, which are all that may differ.
std::string Figures(const sim::SimConfig& c, const sim::SimReport& r) {
    static const std::regex timing("\"(seconds|playsPerSecond|threads)\":[^,]*,");
    return std::regex_replace(sim::ReportJson(c, r), timing, "");
}

TEST(Threads, TheFiguresOfASeedDoNotDependOnTheThreadCount) {
    sim::SimConfig c;
    c.zones = {0, 2};
    c.players = 97;  // not a multiple of any thread count's share
    c.plays = 300;
    c.seed = 424242;
    c.habits.coins = {{1, 1}, {3, 2}, {5, 3}};
    c.habits.pats = {{5, 1}, {20, 4}};
    c.startGold = 400;
    std::string first;
    std::vector<std::vector<int>> broke;
    for (int threads : {1, 3, 8}) {
        c.threads = threads;
        const sim::SimResult r = sim::Simulate(c);
        ASSERT_TRUE(r.error.empty()) << r.error;
        EXPECT_EQ(r.report.threads, threads);
        const std::string figures = Figures(c, r.report);
        if (first.empty()) {
            first = figures;
            for (const sim::ZoneReport& z : r.report.zones) broke.push_back(z.untilBrokeOf);
            continue;
        }
        EXPECT_EQ(figures, first) << threads << " threads";
        for (size_t i = 0; i < broke.size(); ++i) EXPECT_EQ(r.report.zones[i].untilBrokeOf, broke[i]) << threads << " threads";
    }
    // A different seed plays differently.
    c.seed = 424243;
    EXPECT_NE(Figures(c, sim::Simulate(c).report), first);
}

TEST(Threads, TheStopFlagEndsTheRunWithWhatWasPlayed) {
    sim::SimConfig c;
    c.players = 64;
    c.plays = 1000;
    c.threads = 4;
    const std::atomic<bool> stop{true};
    const sim::SimResult r = sim::Simulate(c, {}, &stop);
    ASSERT_TRUE(r.error.empty());
    EXPECT_TRUE(r.report.stopped);
    EXPECT_LT(r.report.plays, 64 * 1000);
}

}  // namespace
