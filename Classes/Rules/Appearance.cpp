// The draws of the loach appearance cycle.
#include "Rules/Appearance.h"

namespace rules {

BossLoach DrawBossLoach(Rng& rng) {
    BossLoach boss;
    boss.hole = rng.uniform(kHoleCount);
    boss.picture = 50 + rng.uniform(3);
    return boss;
}

PictureCycle StartPictureCycle(int playCount) { return {playCount > 9 ? kNiqiuTableSize : 15, false}; }

int DrawPicture(const NIQIU_DATA (&zone)[kNiqiuTableSize], int rareWeight, PictureCycle& cycle, Rng& rng) {
    int range = 10000;
    if (cycle.rareShown) {
        range = 10000 - rareWeight;
        cycle.entries = 30;
    }
    // A broken table state must not send the scan past the table.
    if (cycle.entries < 1 || cycle.entries > kNiqiuTableSize) cycle.entries = kNiqiuTableSize;
    // The full range is the common one; a constant divisor spares its division.
    const int v = range == 10000 ? rng.uniform(10000) : rng.uniform(range);
    int entry = cycle.entries - 1;
    for (int i = 0; i < cycle.entries; ++i) {
        if (zone[i].threshold > v) {
            entry = i;
            break;
        }
    }
    int picture = zone[entry].picture;
    if (picture == 0) picture = zone[0].picture;
    if (picture >= kFirstRarePicture) cycle.rareShown = true;
    return picture;
}

int DrawKind(const int32_t (&weights)[6], KindCycle& cycle, Rng& rng) {
    // Only kinds 5 and 4 leave the draw, so kind 6 is always the last candidate.
    const bool without5 = cycle.kind5Drawn >= 2;
    const bool without4 = cycle.kind4Drawn >= 2;
    int64_t total = 100;
    if (without5) total -= weights[4];
    if (without4) total -= weights[3];
    // Hostile weights may take the total out of range: no draw then, as for an empty range. The full
    // range is the common one; a constant divisor spares its division.
    int64_t r = 0;
    if (total == 100) r = rng.uniform(100);
    else if (total > 0 && total <= INT32_MAX) r = rng.uniform(static_cast<int>(total));
    int kind = 6;
    int64_t sum = 0;
    for (int k = 1; k <= 6; ++k) {
        if ((k == 5 && without5) || (k == 4 && without4)) continue;
        sum += weights[k - 1];
        if (sum >= r) {
            kind = k;
            break;
        }
    }
    if (kind == 5) ++cycle.kind5Drawn;
    if (kind == 4) ++cycle.kind4Drawn;
    return kind;
}

}  // namespace rules
