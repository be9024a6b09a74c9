// Whack-the-loach's rules.
#include "Rules/Whack.h"

namespace rules {

// Steps a whack game along in fixed ticks and scores its hits; each function works only on the
// values passed in, so the caller holds all the state.
WhackTick TickWhackClock(WhackClock& clock, float duration) {
    WhackTick tick;
    clock.elapsed += kWhackTick;
    if (clock.elapsed >= duration) {
        tick.ended = true;
        return tick;
    }
    clock.spawnTimer += kWhackTick;
    const float interval = clock.elapsed <= kWhackSlowUntil ? kWhackSlowInterval : kWhackFastInterval;
    if (clock.spawnTimer >= interval) {
        clock.spawnTimer = 0;
        tick.spawn = true;
    }
    return tick;
}

bool AgeWhackLoach(bool counting, float& age, float lifetime) {
    if (counting) age += kWhackTick;
    return age >= lifetime;
}

bool InWhackHitSquare(double x, double y, double w, double h, double px, double py) {
    return x < px && px < x + w && y + h - w < py && py < y + h;
}

WhackHit GoodHit(int total, int reward) { return {reward, total + reward}; }

WhackHit BadHit(int gold, int total, int penalty) {
    // With gold 30 and a penalty of 50, lost is 30 while total still drops by 50; gold at or below
    // zero loses nothing.
    const int lost = gold < penalty ? (gold > 0 ? gold : 0) : penalty;
    return {-lost, total - penalty};
}

}  // namespace rules
