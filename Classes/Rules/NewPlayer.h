// The new-player pick: which scripted kind a new player's next loach is, and whether it is to be caught.
#pragma once

#include <cstdint>

#include "Rules/OddsTables.h"
#include "Rules/Rng.h"

// The new-player pick: kind -1 means no pick.
struct NEWPLAYER_PICK {
    int32_t kind;
    bool catchable;
};

namespace rules {

// The luck record's counts for the kind of one script entry.
struct NewPlayerCounts {
    bool held;            // whether the luck record has an entry for the kind at all
    int32_t shown;        // judged showings before
    int32_t caught;       // judged catches before
    int32_t shownRound;   // picks of the current round
    int32_t caughtRound;  // catchable picks of the current round
};

// The pick and the luck record's change it asks for: when recorded, one more pick of pick.kind in
// this round, catchable or not as pick.catchable.
struct NewPlayerOutcome {
    NEWPLAYER_PICK pick;
    bool recorded;
};

// Draws among the script entries still to be shown (uniform over them, then a coin); counts[i]
// belongs to script[i]. Draws nothing when there is no candidate.
NewPlayerOutcome PickNewPlayerNiqiu(const NEWPLAYERGAILVCONFIG_DATA (&script)[kNewPlayerConfigCount],
                                    const NewPlayerCounts (&counts)[kNewPlayerConfigCount], Rng& rng);

// The luck record's counters of one kind of the new-player table.
struct NewPlayerTally {
    int32_t shown = 0;        // judged showings
    int32_t caught = 0;       // judged catches
    int32_t shownRound = 0;   // picks of the current round
    int32_t caughtRound = 0;  // catchable picks of the current round
};
// The luck record's change SetNewPlayerRand(kind, first, second, third) makes to the kind's counters:
// second true plans the round (first: one more pick, catchable when third; first false clears the
// round), second false counts a judged grab (first: caught). Counters wrap instead of overflowing.
void TallyNewPlayerRand(NewPlayerTally& tally, bool first, bool second, bool third);

}  // namespace rules
