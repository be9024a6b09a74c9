// The judgment of a play: the odds test of one loach, the rules that decide a play in their order,
// and the shake classification. Pure: the machine's state and the player's values come in, the
// decisions and the changes the caller must store go out.
#pragma once

#include <cstdint>

#include "Rules/Appearance.h"
#include "Rules/NewPlayer.h"
#include "Rules/OddsTables.h"
#include "Rules/PreparedOdds.h"
#include "Rules/Rng.h"

// One entry of the lucky play's sort: a hole and the kind of its loach.
struct NIQIU_SORT {
    int32_t hole;
    int32_t kind;
};

namespace rules {

// The machine's state a judgment reads and changes, and the player's values it reads.
struct GrabState {
    // The machine, kept by the scene across plays.
    int coinCount = 0;  // 1..5 when judged; hole j belongs to the j-th coin
    int32_t holeKind[kHoleCount] = {};
    NEWPLAYER_PICK holePlan[kHoleCount] = {{-1, false}, {-1, false}, {-1, false}, {-1, false}, {-1, false}};
    int32_t holeCaught[kHoleCount] = {};
    int caughtCount = 0;  // catches of the odds tests since the layout
    int missStreak = 0;
    int cooldown4 = 0;
    int cooldown5 = 0;
    int cooldown6 = 0;
    bool gloveActive = false;
    bool oldManHand = false;
    bool rescueActive = false;
    bool bossRound = false;
    int boxHole = 0;  // hole + 1 of the beginner box, 0 for none
    int patCount = 0;
    int sureCatches = 0;  // odds tests the miss streak made sure, counted for whoever watches the rules

    // The player, read only.
    int playCount = 0;      // plays finished before this one
    int lowGoldCount = 0;   // the profile's low-gold counter
    int newPlayerStage = 0;
    int coinValue = 1;
    int gold = 0;
    int zone = 0;
    const OddsTables* tables = nullptr;  // must be set before judging
};

// Which rule decided the play.
enum class JudgmentRule { Plan, Lucky, Odds };

// A planned hole reported to the luck record: SetNewPlayerRand(kind, catchable, false, false).
struct LuckRecordChange {
    int32_t kind;
    bool catchable;
};

// What a judgment decided and what the caller stores: the luck record's changes always; the
// statistics only when the odds tests decided (rule Odds).
struct JudgmentOutcome {
    int caught = 0;  // catches of the play; a success when 1 or more
    JudgmentRule rule = JudgmentRule::Odds;
    LuckRecordChange luck[kHoleCount] = {};
    int luckCount = 0;

    // The round record's per-hole gold, by position.
    int32_t caughtGold[kHoleCount] = {};
    int32_t missedGold[kHoleCount] = {};
    int64_t wonGold = 0;       // caught gold times the coin value
    int catchByCoin = 0;       // catches to add to the counter of the coin value; 0 when it is not counted
    int catchByKind[6] = {};   // catches per kind 1..6
    int missedAdded = 0;       // loaches to add to the missed count
    bool roundWon = false;
    bool roundLost = false;
};

// The play counts 27k + 2^k (k 1..15) at which four or more coins win the lucky play.
bool IsLuckyPlayCount(int playCount);

// Sorts the entries by kind, swapping an earlier entry with any later one of a lower kind.
void bubble_sort_k(NIQIU_SORT* entries, int count);

// The odds test of one loach of the kind: one draw of rng. Changes missStreak and the kind's
// cool-down on a catch or through the pity rule.
bool judgmentWithNiqiuID(GrabState& s, int kind, Rng& rng);

// Judges the play of s.coinCount coins: sets holeCaught and the machine's counters, and returns
// the rest for the caller to store.
JudgmentOutcome accordJudgment(GrabState& s, Rng& rng);
// The same judgment with the special row's conditions prepared once; prepared is of *s.tables.
JudgmentOutcome accordJudgment(GrabState& s, const PreparedOdds& prepared, Rng& rng);

// Whether an accelerometer sample (in g) counts as a pat in shake mode.
bool IsShakePat(double x, double y);

}  // namespace rules
