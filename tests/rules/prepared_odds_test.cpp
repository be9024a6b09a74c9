// The prepared draws against the tables' own scans: for any table, hostile ones included, and every
// state of a layout's cycles, the same answers from the same draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "Rules/Appearance.h"
#include "Rules/Machine.h"
#include "Rules/OddsModel.h"
#include "Rules/OddsTables.h"
#include "Rules/PreparedOdds.h"
#include "Rules/Rng.h"

namespace {

// The tables' numbers come from a generator of their own, apart from the draws.
class Numbers {
public:
    // The seed fixes the whole run of tables, so a table number in a failure message leads back to
    // the same table on the next run.
    explicit Numbers(uint64_t seed) : m_state(seed) {}
    // A linear congruential step; the unsigned product wraps modulo 2^64, which is well defined.
    // The low bits of such a state repeat after short periods, so the top 31 bits are given out.
    // They also fit a non-negative int32_t.
    uint32_t next() {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(m_state >> 33);
    }
    // Gives 0..n-1. n must be above zero, as the remainder by zero is undefined.
    int32_t below(int32_t n) { return static_cast<int32_t>(next() % static_cast<uint32_t>(n)); }
    // Mostly values a draw can fall either side of, with ties; now and then the extremes.
    int32_t threshold() {
        // One case in eight is the lowest int, one the highest, and one is 0, 5000 or 10000, which
        // makes equal thresholds likely. The rest lie in -200..10199, a little past both ends of
        // 0..10000.
        switch (below(8)) {
            case 0: return std::numeric_limits<int32_t>::min();
            case 1: return std::numeric_limits<int32_t>::max();
            case 2: return below(3) * 5000;
            default: return below(10400) - 200;
        }
    }
    // One weight in ten is the highest int, so that two of them sum to 4294967294 and a 32-bit
    // total would overflow. One in ten is in -119..0, and the others are 0..39, zero included.
    int32_t weight() {
        switch (below(10)) {
            case 0: return std::numeric_limits<int32_t>::max();
            case 1: return -below(120);
            default: return below(40);
        }
    }

private:
    // Holds 64 bits although 31 are given out, so equal outputs do not mean that the sequence has
    // started over.
    uint64_t m_state;
};

// Replaces the picture tables and the kind weights, and leaves the other built-in values as they
// are.
rules::OddsTables RandomTables(Numbers& numbers) {
    rules::OddsTables t = rules::OddsTables::BuiltIn();
    // Drawn once per set of tables. Shape 0 gives rising thresholds, shape 1 arbitrary thresholds
    // with arbitrary weights, and shape 2 arbitrary thresholds with weights of 0..29.
    const int shape = numbers.below(3);
    for (auto& zone : t.niqiuTable) {
        for (int i = 0; i < rules::kNiqiuTableSize; ++i) {
            // Rising tables as the game ships them, or any numbers at all.
            const int32_t rising = (i + 1) * 280 + numbers.below(3) - 1;
            // Braces evaluate from left to right, so the picture's draws come before the
            // threshold's and the tables are the same with any compiler. A rising threshold is
            // 279..281 for entry 0 and 9799..9801 for entry 34; the jitter of one either way
            // cannot undo a step of 280. About one picture in five is forced to 0.
            zone[i] = {numbers.below(5) == 0 ? 0 : numbers.below(40), shape == 0 ? rising : numbers.threshold()};
        }
    }
    for (int32_t& w : t.niqiuGoldGailv) w = shape == 1 ? numbers.weight() : numbers.below(30);
    return t;
}

// Two generators with one seed run side by side, one feeding the scans and the other the prepared
// draws. Answers and cycle state are compared after each hole, so the first difference is reported
// where it arises.
TEST(PreparedOdds, PictureAndKindDrawsAnswerAsTheScans) {
    Numbers numbers(7);
    // The counts include both ends of the table, the border of the rare entries at 30, and -1 and
    // 36, which lie outside the table's 35 entries.
    const int entryCounts[] = {-1, 0, 1, 2, 15, 30, 34, 35, 36};
    for (int table = 0; table < 300; ++table) {
        const rules::OddsTables t = RandomTables(numbers);
        const rules::PreparedOdds prepared(t);
        // The all-zero table serves as the scan's input for an unknown zone, where indexing
        // niqiuTable would run out of bounds. The prepared side has to answer such a zone in the
        // same way.
        static const NIQIU_DATA kNone[rules::kNiqiuTableSize] = {};
        const uint32_t seed = numbers.next();
        rules::Rng scanned(seed), searched(seed);
        // Runs one zone past each end, so the unknown zones are drawn from as well.
        for (int zone = -1; zone <= rules::kZoneCount; ++zone) {
            const bool known = zone >= 0 && zone < rules::kZoneCount;
            // A reference to the array keeps its length in the type and copies nothing; both
            // branches name a const array of the same size.
            const NIQIU_DATA(&entries)[rules::kNiqiuTableSize] = known ? t.niqiuTable[zone] : kNone;
            const int rareWeight = rules::GetNiqiuXiyouGailv(t, zone);
            for (int layout = 0; layout < 40; ++layout) {
                rules::PictureCycle a{entryCounts[numbers.below(9)], numbers.below(2) == 0};
                // Each side advances a cycle of its own. With a shared one, the second draw would
                // start from the state the first had left.
                rules::PictureCycle b = a;
                for (int hole = 0; hole < rules::kHoleCount; ++hole) {
                    const int expected = rules::DrawPicture(entries, rareWeight, a, scanned);
                    ASSERT_EQ(rules::DrawPicture(prepared.zone(zone), b, searched), expected)
                        << "table " << table << ", zone " << zone << ", layout " << layout << ", hole " << hole;
                    // The state is compared too, because a wrong cycle with a right answer would
                    // not show until a later hole, or not at all.
                    ASSERT_EQ(b.entries, a.entries);
                    ASSERT_EQ(b.rareShown, a.rareShown);
                }
            }
        }
        for (int layout = 0; layout < 200; ++layout) {
            // Both counters start anywhere in 0..3, so the draws are also tried from the middle of
            // a layout.
            rules::KindCycle a{numbers.below(4), numbers.below(4)};
            rules::KindCycle b = a;
            for (int hole = 0; hole < rules::kHoleCount; ++hole) {
                const int expected = rules::DrawKind(t.niqiuGoldGailv, a, scanned);
                ASSERT_EQ(rules::DrawKind(prepared.kinds, b, searched), expected)
                    << "table " << table << ", layout " << layout << ", hole " << hole;
                ASSERT_EQ(b.kind5Drawn, a.kind5Drawn);
                ASSERT_EQ(b.kind4Drawn, a.kind4Drawn);
            }
        }
        // Both took the same number of draws.
        ASSERT_EQ(searched.next(), scanned.next()) << "table " << table;
    }
}

// Checks whole layouts, where the picture draws, kind draws and remaining decisions take from the
// same generator. A draw too many in one step would shift all that follow.
TEST(PreparedOdds, LayoutsFromPreparedTablesAreTheLayoutsOfTheTables) {
    Numbers numbers(5);
    for (int table = 0; table < 100; ++table) {
        const rules::OddsTables t = RandomTables(numbers);
        const rules::PreparedOdds prepared(t);
        const uint32_t seed = numbers.next();
        rules::Rng unprepared(seed), fromPrepared(seed);
        for (int layout = 0; layout < 50; ++layout) {
            rules::LayoutInput in;
            // Gives -1..kZoneCount, so an unknown zone turns up at either end.
            in.zone = numbers.below(rules::kZoneCount + 2) - 1;
            in.playCount = numbers.below(20);
            in.missedCount = numbers.below(8) == 0 ? 100 : 0;
            in.rescueActive = numbers.below(4) == 0;
            in.lowGoldCount = numbers.below(3);
            in.boxPending = numbers.below(2) == 0;
            in.boxHole = numbers.below(6);
            // The input comes from numbers, not from these two generators, so both calls begin at
            // the same point of the same sequence.
            const rules::Layout a = rules::LayOutLoaches(t, in, unprepared);
            const rules::Layout b = rules::LayOutLoaches(prepared, in, fromPrepared);
            const std::string where = "table " + std::to_string(table) + ", layout " + std::to_string(layout);
            ASSERT_EQ(b.boss, a.boss) << where;
            ASSERT_EQ(b.bossHole, a.bossHole) << where;
            ASSERT_EQ(b.boxPending, a.boxPending) << where;
            ASSERT_EQ(b.rareShown, a.rareShown) << where;
            ASSERT_EQ(b.kind5Drawn, a.kind5Drawn) << where;
            ASSERT_EQ(b.kind4Drawn, a.kind4Drawn) << where;
            for (int hole = 0; hole < rules::kHoleCount; ++hole) {
                const rules::LaidHole &x = a.holes[hole], &y = b.holes[hole];
                // The tuples hold references, so a hole's seven values are compared in one
                // assertion without copying them.
                ASSERT_EQ(std::tie(y.picture, y.kind, y.shownGold, y.plan.kind, y.plan.catchable, y.crown, y.box),
                          std::tie(x.picture, x.kind, x.shownGold, x.plan.kind, x.plan.catchable, x.crown, x.box))
                    << where << ", hole " << hole;
            }
        }
        // If the next outputs agree, both sides stand at the same place. This finds a draw that
        // was skipped or added without changing a layout.
        ASSERT_EQ(fromPrepared.next(), unprepared.next()) << "table " << table;
    }
}

// The prepared form must say yes exactly where the scan returns 5, the number of the special row.
TEST(PreparedOdds, TheSpecialRowHoldsAsTheScanSays) {
    Numbers numbers(11);
    const int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    for (int table = 0; table < 300; ++table) {
        rules::OddsTables t = rules::OddsTables::BuiltIn();
        // The built-in conditions first; then overlapping, empty and unbounded ones.
        if (table > 0) {
            for (TESHU_RANGE& r : t.teshuRange) {
                const int32_t from = numbers.below(8) == 0 ? kMin : numbers.below(400) - 50;
                // The end of the range is 20 below to 99 above its start, so from = 100 gives
                // 80..199 and some ranges are empty. The sum is made in 64 bits because kMin - 20
                // does not fit in 32, and max then brings it back to kMin.
                const int64_t near = std::max<int64_t>(kMin, int64_t{from} + numbers.below(120) - 20);
                const int32_t to = numbers.below(8) == 0 ? kMax : static_cast<int32_t>(near);
                // The third number is -50..449, or the lowest int in one case of eight.
                r = {from, to, numbers.below(8) == 0 ? kMin : numbers.below(500) - 50};
            }
        }
        const rules::PreparedOdds prepared(t);
        // Every bound, one either side of it, and counts between.
        std::vector<int32_t> plays = {kMin, kMin + 1, -1, 0, 1, kMax - 1, kMax};
        for (const TESHU_RANGE& r : t.teshuRange) {
            for (int32_t bound : {r.minPlay, r.maxPlay}) {
                plays.push_back(bound);
                // The two guards keep the neighbours of the extreme bounds from overflowing.
                if (bound > kMin) plays.push_back(bound - 1);
                if (bound < kMax) plays.push_back(bound + 1);
            }
        }
        for (int i = 0; i < 50; ++i) plays.push_back(numbers.below(500) - 60);
        for (int32_t play : plays) {
            // The gold values sit on and beside 60 and 300. -51 is just under the lowest random
            // limit, -50, and kMin meets just the unbounded conditions.
            for (int32_t gold : {kMin, -51, -1, 0, 59, 60, 61, 100, 150, 299, 300, 301, numbers.below(600) - 60, kMax}) {
                ASSERT_EQ(prepared.teshu.holds(gold, play), rules::GetTeshuGailv(t, gold, play) == 5)
                    << "table " << table << ", play " << play << ", gold " << gold;
            }
        }
    }
}

}  // namespace
