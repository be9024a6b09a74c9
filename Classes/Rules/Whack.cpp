// Whack-the-loach's rules.
#include "Rules/Whack.h"

#include <cstdint>

namespace rules {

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

namespace {

constexpr int KindOfDraw(int n) {
    if (n < 1 || n > 100) return 0;
    if (n <= 34) return n / 5 + 1;
    if (n <= 58) return (n - 35) / 4 + 8;
    if (n <= 85) return (n - 59) / 3 + 14;
    if (n <= 97) return (n - 86) / 2 + 23;
    return n == 99 ? 29 : 30;
}

// The kinds of draws 0..100 looked up, as the draw is random and the scale's steps would be branches
// the processor cannot foresee.
struct WhackKinds {
    int8_t kind[101];
    constexpr WhackKinds() : kind{} {
        for (int n = 0; n <= 100; ++n) kind[n] = static_cast<int8_t>(KindOfDraw(n));
    }
};
constexpr WhackKinds kWhackKinds;

}  // namespace

int WhackKind(int n) { return n >= 0 && n <= 100 ? kWhackKinds.kind[n] : 0; }

WhackSpawn DrawWhackSpawn(const int (&holes)[kWhackHoles], Rng& rng) {
    // Every hole written, the count moved only by the free ones: no branch on which are free.
    int free[kWhackHoles];
    int count = 0;
    for (int i = 0; i < kWhackHoles; ++i) {
        free[count] = i;
        count += holes[i] == -1 ? 1 : 0;
    }
    WhackSpawn spawn;
    if (count == 0) return spawn;
    spawn.hole = free[rng.uniform(count)];
    spawn.kind = WhackKind(rng.uniform(100) + 1);
    spawn.good = rng.uniform(3) != 0;
    return spawn;
}

bool InWhackHitSquare(double x, double y, double w, double h, double px, double py) {
    return x < px && px < x + w && y + h - w < py && py < y + h;
}

WhackHit GoodHit(int total, int reward) { return {reward, total + reward}; }

WhackHit BadHit(int gold, int total, int penalty) {
    const int lost = gold < penalty ? (gold > 0 ? gold : 0) : penalty;
    return {-lost, total - penalty};
}

}  // namespace rules
