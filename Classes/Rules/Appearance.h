// The draws of the loach appearance cycle: a layout's pictures, the boss layout and a loach's kind.
#pragma once

#include <cstdint>

#include "Rules/OddsTables.h"
#include "Rules/PreparedOdds.h"
#include "Rules/Rng.h"

namespace rules {

// A layout with more missed loaches than this shows a single boss loach.
inline constexpr int kBossMissedCount = 99;
inline constexpr int kHoleCount = 5;
inline constexpr int kFirstRarePicture = 31;

inline bool IsBossLayout(int missedCount) { return missedCount > kBossMissedCount; }

// A boss layout's one loach: hole 0..4 and picture 50..52, drawn in that order.
struct BossLoach {
    int hole;
    int picture;
};
BossLoach DrawBossLoach(Rng& rng);

// The picture draws of one normal layout, hole after hole.
struct PictureCycle {
    int entries;     // table entries the draw reaches: 15 for the first ten plays, else 35; 30 after a rare one
    bool rareShown;  // a rare picture already stands in this layout
};
PictureCycle StartPictureCycle(int playCount);
// One hole's picture from the zone's 35 entries: the first whose cumulative threshold exceeds a draw
// below 10000 (below 10000 less rareWeight once a rare picture stands), else the last entry reached;
// picture 0 falls back to entry 0's. rareWeight is GetNiqiuXiyouGailv of the zone.
int DrawPicture(const NIQIU_DATA (&zone)[kNiqiuTableSize], int rareWeight, PictureCycle& cycle, Rng& rng);
// The same draw and answer from the prepared zone, in a few steps of a binary search.
inline int DrawPicture(const PreparedZone& zone, PictureCycle& cycle, Rng& rng);

// The kind draws of one layout: at most two loaches of kind 5, then of kind 4.
struct KindCycle {
    int kind5Drawn = 0;
    int kind4Drawn = 0;
};
// A kind 1..6 drawn by the appearance weights (niqiuGoldGailv) out of 100, less the weights of the
// kinds already drawn twice.
int DrawKind(const int32_t (&weights)[6], KindCycle& cycle, Rng& rng);
// The same draw and answer from the prepared weights, without a branch on the kind.
inline int DrawKind(const PreparedKinds& kinds, KindCycle& cycle, Rng& rng);

// ---- the prepared draws, inline so that a layout's loop keeps the generator in registers ----

inline int DrawPicture(const PreparedZone& zone, PictureCycle& cycle, Rng& rng) {
    int range = 10000;
    if (cycle.rareShown) {
        range = 10000 - zone.rareWeight;
        cycle.entries = 30;
    }
    if (cycle.entries < 1 || cycle.entries > kNiqiuTableSize) cycle.entries = kNiqiuTableSize;
    const int v = range == 10000 ? rng.uniform(10000) : rng.uniform(range);
    const int last = cycle.entries - 1;
    int entry = last;
    // No entry reached rises above the draw (all of the built-in tables): the last one, at once.
    if (zone.reach[last] > v) {
        // The first of entries 0..last - 1 whose reach exceeds the draw, else last.
        const int32_t* first = zone.reach;
        int length = last;
        while (length > 1) {
            const int half = length / 2;
            first = first[half - 1] <= v ? first + half : first;
            length -= half;
        }
        entry = static_cast<int>(first - zone.reach) + (length == 1 && *first <= v ? 1 : 0);
    }
    const int picture = zone.picture[entry];
    cycle.rareShown = cycle.rareShown || picture >= kFirstRarePicture;
    return picture;
}

namespace detail {

inline int DrawKindOf(const PreparedKinds::Variant& v, KindCycle& cycle, Rng& rng) {
    int kind;
    if (v.total == 100) [[likely]] {
        kind = v.kindOfDraw[rng.uniform(100)];
    } else if (v.total > 0 && v.total < 100) {
        kind = v.kindOfDraw[rng.uniform(static_cast<int>(v.total))];
    } else {
        const int64_t r = v.total > 0 && v.total <= INT32_MAX ? rng.uniform(static_cast<int>(v.total)) : 0;
        int below = 0;
        for (int i = 0; i < 6; ++i) below += v.reach[i] < r ? 1 : 0;
        kind = v.candidate[below];
    }
    // Counted through a table: a compare here would become a branch on the drawn kind.
    static constexpr int kIsKind4[7] = {0, 0, 0, 0, 1, 0, 0};
    static constexpr int kIsKind5[7] = {0, 0, 0, 0, 0, 1, 0};
    cycle.kind5Drawn += kIsKind5[kind];
    cycle.kind4Drawn += kIsKind4[kind];
    return kind;
}

}  // namespace detail

inline int DrawKind(const PreparedKinds& kinds, KindCycle& cycle, Rng& rng) {
    // Every kind still in the draw is the common case: a branch foreseen on it, rather than the choice
    // of the weights by the counts, keeps the draw from waiting for the previous hole's kind.
    if (cycle.kind4Drawn >= 2 || cycle.kind5Drawn >= 2) [[unlikely]]
        return detail::DrawKindOf(kinds.variant[(cycle.kind4Drawn >= 2 ? 1 : 0) | (cycle.kind5Drawn >= 2 ? 2 : 0)],
                                  cycle, rng);
    return detail::DrawKindOf(kinds.variant[0], cycle, rng);
}

}  // namespace rules
