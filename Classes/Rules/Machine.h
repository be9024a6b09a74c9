// The machine's rules around the judgment: a coin's price and the rescue it arms, the scenery
// change and the box rolls, a whole loach layout, the hand cycle, the win screen's pay and what
// follows it. Pure: the scene passes its state and an Rng, and shows what comes back.
#pragma once

#include <cstdint>
#include <functional>

#include "Rules/Appearance.h"
#include "Rules/Judgment.h"
#include "Rules/NewPlayer.h"
#include "Rules/OddsTables.h"
#include "Rules/PreparedOdds.h"
#include "Rules/Rng.h"

namespace rules {

inline constexpr int kMaxCoins = 5;
inline constexpr int kBossPriceFactor = 5;
inline constexpr int kLowGoldDisplayBelow = 20;  // the countdown shows while gold is below this

// ---- coins ----
// The gold one coin costs: the coin value, five times it in a boss layout.
int CoinPrice(int coinValue, bool bossRound);
// Whether the slot takes one more coin at all (before the price is looked at).
bool AcceptsCoin(int coinCount, bool bossRound);
// Whether a coin paid from goldBefore arms the low-gold rescue.
bool ArmsRescue(int goldBefore, int lowGoldCount, bool rescueActive);

// ---- sceneries and boxes ----
// The next scenery of count (>= 1), never the current one when there are two or more: one draw.
int NextScenery(int count, int current, Rng& rng);
// The scenery change's own box: hole number 1..5 with a 5 % chance, else 0. One draw.
int SceneryChangeBoxHole(Rng& rng);
// The layout's box roll: one draw; true puts the box on hole 1.
bool LayoutBoxRoll(int boxBonus, int newPlayerStage, Rng& rng);

// ---- the loach layout ----
// What the layout reads besides the tables.
struct LayoutInput {
    int zone = 0;
    int playCount = 0;
    int missedCount = 0;      // the luck record's missed loaches; above 99 gives a boss layout
    bool rescueActive = false;
    int lowGoldCount = 0;
    bool boxPending = false;  // a box waits for hole boxHole
    int boxHole = 0;          // 1..5, 0 for none
};

struct LaidHole {
    int picture = -1;  // -1: empty hole
    int kind = 0;      // 1..6: the kind that is judged and paid
    int shownGold = 0; // the value badge (the rescue may show more than the kind pays)
    NEWPLAYER_PICK plan = {-1, false};
    bool crown = false;
    bool box = false;
};

struct Layout {
    bool boss = false;
    int bossHole = -1;       // the boss's hole in a boss layout
    LaidHole holes[kHoleCount];
    bool boxPending = false;  // still waiting: no loach could wear the box
    int kind5Drawn = 0, kind4Drawn = 0;
    bool rareShown = false;
};

// The beginner plan of one placed loach; the game's records the showing as it answers.
using PlanSource = std::function<NEWPLAYER_PICK()>;
// The same as a plain function and its context, for callers that lay out by the million.
using PlanFunction = NEWPLAYER_PICK (*)(void* context);

// Lays out the five holes, every one reset first (empty, kind 0, no plan): the boss layout past 99
// missed loaches (its hole, then its picture), else hole after hole its picture. Each loach, as it
// is placed, draws its kind, then gets the rescue's shown value, the boss kind and the plan (plan()
// once per placed loach, after the kind draw). A box goes on the waiting hole unless that loach
// wears a crown or the layout is a boss's. Resetting the missed count after a boss layout and the
// luck record's planned counters before a normal one are the caller's.
Layout LayOutLoaches(const OddsTables& t, const LayoutInput& in, Rng& rng, const PlanSource& plan);
Layout LayOutLoaches(const OddsTables& t, const LayoutInput& in, Rng& rng, PlanFunction plan, void* context);
// With no beginner plan for any loach.
Layout LayOutLoaches(const OddsTables& t, const LayoutInput& in, Rng& rng);
// The same layout from tables prepared once, for callers that lay out by the million; plan may be null
// for no beginner plan. The forms above scan the tables, as a single layout is cheaper so.
Layout LayOutLoaches(const PreparedOdds& t, const LayoutInput& in, Rng& rng, PlanFunction plan = nullptr,
                     void* context = nullptr);

// ---- hands ----
// The hand after `current` among the owned hands in position order, or the one at position 0 (the
// current hand when none is owned).
int32_t NextHand(const int32_t* hands, int count, int32_t current);

// ---- the win screen ----
struct WinPay {
    int pictures[kHoleCount] = {};  // per hole, the picture shown and collected (0 = none)
    int caught[kHoleCount] = {};
    int caughtCount = 0;
    int64_t experience = 0;  // the gold of the kinds, before the coin value
    int64_t gold = 0;        // experience × the coin value
    bool chest = false;      // the box hole was caught
    int collected[kHoleCount] = {};  // pictures to add to the collection, in order
    int collectedCount = 0;
};
// The pay of a play: the paid holes (below holeCount) caught; in a boss play, every caught hole
// pays the gold of kind 6 with the boss's picture.
WinPay PayWin(const OddsTables& t, int holeCount, const int (&pictures)[kHoleCount], const int (&caught)[kHoleCount],
              const int (&kinds)[kHoleCount], int coinValue, int boxHole, bool boss);

// What follows the win screen: the chest, else the whack game (whack counter above 9 once more than
// 20 plays are done, or the play count exactly 13), else the machine. The caller resets the whack
// counter (Whack) or sets the play count to 14 (WhackAt13).
enum class WinExit { Machine, Chest, Whack, WhackAt13 };
WinExit DecideWinExit(bool chest, int whackCount, int playCount);

// ---- a whole play with no scene ----
// What the machine keeps between plays, as the scene would.
struct MachineState {
    int scenery = 0;  // index of the current scenery among the zone's
    int missStreak = 0;
    int cooldown4 = 0, cooldown5 = 0, cooldown6 = 0;
    bool rescueActive = false;
    bool boxPending = false;
    int boxHole = 0;
};

// The player's stored values a play reads and changes.
struct PlayerState {
    int64_t gold = 0;
    int64_t experience = 0;
    int playCount = 0;
    int missedCount = 0;  // the luck record's missed loaches
    int lowGoldCount = 0;
    int whackCount = 0;
    int newPlayerStage = 0;
    int gloves = 0;
};

// How the player plays: the coins wanted (1..5), the pats of the grab, a glove put on (when one is
// held) and the hand (0 normal, 1 old man's, 2 woman's).
struct PlayChoice {
    int coins = 5;
    int pats = 20;
    bool glove = false;
    int hand = 0;
};

struct PlayResult {
    int coins = 0;          // coins accepted; 0: no play (the first coin was refused)
    bool boss = false;
    bool tooFewPats = false;
    bool judged = false;
    JudgmentRule rule = JudgmentRule::Odds;
    int caught = 0;         // the judgment's catches
    unsigned caughtMask = 0;  // bit j: hole j caught (the lucky play may mark an unpaid hole)
    int32_t kinds[kHoleCount] = {};  // the kind of each hole as judged and paid
    WinPay pay;             // the win screen's pay, after a catch
    WinExit exit = WinExit::Machine;
    // The luck record's changes of a judged play, for the caller that keeps the record (see JudgmentOutcome).
    LuckRecordChange luck[kHoleCount] = {};
    int luckCount = 0;
    NEWPLAYER_PICK firstPlan = {-1, false};
    bool sureCatch = false;  // the miss streak made an odds test sure
    bool rescue = false;     // the low-gold rescue's draws helped the odds tests  // hole 0's plan, which holds the new-player stage on entering
};

// The scenery count of a zone: 2, 4, 6 or 8.
int SceneryCount(int zone);

// One play from coins to pay, in the scene's order and through the functions it calls: the scenery
// change with its box rolls and the layout, the coins (price, refusal, rescue), the grab (fewer than
// eight pats lose it unjudged), the judgment and the missed loaches, the play and whack counters,
// then the win screen's pay and exit. The zone's coin value comes from the tables.
PlayResult PlayOnce(const OddsTables& t, int zone, MachineState& m, PlayerState& p, const PlayChoice& choice,
                    Rng& rng, PlanFunction plan = nullptr, void* planContext = nullptr);
// The same play from tables prepared once, as a simulator runs it by the million.
PlayResult PlayOnce(const PreparedOdds& t, int zone, MachineState& m, PlayerState& p, const PlayChoice& choice,
                    Rng& rng, PlanFunction plan = nullptr, void* planContext = nullptr);

}  // namespace rules
