// The draws of the loach appearance cycle: a layout's pictures, the boss layout and a loach's kind.
#pragma once

#include <cstdint>

#include "Rules/OddsTables.h"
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

// The kind draws of one layout: at most two loaches of kind 5, then of kind 4.
struct KindCycle {
    int kind5Drawn = 0;
    int kind4Drawn = 0;
};
// A kind 1..6 drawn by the appearance weights (niqiuGoldGailv) out of 100, less the weights of the
// kinds already drawn twice.
int DrawKind(const int32_t (&weights)[6], KindCycle& cycle, Rng& rng);

}  // namespace rules
