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
    const int v = rng.uniform(range);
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
    int candidates[6] = {1, 2, 3, 4, 5, 6};
    int count = 6;
    int64_t total = 100;
    auto remove = [&](int kind) {
        total -= weights[kind - 1];
        int to = 0;
        for (int i = 0; i < count; ++i)
            if (candidates[i] != kind) candidates[to++] = candidates[i];
        count = to;
    };
    if (cycle.kind5Drawn >= 2) remove(5);
    if (cycle.kind4Drawn >= 2) remove(4);
    // Hostile weights may take the total out of range: no draw then, as for an empty range.
    const int64_t r = total > 0 && total <= INT32_MAX ? rng.uniform(static_cast<int>(total)) : 0;
    int kind = candidates[count - 1];
    int64_t sum = 0;
    for (int i = 0; i < count; ++i) {
        sum += weights[candidates[i] - 1];
        if (sum >= r) {
            kind = candidates[i];
            break;
        }
    }
    if (kind == 5) ++cycle.kind5Drawn;
    if (kind == 4) ++cycle.kind4Drawn;
    return kind;
}

}  // namespace rules
