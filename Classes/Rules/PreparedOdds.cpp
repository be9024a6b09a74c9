// The odds tables prepared for the layout's draws.
#include "Rules/PreparedOdds.h"

#include <algorithm>
#include <limits>

#include "Rules/OddsModel.h"

namespace rules {
namespace {

// Turns the tables into running maxima, lookup arrays and play-count segments, so that a draw can
// search instead of scan. The constructor runs every step once, and no step depends on another's
// result. The prepared parts are copies while the tables stay behind a pointer, so a later change
// to them shows through the pointer but not in the copies.
void PrepareZoneTable(const NIQIU_DATA (&table)[kNiqiuTableSize], int rareWeight, PreparedZone& out) {
    int32_t reach = std::numeric_limits<int32_t>::min();
    for (int i = 0; i < kNiqiuTableSize; ++i) {
        // Thresholds 100, 50, 300 become 100, 100, 300: a draw of 70 still stops at entry 0 and a
        // draw of 100 at entry 2, as in a plain scan.
        reach = std::max(reach, table[i].threshold);
        out.reach[i] = reach;
        out.picture[i] = table[i].picture != 0 ? table[i].picture : table[0].picture;
    }
    out.rareWeight = rareWeight;
}

void PrepareKinds(const int32_t (&weights)[6], PreparedKinds& out) {
    for (int v = 0; v < 4; ++v) {
        const bool without4 = (v & 1) != 0;
        const bool without5 = (v & 2) != 0;
        PreparedKinds::Variant& variant = out.variant[v];
        variant.total = 100;
        if (without5) variant.total -= weights[4];
        if (without4) variant.total -= weights[3];
        int count = 0;
        int64_t sum = 0;
        int64_t reach = std::numeric_limits<int64_t>::min();
        for (int k = 1; k <= 6; ++k) {
            if ((k == 5 && without5) || (k == 4 && without4)) continue;
            sum += weights[k - 1];
            // A negative weight would make the sum fall; the maximum keeps the reaches rising,
            // which the walk below relies on.
            reach = std::max(reach, sum);
            variant.reach[count] = reach;
            variant.candidate[count] = static_cast<int8_t>(k);
            ++count;
        }
        // Between four and six candidates remain; the padding is never below a draw, so the count
        // stops at the first unused slot at the latest.
        for (int i = count; i < 6; ++i) variant.reach[i] = std::numeric_limits<int64_t>::max();
        for (int i = count; i < 7; ++i) variant.candidate[i] = 6;
        // The count of reaches below the draw only grows with the draw, as they rise.
        int below = 0;
        for (int r = 0; r < 100; ++r) {
            while (below < 6 && variant.reach[below] < r) ++below;
            // A draw equal to a reach still belongs to that candidate: with reaches 40 and 60,
            // draw 40 gives the first kind and 41 the second.
            variant.kindOfDraw[r] = variant.candidate[below];
        }
    }
}

void PrepareTeshu(const TESHU_RANGE (&ranges)[22], PreparedTeshu& out) {
    // Every bound of a condition starts a segment, so that within one the same conditions hold.
    int64_t starts[PreparedTeshu::kMaxSegments];
    int count = 0;
    starts[count++] = std::numeric_limits<int64_t>::min();
    for (const TESHU_RANGE& r : ranges) {
        starts[count++] = r.minPlay;
        // The first play count past the condition, in 64 bits because maxPlay may be INT32_MAX.
        // Plays 10 to 20 give the starts 10 and 21.
        starts[count++] = int64_t{r.maxPlay} + 1;
    }
    std::sort(starts, starts + count);
    count = static_cast<int>(std::unique(starts, starts + count) - starts);
    out.count = count;
    for (int i = 0; i < count; ++i) {
        // Testing the start alone settles the whole segment. Plays 0-10 from gold 500 and 5-20
        // from 300 give 500 from play 0, 300 from 5 and from 11, and none from 21.
        int64_t least = std::numeric_limits<int64_t>::max();
        for (const TESHU_RANGE& r : ranges) {
            if (r.minPlay <= starts[i] && starts[i] <= r.maxPlay) least = std::min<int64_t>(least, r.minMoney);
        }
        out.start[i] = starts[i];
        out.leastGold[i] = least;
    }
}

// A zone out of range gets entries of (0, 0), as GetNiqiu answers for it.
void PrepareZone(const OddsTables& t, int zone, PreparedZone& out) {
    static const NIQIU_DATA kNone[kNiqiuTableSize] = {};
    const bool known = zone >= 0 && zone < kZoneCount;
    PrepareZoneTable(known ? t.niqiuTable[zone] : kNone, GetNiqiuXiyouGailv(t, zone), out);
}

}  // namespace

PreparedOdds::PreparedOdds(const OddsTables& t) : tables(&t) {
    // Runs one past the last zone on purpose, to fill the slot that zone() returns for an unknown
    // zone.
    for (int z = 0; z <= kZoneCount; ++z) PrepareZone(t, z, zones[z]);
    PrepareKinds(t.niqiuGoldGailv, kinds);
    PrepareTeshu(t.teshuRange, teshu);
}

}  // namespace rules
