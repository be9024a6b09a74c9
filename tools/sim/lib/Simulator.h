// The economy simulator: many players, each playing the machine through the game's own rules, and the
// figures of what the tables did to them. Takes tables and habits, returns figures; no file I/O.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Rules/OddsTables.h"
#include "Rules/Rng.h"

namespace sim {

inline constexpr int kKinds = 6;
inline constexpr int kMaxZones = rules::kZoneCount;

// One value of a habit and how often the player picks it.
struct Weighted {
    int value = 0;
    double weight = 1;
};

// How every simulated player plays.
struct Habits {
    std::vector<Weighted> coins{{5, 1}};  // coins per play, 1..5
    std::vector<Weighted> pats{{20, 1}};  // pats per grab; fewer than 8 lose the grab unjudged
    int hand = 0;                         // 0 normal, 1 old man's, 2 woman's
    bool glove = true;                    // wears a glove whenever one is held
    double whackHit = 0.7;                // share of plain loaches hit in whack-the-loach
    double whackMistake = 0.0;            // share of marked loaches hit
    int secondsPerPlay = 8;               // the free-gold timer's time between plays
};

// A chest prize as the package's item table names it: type 1 gold, 2 tickets, 3 gloves, 4 a loach card.
struct ChestItem {
    int tag = 0;
    int type = 0;
    int number = 0;
    int index = 0;  // the card's tag, for type 4
};

// A line of the collection book: the tags its positions expect and what claiming it pays (type as above).
struct BookLine {
    int line = 0;
    int tags[5] = {};
    int type = 0;
    int number = 0;
};

struct SimConfig {
    rules::OddsTables tables = rules::OddsTables::BuiltIn();
    std::vector<int> zones{0};  // each zone is played by its own `players`
    Habits habits;
    int64_t startGold = 200;
    int startLevel = 1;       // 1..99; the experience that level needs
    int startPlayCount = 0;   // plays already made; more than 6 makes no new player
    int players = 1000;
    int plays = 1000;         // per player; 0: until broke (at most maxPlays)
    int maxPlays = 100000;
    uint64_t seed = 1;
    int threads = 0;          // 0: every core
    std::vector<ChestItem> chestItems;  // empty: chest prizes are counted by tag only
    std::vector<BookLine> book;         // empty: no collection book
    int samplePlayers = 5;              // players per zone whose gold is traced
};

// A player's random streams: the machine's (the game's Rng) and the habits', from (seed, zone, player).
uint32_t MachineSeed(uint64_t seed, int zone, int player);
uint64_t HabitSeed(uint64_t seed, int zone, int player);

struct Quartiles {
    bool known[3] = {};  // false: the quartile lies among players who never went broke
    double value[3] = {};  // 25 %, 50 %, 75 %
};

struct ZoneReport {
    int zone = 0;
    int coinValue = 0;
    int players = 0;
    int64_t plays = 0;          // plays with at least one coin
    int64_t judged = 0;         // plays judged (enough pats)
    int64_t staked = 0, paid = 0;  // gold into the coins, gold of the win screens
    double rtp = 0, rtpLow = 0, rtpHigh = 0;  // paid / staked and its 95 % interval
    double rtpWithBonus = 0;  // with the gold of chests, whack games and book lines
    int64_t shownByKind[kKinds] = {}, caughtByKind[kKinds] = {};  // paid holes of judged plays
    int64_t sureCatch = 0, lucky = 0, rescue = 0, boss = 0, plan = 0;
    Quartiles untilBroke;       // plays until broke
    int64_t broke = 0;          // players broke by the end
    double brokeAfter[3] = {};  // share broke after 100, 500, 1000 plays
    double levelsPer100 = 0;    // levels gained per hundred plays
    int64_t levelsGained = 0;
    int64_t chests = 0, chestGold = 0, chestGloves = 0, chestTickets = 0, chestCards = 0, chestEmpty = 0;
    int64_t whacks = 0, whackGold = 0, whackHits = 0;  // whackGold: net gold change
    int64_t linesClaimed = 0, lineGold = 0, lineGloves = 0, lineTickets = 0;
    int64_t freeGold = 0;       // the free-gold timer's credited gold
    std::vector<int> untilBrokeOf;  // per player: plays until broke, -1 for never
    std::vector<std::vector<int64_t>> goldTraces;  // sample players' gold, one point every traceStride plays
    int traceStride = 1;
};

struct SimReport {
    std::vector<ZoneReport> zones;
    int64_t plays = 0, judged = 0;
    double seconds = 0;
    int threads = 0;
    bool stopped = false;  // the stop flag ended the run: the figures cover what was done
};

// Called now and then from the calling thread: plays done so far and the plays expected (an estimate
// when playing until broke).
using Progress = std::function<void(int64_t done, int64_t expected)>;

// Runs the players over the threads; a seed gives the same report for any thread count. The stop flag
// (may be null) ends the run early. A config that cannot run (no players, an unknown zone...) gives an
// error text and no report.
struct SimResult {
    SimReport report;
    std::string error;
};
std::string CheckConfig(const SimConfig& config);
SimResult Simulate(const SimConfig& config, const Progress& progress = {}, const std::atomic<bool>* stop = nullptr);

// One play of a player as the simulator made it, for a comparison with the machine's own calls.
struct PlayRecord {
    bool broke = false;  // no play: not a coin's gold left
    int coins = 0;       // 0: a boss layout beyond the gold, no play
    int pats = 0;
    unsigned caughtMask = 0;
    int64_t winGold = 0;
    int rule = 0;  // rules::JudgmentRule
    int exit = 0;  // rules::WinExit
    bool boss = false;
    int64_t gold = 0;  // after the play and what followed it (chest, whack game, book, free gold)
    int stage = 0, level = 0, gloves = 0;
};
// The plays of player `index` on the zone with the machine's draws from rng (the habits' own stream as
// in a run): what Simulate plays for that player when rng is the player's stream.
std::vector<PlayRecord> PlayerPlays(const SimConfig& config, int zone, int index, rules::Rng& rng, int plays);

// The report as a JSON document.
std::string ReportJson(const SimConfig& config, const SimReport& report);

}  // namespace sim
