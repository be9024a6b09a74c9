// The figures of tables computed by hand: every odds test caught, and none.
#include <gtest/gtest.h>

#include "Rules/OddsModel.h"
#include "sim/Simulator.h"
#include "support/Tables.h"

namespace {

// Every loach caught, five coins, a play count from 7: the lucky plays (play counts 27k + 2^k) catch
// three of the five instead; after the 13th play the count jumps to 14. Plays 1..1000 are play counts
// 7..12 and 14..1007, which hold the lucky counts 29, 58, 89, 124, 167, 226, 317, 472 and 755.
TEST(HandTables, EveryTestCaughtPaysFiveKindsAPlayButThreeOnTheLuckyCounts) {
    constexpr int kGold = 2;
    const sim::SimConfig c = simtest::HandConfig(simtest::KindOneTables(1000000, kGold), 5, 1000);
    const sim::SimResult r = sim::Simulate(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    const sim::ZoneReport& z = r.report.zones.at(0);
    EXPECT_EQ(z.plays, 1000);
    EXPECT_EQ(z.lucky, 9);
    EXPECT_EQ(z.sureCatch, 0);
    EXPECT_EQ(z.boss, 0);
    EXPECT_EQ(z.staked, 5000);
    EXPECT_EQ(z.paid, (991 * 5 + 9 * 3) * kGold);
    EXPECT_DOUBLE_EQ(z.rtp, (991 * 5 + 9 * 3) * kGold / 5000.0);
    EXPECT_EQ(z.shownByKind[0], 5000);
    EXPECT_EQ(z.caughtByKind[0], 991 * 5 + 9 * 3);
    EXPECT_EQ(z.untilBroke.known[1], false);
}

// No loach caught but by the pity rule: after five missed plays the sixth catches its first loach. One
// coin a play keeps the missed count (each missed loach twice, the judgment's and the machine's: 10 in
// six plays) at 90 after 54 plays, below the boss's hundred, and the lucky play needs four coins. The
// wins at plays 6, 12, ... lead: the 6th to whack-the-loach at play count 13, then every win whose whack
// counter is past 9 with more than 20 plays made (18, 30, 42, 54).
TEST(HandTables, NoTestCaughtCatchesOnceEverySixthPlay) {
    constexpr int kGold = 5;
    const sim::SimConfig c = simtest::HandConfig(simtest::KindOneTables(0, kGold), 1, 54);
    const sim::SimResult r = sim::Simulate(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    const sim::ZoneReport& z = r.report.zones.at(0);
    EXPECT_EQ(z.plays, 54);
    EXPECT_EQ(z.sureCatch, 9);
    EXPECT_EQ(z.caughtByKind[0], 9);
    EXPECT_EQ(z.lucky, 0);
    EXPECT_EQ(z.boss, 0);
    EXPECT_EQ(z.whacks, 5);
    EXPECT_EQ(z.staked, 54);
    EXPECT_EQ(z.paid, 9 * kGold);
    EXPECT_DOUBLE_EQ(z.rtp, kGold / 6.0);

    // The catches fall exactly on every sixth play.
    rules::Rng rng(sim::MachineSeed(c.seed, 0, 0));
    const std::vector<sim::PlayRecord> plays = sim::PlayerPlays(c, 0, 0, rng, 60);
    ASSERT_EQ(plays.size(), 60u);
    for (int i = 0; i < 54; ++i) EXPECT_EQ(plays[i].caughtMask, (i + 1) % 6 == 0 ? 1u : 0u) << "play " << i + 1;
}

}  // namespace
