// Whack-the-loach's rules: the game clock with its spawn schedule, a loach's life, the spawn draw
// (hole, picture kind, marked or not), the hit square and the gold of a hit. Pure: the scene passes
// its state and an Rng, and shows what comes back.
#pragma once

#include <cstdint>

#include "Rules/Rng.h"

namespace rules {

inline constexpr int kWhackHoles = 5;
inline constexpr float kWhackTick = 0.1f;       // the game timer's period, seconds
inline constexpr float kWhackDuration = 30.0f;  // seconds of play
inline constexpr float kWhackLifetime = 0.6f;   // seconds a loach stays up
inline constexpr float kWhackSlowUntil = 15.0f; // the slow spawn interval holds up to here
inline constexpr float kWhackSlowInterval = 1.0f, kWhackFastInterval = 0.6f;

// The game clock, in float steps of kWhackTick as the game counts them (the 30 s end falls on the
// 300th tick, after 39 spawns).
struct WhackClock {
    float elapsed = 0;
    float spawnTimer = 0;
};
struct WhackTick {
    bool ended = false;  // the play time is over: no spawn follows
    bool spawn = false;
};
// One tick of the clock: the end at duration, else the spawn timer against its interval.
WhackTick TickWhackClock(WhackClock& clock, float duration = kWhackDuration);

// One tick of a loach's life: its age grows by a tick while it is counted; true once the age has
// reached the lifetime (the loach is dead).
bool AgeWhackLoach(bool counting, float& age, float lifetime);

// The picture kind of a draw n in 1..100 (the game's judgmentWithRandNumber table): 1..30; 0 for n
// outside 1..100.
inline int WhackKind(int n);

struct WhackSpawn {
    int hole = -1;  // -1: every hole is taken, nothing spawns and nothing is drawn
    int kind = 0;
    bool good = false;  // a plain loach (two chances in three); false: marked
};
// A spawn over the holes (-1 = free): one free hole uniformly, then n = 1..100 for the kind, then the
// mark (0 of 3 marks it). Three draws, in that order; none when no hole is free.
inline WhackSpawn DrawWhackSpawn(const int (&holes)[kWhackHoles], Rng& rng);

// Whether the point lies strictly inside a loach's hit square: as wide as the loach, at its top.
// (x, y) is the loach's lower-left corner and (w, h) its unscaled size, in screen points.
bool InWhackHitSquare(double x, double y, double w, double h, double px, double py);

// The gold of one hit: what the profile's gold changes by, and the game's net total after it.
struct WhackHit {
    int goldChange = 0;
    int total = 0;
};
// A plain loach: the reward on both.
WhackHit GoodHit(int total, int reward);
// A marked loach: the gold loses the penalty but stops at 0; the total takes the whole penalty.
WhackHit BadHit(int gold, int total, int penalty);

// ---- the spawn draw, inline so that a game's loop keeps the generator in registers ----

namespace detail {

constexpr int WhackKindOfDraw(int n) {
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
        for (int n = 0; n <= 100; ++n) kind[n] = static_cast<int8_t>(WhackKindOfDraw(n));
    }
};
inline constexpr WhackKinds kWhackKinds;

}  // namespace detail

inline int WhackKind(int n) { return n >= 0 && n <= 100 ? detail::kWhackKinds.kind[n] : 0; }

inline WhackSpawn DrawWhackSpawn(const int (&holes)[kWhackHoles], Rng& rng) {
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

}  // namespace rules
