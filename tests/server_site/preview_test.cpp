// The editor's preview: the simulator's own figures for the tables, the same for a seed every time, kept
// per set of tables, and nothing for tables the simulator refuses.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "sim/Simulator.h"
#include "site/Preview.h"

namespace {

// The first test repeats these players, plays and seed in its own simulator runs, so they must
// change together. The thread count must not affect any figure, which the second test checks by
// running the same seed on three threads.
server::PreviewSettings Small() {
    server::PreviewSettings s;
    s.players = 60;
    s.plays = 80;
    s.seed = 7;
    s.threads = 2;
    return s;
}

// Compares doubles exactly, with no tolerance, because the same seed must repeat every figure bit
// for bit. A sum whose rounding depended on how threads share the work would fail here.
void ExpectSame(const oper::PreviewReport& a, const oper::PreviewReport& b) {
    for (int z = 0; z < rules::kZoneCount; ++z) EXPECT_EQ(a.returnPerZone[z], b.returnPerZone[z]) << "zone " << z;
    for (int k = 0; k < 6; ++k) EXPECT_EQ(a.catchRate[k], b.catchRate[k]) << "kind " << k + 1;
    EXPECT_EQ(a.playsUntilBroke, b.playsUntilBroke);
}

TEST(SimPreviewer, GivesTheSimulatorsFiguresForEachZoneAtItsEntryGold) {
    const rules::OddsTables tables = rules::OddsTables::BuiltIn();
    server::SimPreviewer previewer(Small());
    const std::optional<oper::PreviewReport> report = previewer.Preview(tables);
    ASSERT_TRUE(report);

    // Each zone played on its own by new players holding the gold the zone lets in nearest 200.
    const int64_t startGold[rules::kZoneCount] = {200, 200, 500, 2000};
    // The report has one catch rate per kind over all zones, so the counts are added up across the
    // zones and divided once at the end. Averaging the zones' own rates would weigh a zone with
    // few loaches as much as one with many.
    int64_t shown[6] = {}, caught[6] = {};
    double median = 0;
    for (int zone = 0; zone < rules::kZoneCount; ++zone) {
        sim::SimConfig c;
        c.tables = tables;
        c.zones = {zone};
        c.players = 60;
        c.plays = 80;
        c.seed = 7;
        c.startGold = startGold[zone];
        const sim::SimResult direct = sim::Simulate(c);
        ASSERT_TRUE(direct.error.empty()) << direct.error;
        const sim::ZoneReport& z = direct.report.zones[0];
        EXPECT_EQ(report->returnPerZone[zone], z.rtp) << "zone " << zone;
        for (int k = 0; k < 6; ++k) shown[k] += z.shownByKind[k], caught[k] += z.caughtByKind[k];
        // Only zone 0 sets the expected plays until broke. When the simulator has no known value
        // there, the figure is the number of plays simulated, 80.
        if (zone == 0) median = z.untilBroke.known[1] ? z.untilBroke.value[1] : c.plays;
    }
    for (int k = 0; k < 6; ++k) {
        ASSERT_GT(shown[k], 0);
        EXPECT_EQ(report->catchRate[k], static_cast<double>(caught[k]) / static_cast<double>(shown[k])) << "kind " << k + 1;
    }
    EXPECT_EQ(report->playsUntilBroke, median);
}

TEST(SimPreviewer, SameSeedSameReportAndEachSetOfTablesRunsOnce) {
    rules::OddsTables draft = rules::OddsTables::BuiltIn();
    draft.gailvTable[0][0] = 9000;
    server::SimPreviewer previewer(Small());
    // Callers at once share one run.
    std::optional<oper::PreviewReport> first, second;
    // The join comes before second is read. The run count of 1 must hold whether the two calls
    // overlap or one finds the other's finished report.
    std::thread other([&] { second = previewer.Preview(draft); });
    first = previewer.Preview(draft);
    other.join();
    ASSERT_TRUE(first && second);
    ExpectSame(*first, *second);
    EXPECT_EQ(previewer.runs(), 1);

    // Another previewer (another thread count) runs the same seed to the same figures.
    server::PreviewSettings more = Small();
    more.threads = 3;
    // A new previewer holds no reports, so this answer comes from a real run and not from the one
    // kept above.
    server::SimPreviewer fresh(more);
    const std::optional<oper::PreviewReport> again = fresh.Preview(draft);
    ASSERT_TRUE(again);
    ExpectSame(*first, *again);

    // Other tables, other figures.
    const std::optional<oper::PreviewReport> builtIn = previewer.Preview(rules::OddsTables::BuiltIn());
    ASSERT_TRUE(builtIn);
    // The draft differs from the built-in tables only in gailvTable[0][0], and that alone must
    // move the first kind's rate.
    EXPECT_NE(builtIn->catchRate[0], first->catchRate[0]);
    EXPECT_EQ(previewer.runs(), 2);
}

TEST(SimPreviewer, TablesTheSimulatorRefusesGiveNothingAndAreNotKept) {
    rules::OddsTables broken = rules::OddsTables::BuiltIn();
    broken.beiquData[2][2] = 0;  // a coin of no gold
    server::SimPreviewer previewer(Small());
    EXPECT_FALSE(previewer.Preview(broken));
    EXPECT_FALSE(previewer.Preview(broken));
    // A refused run still counts as a run, so asking twice gives 2. A kept refusal would have left
    // it at 1.
    EXPECT_EQ(previewer.runs(), 2);
    EXPECT_TRUE(previewer.Preview(rules::OddsTables::BuiltIn()));
}

TEST(SimPreviewer, KeepsTheNewestReportsOnly) {
    server::PreviewSettings s = Small();
    // With room for two, the sets 5000, 5001 and 5002 leave the last two kept: asking for 5002
    // again adds no run, while 5000 needs a fourth.
    s.kept = 2;
    server::SimPreviewer previewer(s);
    std::vector<rules::OddsTables> sets(3, rules::OddsTables::BuiltIn());
    for (size_t i = 0; i < sets.size(); ++i) sets[i].gailvTable[0][0] = static_cast<int32_t>(5000 + i);
    for (const rules::OddsTables& t : sets) ASSERT_TRUE(previewer.Preview(t));
    EXPECT_EQ(previewer.runs(), 3);
    ASSERT_TRUE(previewer.Preview(sets[2]));
    EXPECT_EQ(previewer.runs(), 3);
    ASSERT_TRUE(previewer.Preview(sets[0]));  // forgotten: run again
    EXPECT_EQ(previewer.runs(), 4);
}

}  // namespace
