// The new-player pick over the script and the luck record's counts.
#include "Rules/NewPlayer.h"

namespace rules {

// Chooses a new player's next scripted loach and keeps the counters behind it. PickNewPlayerNiqiu
// only reads its counts, while TallyNewPlayerRand changes a tally: the round's counters when
// planning, the judged ones after a grab.
NewPlayerOutcome PickNewPlayerNiqiu(const NEWPLAYERGAILVCONFIG_DATA (&script)[kNewPlayerConfigCount],
                                    const NewPlayerCounts (&counts)[kNewPlayerConfigCount], Rng& rng) {
    int candidates[kNewPlayerConfigCount];
    int candidateCount = 0;
    for (int i = 0; i < kNewPlayerConfigCount; ++i) {
        const NewPlayerCounts& c = counts[i];
        if (!c.held) continue;
        if (static_cast<int64_t>(c.shown) + c.shownRound < script[i].showMax) candidates[candidateCount++] = i;
    }
    if (candidateCount == 0) return {{-1, false}, false};

    const int picked = candidates[rng.uniform(candidateCount)];
    const NEWPLAYERGAILVCONFIG_DATA& config = script[picked];
    // Drawn even when the quota below decides alone, so a pick with candidates always asks the Rng
    // twice.
    const int coin = rng.uniform(2);
    const NewPlayerCounts& c = counts[picked];
    const int64_t caughtSoFar = static_cast<int64_t>(c.caught) + c.caughtRound;
    const int64_t shownSoFar = static_cast<int64_t>(c.shown) + c.shownRound;
    bool catchable;
    if (config.catchMax <= caughtSoFar) {
        catchable = false;
    } else if (config.catchMax - caughtSoFar < config.showMax - shownSoFar) {
        catchable = coin != 0;
    } else {
        catchable = true;  // every remaining showing must be a catch to reach the quota
    }
    return {{config.niqiuId, catchable}, true};
}

namespace {
// A record read from disk may hold any value.
void Bump(int32_t& v) { v = static_cast<int32_t>(static_cast<uint32_t>(v) + 1u); }
}  // namespace

void TallyNewPlayerRand(NewPlayerTally& tally, bool first, bool second, bool third) {
    if (second) {
        if (first) {
            if (third) Bump(tally.caughtRound);
            Bump(tally.shownRound);
        } else {
            // Clears only the round's picks; the judged totals stay.
            tally.shownRound = 0;
            tally.caughtRound = 0;
        }
    } else {
        Bump(tally.shown);
        if (first) Bump(tally.caught);
    }
}

}  // namespace rules
