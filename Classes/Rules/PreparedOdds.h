// The odds tables in the form the layout's draws search by the million: built once per change of the
// tables, it gives every draw exactly the answer the tables' own scans give, for any table.
#pragma once

#include <cstdint>

#include "Rules/OddsTables.h"

namespace rules {

// One zone's appearance table for the picture draw.
struct PreparedZone {
    // The running maximum of the thresholds up to each entry: rising, so the first entry whose
    // maximum exceeds a draw is the first whose own threshold does, and a binary search finds it.
    int32_t reach[kNiqiuTableSize];
    // Each entry's picture, 0 already replaced by entry 0's.
    int32_t picture[kNiqiuTableSize];
    int rareWeight;  // GetNiqiuXiyouGailv of the zone
};

// The kind draw with each set of kinds left in it: variant bit 0 set when kind 4 has left, bit 1
// when kind 5 has.
struct PreparedKinds {
    struct Variant {
        int64_t total;       // 100 less the weights of the kinds that left
        // The running maximum of the candidates' cumulative weights, rising; past the candidates,
        // INT64_MAX. The drawn kind is candidate[the number of entries below the draw].
        int64_t reach[6];
        int8_t candidate[7];  // the kinds in the draw in order; after the last, kind 6
        // With a total of 1..100 (every table the game ships): the kind of each draw below the total.
        int8_t kindOfDraw[100];
    };
    Variant variant[4];
};

// The special odds row's conditions by play count: from start[i] up to the next start, the least gold
// of any condition holding for that count (INT64_MAX for none). GetTeshuGailv answers 5 exactly when
// the gold reaches the least gold of the play count's segment.
struct PreparedTeshu {
    static constexpr int kMaxSegments = 2 * 22 + 1;
    int count;
    int64_t start[kMaxSegments];  // rising; start[0] below every play count
    int64_t leastGold[kMaxSegments];

    bool holds(int gold, int plays) const {
        // The last segment starting at or below the play count, by a binary search without a branch.
        const int64_t* first = start;
        int length = count;
        while (length > 1) {
            const int half = length / 2;
            first = first[half] <= plays ? first + half : first;
            length -= half;
        }
        return gold >= leastGold[first - start];
    }
};

struct PreparedOdds {
    // Keeps a pointer to the tables, which must outlive it; build it again whenever they change.
    explicit PreparedOdds(const OddsTables& tables);

    const OddsTables* tables;
    PreparedZone zones[kZoneCount + 1];  // the last for an unknown zone: entries of (0, 0)
    PreparedKinds kinds;
    PreparedTeshu teshu;

    const PreparedZone& zone(int zone) const { return zone >= 0 && zone < kZoneCount ? zones[zone] : zones[kZoneCount]; }
};

}  // namespace rules
