// The free-gold timer's gold: while the player has fewer than 20 gold, 6 gold a minute, never past 20;
// and the one capped gold change every credit of the game goes through.
#pragma once

#include <climits>
#include <cstdint>

namespace rules {

inline constexpr int kFreeGoldCap = 20;     // gold up to which the timer gives
inline constexpr int kFreeGoldBonus = 6;    // gold per period
inline constexpr int kFreeGoldPeriod = 60;  // seconds

// The timer's count between passes.
struct FreeGoldClock {
    bool counting = false;  // the gold was below the cap at the last pass
    int countdown = 0;      // seconds until the next bonus while counting
};

// The gifts of one pass, in order; each is credited with AddGold(gold, amount, kFreeGoldCap), and
// counted whole by the statistics even where the cap keeps the gold from rising as much.
struct FreeGoldGifts {
    int count = 0;
    int amounts[2] = {};
};

// One pass, elapsed seconds after the previous one (a negative time counts as none), at the gold the
// player holds: nothing at or above the cap (the count stops); else the whole periods' bonus at once,
// then the rest off the countdown, which gives one bonus more when it runs out.
FreeGoldGifts PassFreeGold(FreeGoldClock& clock, int64_t elapsed, int64_t gold);

// Gold plus amount; a gain stops at cap (a gold already at or above cap stays as it is); the result
// within 32 bits.
int AddGold(int64_t gold, int64_t amount, int64_t cap = INT_MAX);

}  // namespace rules
