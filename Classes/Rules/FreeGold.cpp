// The free-gold timer's pass and the capped gold change.
#include "Rules/FreeGold.h"

#include <algorithm>

namespace rules {

FreeGoldGifts PassFreeGold(FreeGoldClock& clock, int64_t elapsed, int64_t gold) {
    FreeGoldGifts gifts;
    if (elapsed < 0) elapsed = 0;
    if (gold >= kFreeGoldCap) {
        clock.counting = false;
        return gifts;
    }
    if (!clock.counting) {
        clock.counting = true;
        clock.countdown = kFreeGoldPeriod;
    }
    const int64_t whole = elapsed / kFreeGoldPeriod;
    const int rest = static_cast<int>(elapsed % kFreeGoldPeriod);
    // With 20 seconds left, 150 elapsed give 12 gold for two whole periods; the other 30 take the
    // countdown to -10, then 50, and add 6.
    if (whole != 0) gifts.amounts[gifts.count++] = static_cast<int>(std::min<int64_t>(whole * kFreeGoldBonus, INT32_MAX));
    clock.countdown -= rest;
    // The rest is at most 59, so adding one period makes a running countdown positive again.
    if (clock.countdown <= 0) {
        clock.countdown += kFreeGoldPeriod;
        gifts.amounts[gifts.count++] = kFreeGoldBonus;
    }
    return gifts;
}

int AddGold(int64_t gold, int64_t amount, int64_t cap) {
    int64_t sum = gold + amount;
    // From 18, a gain of 6 under cap 20 gives 20; 25 stays 25, and a loss skips the cap.
    if (amount > 0) sum = std::max<int64_t>(gold, std::min<int64_t>(sum, cap));
    return static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

}  // namespace rules
