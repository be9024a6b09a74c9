// The players' runs over the threads, and the figures merged from them.
#include "sim/Simulator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <thread>

#include "Rules/Chest.h"
#include "Rules/Collection.h"
#include "Rules/FreeGold.h"
#include "Rules/Levels.h"
#include "Rules/Machine.h"
#include "Rules/OddsBounds.h"
#include "Rules/NewPlayer.h"
#include "Rules/OddsModel.h"
#include "Rules/PreparedOdds.h"
#include "Rules/Whack.h"

namespace sim {
namespace {

constexpr int kPrizeGold = 1, kPrizeTickets = 2, kPrizeGloves = 3, kPrizeCard = 4;
constexpr int kWhackSeconds = 30;      // the whack game's play time, counted by the free-gold timer
constexpr int kPlayersPerTask = 8;     // players a thread takes at once
constexpr int kTracePoints = 1000;     // at most this many points per traced player (then every other goes)
constexpr int kStopCheckPlays = 1024;  // plays between looks at the stop flag
constexpr int kMaxPlayers = 10000000;  // a zone's players; each keeps a few figures until the end

constexpr uint64_t kSplitMixStep = 0x9e3779b97f4a7c15ull;

uint64_t SplitMixOf(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

uint64_t SplitMix(uint64_t& state) { return SplitMixOf(state += kSplitMixStep); }

uint64_t Mix(uint64_t seed, int zone, int player, uint64_t stream) {
    uint64_t state = seed;
    SplitMix(state);
    state ^= (static_cast<uint64_t>(static_cast<uint32_t>(zone)) << 56) ^ static_cast<uint64_t>(static_cast<uint32_t>(player)) ^
             (stream << 40);
    return SplitMix(state);
}

// The player's habits' own stream, apart from the machine's draws, so that the machine draws as in the game.
class HabitRng {
public:
    explicit HabitRng(uint64_t seed) : m_state(seed) {}
    double unit() { return UnitOf(SplitMix(m_state)); }
    // A draw only when p > 0. The stream steps by a select rather than a branch on p, which a whack game
    // picks by a coin toss (a plain loach's rate or a marked one's).
    bool chance(double p) {
        const bool draws = p > 0;
        m_state += draws ? kSplitMixStep : 0;
        return draws & (UnitOf(SplitMixOf(m_state)) < p);
    }

private:
    static double UnitOf(uint64_t bits) { return static_cast<double>(bits >> 11) * 0x1.0p-53; }

private:
    uint64_t m_state;
};

// A habit's distribution, cumulative.
struct Choice {
    std::vector<int> values;
    std::vector<double> reach;  // rising, the last is 1
    bool single = true;

    explicit Choice(const std::vector<Weighted>& dist) {
        double total = 0;
        for (const Weighted& w : dist) total += w.weight;
        double sum = 0;
        for (const Weighted& w : dist) {
            if (!(w.weight > 0)) continue;
            sum += w.weight;
            values.push_back(w.value);
            reach.push_back(sum / total);
        }
        if (!reach.empty()) reach.back() = 1;
        single = values.size() == 1;
    }
    int pick(HabitRng& rng) const {
        if (single) return values[0];
        const double u = rng.unit();
        for (size_t i = 0; i + 1 < reach.size(); ++i)
            if (u < reach[i]) return values[i];
        return values.back();
    }
};

// What every player of a run reads.
struct Shared {
    const SimConfig& config;
    rules::PreparedOdds prepared;
    int levelExperience[rules::kLevelCount];
    Choice coins, pats;
    std::map<int, ChestItem> items;
    std::vector<rules::CollectionLine> bookLayout;
    // Whack-the-loach's clock and a loach's life draw nothing and read nothing but their own state, so
    // every game runs the same schedule: the ticks that spawn, the tick that ends, and the ticks a loach
    // lives, all from the rules' own steps.
    std::vector<int> whackSpawns;   // the ticks that spawn, before the ending one
    int whackLifeTicks = 0;         // the agings after its spawn at which a loach is gone

    explicit Shared(const SimConfig& c)
        : config(c), prepared(c.tables), coins(c.habits.coins), pats(c.habits.pats) {
        for (int i = 0; i < rules::kLevelCount; ++i) levelExperience[i] = rules::LevelExperience(i);
        rules::WhackClock clock;
        int at = 0;
        for (rules::WhackTick tick = rules::TickWhackClock(clock); !tick.ended; tick = rules::TickWhackClock(clock), ++at)
            if (tick.spawn) whackSpawns.push_back(at);
        float age = 0;
        do {
            ++whackLifeTicks;
        } while (!rules::AgeWhackLoach(true, age, rules::kWhackLifetime));
        // The first item of a tag stays, as the game's table keeps it.
        for (const ChestItem& item : c.chestItems) items.emplace(item.tag, item);
        for (const BookLine& line : c.book) {
            rules::CollectionLine l;
            l.line = line.line;
            std::copy(std::begin(line.tags), std::end(line.tags), l.tags);
            bookLayout.push_back(l);
        }
    }
};

// The luck record's new-player table: entries of kinds 1..6, as a fresh record holds them.
struct LuckRecord {
    rules::NewPlayerTally tally[kKinds];
    const rules::OddsTables* tables = nullptr;
    rules::Rng* rng = nullptr;

    rules::NewPlayerTally* find(int kind) { return kind >= 1 && kind <= kKinds ? &tally[kind - 1] : nullptr; }
    // Whether no script entry can be picked again: each is unheld or shown its most in judged grabs. The
    // round's picks only add to that, so every pick would find no candidate and draw nothing; the
    // machine then lays out with no plan source at all, which answers the same.
    bool exhausted() {
        for (const NEWPLAYERGAILVCONFIG_DATA& entry : tables->newPlayerConfig) {
            const rules::NewPlayerTally* t = find(entry.niqiuId);
            if (t != nullptr && t->shown < static_cast<int64_t>(entry.showMax)) return false;
        }
        return true;
    }
    void resetRound() {
        for (rules::NewPlayerTally& t : tally) t.shownRound = t.caughtRound = 0;
    }
};

// The plan source the machine asks for each placed loach, as the hub answers it from the luck record.
NEWPLAYER_PICK PlanOf(void* context) {
    LuckRecord& luck = *static_cast<LuckRecord*>(context);
    rules::NewPlayerCounts counts[rules::kNewPlayerConfigCount];
    for (int i = 0; i < rules::kNewPlayerConfigCount; ++i) {
        const rules::NewPlayerTally* t = luck.find(luck.tables->newPlayerConfig[i].niqiuId);
        counts[i] = t ? rules::NewPlayerCounts{true, t->shown, t->caught, t->shownRound, t->caughtRound}
                      : rules::NewPlayerCounts{false, -1, -1, -1, -1};
    }
    const rules::NewPlayerOutcome outcome = rules::PickNewPlayerNiqiu(luck.tables->newPlayerConfig, counts, *luck.rng);
    if (outcome.recorded) {
        if (rules::NewPlayerTally* t = luck.find(outcome.pick.kind)) rules::TallyNewPlayerRand(*t, true, true, outcome.pick.catchable);
    }
    return outcome.pick;
}

// A zone's counters of one thread; summed over the threads at the end, so their order does not matter.
// Written on every play, each on cache lines of its own, so that no two threads' counters share one.
struct alignas(64) Tally {
    int64_t plays = 0, judged = 0, staked = 0, paid = 0;
    int64_t shown[kKinds] = {}, caught[kKinds] = {};
    int64_t sureCatch = 0, lucky = 0, rescue = 0, boss = 0, plan = 0;
    int64_t levelsGained = 0;
    int64_t chests = 0, chestGold = 0, chestGloves = 0, chestTickets = 0, chestCards = 0, chestEmpty = 0;
    int64_t whacks = 0, whackGold = 0, whackHits = 0;
    int64_t linesClaimed = 0, lineGold = 0, lineGloves = 0, lineTickets = 0;
    int64_t freeGold = 0;

    void add(const Tally& o) {
        plays += o.plays, judged += o.judged, staked += o.staked, paid += o.paid;
        for (int k = 0; k < kKinds; ++k) shown[k] += o.shown[k], caught[k] += o.caught[k];
        sureCatch += o.sureCatch, lucky += o.lucky, rescue += o.rescue, boss += o.boss, plan += o.plan;
        levelsGained += o.levelsGained;
        chests += o.chests, chestGold += o.chestGold, chestGloves += o.chestGloves, chestTickets += o.chestTickets;
        chestCards += o.chestCards, chestEmpty += o.chestEmpty;
        whacks += o.whacks, whackGold += o.whackGold, whackHits += o.whackHits;
        linesClaimed += o.linesClaimed, lineGold += o.lineGold, lineGloves += o.lineGloves, lineTickets += o.lineTickets;
        freeGold += o.freeGold;
    }
};

struct PlayerOutcome {
    int64_t staked = 0, paid = 0;
    int untilBroke = -1;
};

// Gold traced every stride plays, halving the points when they grow past the limit.
class Trace {
public:
    explicit Trace(std::vector<int64_t>* points) : m_points(points) {}
    void add(int play, int64_t gold) {
        if (m_points == nullptr || play % m_stride != 0) return;
        m_points->push_back(gold);
        if (static_cast<int>(m_points->size()) > kTracePoints) {
            size_t kept = 0;
            // The points at the doubled stride's plays stay.
            for (size_t i = 1; i < m_points->size(); i += 2) (*m_points)[kept++] = (*m_points)[i];
            m_points->resize(kept);
            m_stride *= 2;
        }
    }
    int stride() const { return m_stride; }

private:
    std::vector<int64_t>* m_points;
    int m_stride = 1;
};

// One player on one zone.
class Player {
public:
    Player(const Shared& shared, int zone, int index, Tally& tally, rules::Rng& rng)
        : m_sh(shared), m_c(shared.config), m_zone(zone), m_tally(tally), m_rng(rng),
          m_habits(HabitSeed(shared.config.seed, zone, index)),
          m_coinValue(rules::GetBeiquData(shared.config.tables, zone, 2)) {
        m_p.gold = m_c.startGold;
        m_level = std::clamp(m_c.startLevel, 1, rules::kLevelCount);
        m_p.experience = m_level >= 2 ? shared.levelExperience[m_level - 2] : 0;
        m_p.playCount = m_c.startPlayCount;
        // A player who played before the luck record existed is not new.
        m_p.newPlayerStage = m_c.startPlayCount > 6 ? 4 : 0;
        m_luck.tables = &m_c.tables;
        m_luck.rng = &m_rng;
        m_book.resize(m_c.book.size());
        m_planning = !m_luck.exhausted();
        EnterMachine({-1, false});
    }

    PlayerOutcome run(Trace& trace, const std::atomic<bool>* stop, std::atomic<int64_t>& done) {
        PlayerOutcome out;
        const int limit = m_c.plays > 0 ? m_c.plays : m_c.maxPlays;
        const int64_t price = rules::CoinPrice(m_coinValue, false);
        int made = 0, reported = 0;
        while (made < limit) {
            if (made % kStopCheckPlays == 0 && made != reported) {
                done.fetch_add(made - reported, std::memory_order_relaxed);
                reported = made;
                if (stop != nullptr && stop->load(std::memory_order_relaxed)) break;
            }
            // Broke: not a coin's gold left.
            if (m_p.gold < price) {
                out.untilBroke = made;
                break;
            }
            int64_t staked = 0;
            if (!Play(staked)) continue;  // a boss layout beyond the gold: no play, the next layout is a normal one
            out.staked += staked;
            ++made;
            trace.add(made, m_p.gold);
        }
        done.fetch_add(made - reported, std::memory_order_relaxed);
        out.paid = m_paid;
        return out;
    }

    // One play and what follows it, as run() makes it: the record of a play, coins 0 when none went in.
    PlayRecord Step() {
        PlayRecord record;
        if (m_p.gold < rules::CoinPrice(m_coinValue, false)) {
            record.broke = true;
            return record;
        }
        int64_t staked = 0;
        Play(staked, &record);
        record.gold = m_p.gold;
        record.stage = m_p.newPlayerStage;
        record.level = m_level;
        record.gloves = m_p.gloves;
        return record;
    }

private:
    // One play and what follows it, and the gold it staked; false when no coin went in.
    bool Play(int64_t& staked, PlayRecord* record = nullptr) {
        if (!rules::IsBossLayout(m_p.missedCount)) m_luck.resetRound();
        rules::PlayChoice choice;
        choice.coins = m_sh.coins.pick(m_habits);
        choice.pats = m_sh.pats.pick(m_habits);
        choice.glove = m_c.habits.glove;
        choice.hand = m_c.habits.hand;
        const rules::PlayResult r = m_planning ? rules::PlayOnce(m_sh.prepared, m_zone, m_m, m_p, choice, m_rng, PlanOf, &m_luck)
                                               : rules::PlayOnce(m_sh.prepared, m_zone, m_m, m_p, choice, m_rng);
        if (record != nullptr) {
            record->coins = r.coins;
            record->pats = choice.pats;
            record->caughtMask = r.caughtMask;
            record->winGold = r.pay.gold;
            record->rule = static_cast<int>(r.rule);
            record->exit = static_cast<int>(r.exit);
            record->boss = r.boss;
        }
        int seconds = m_c.habits.secondsPerPlay;
        if (r.coins == 0) {
            PassTime(seconds);
            return false;
        }
        staked = static_cast<int64_t>(r.coins) * rules::CoinPrice(m_coinValue, r.boss);
        Tally& t = m_tally;
        ++t.plays;
        t.staked += staked;
        t.paid += r.pay.gold;
        m_paid += r.pay.gold;
        t.boss += r.boss;
        if (r.judged) {
            ++t.judged;
            t.sureCatch += r.sureCatch;
            t.rescue += r.rescue;
            t.lucky += r.rule == rules::JudgmentRule::Lucky;
            t.plan += r.rule == rules::JudgmentRule::Plan;
            for (int j = 0; j < r.coins; ++j) {
                const int kind = r.boss ? 6 : r.kinds[j];
                if (kind < 1 || kind > kKinds) continue;
                ++t.shown[kind - 1];
                t.caught[kind - 1] += (r.caughtMask >> j) & 1u;
            }
        }
        for (int i = 0; i < r.luckCount; ++i) {
            if (rules::NewPlayerTally* tally = m_luck.find(r.luck[i].kind))
                rules::TallyNewPlayerRand(*tally, r.luck[i].catchable, false, false);
        }
        if (r.luckCount > 0) m_planning = !m_luck.exhausted();
        if (r.caught >= 1) {
            // The win screen: the collection, the experience's level step, then where it leads.
            for (int k = 0; k < r.pay.collectedCount; ++k) Collect(r.pay.collected[k]);
            if (rules::LevelRises(m_level, m_p.experience, m_sh.levelExperience[m_level - 1])) {
                ++m_level;
                ++t.levelsGained;
            }
            if (r.exit == rules::WinExit::Chest) OpenChest();
            if (r.exit == rules::WinExit::Whack || r.exit == rules::WinExit::WhackAt13) {
                Whack();
                seconds += kWhackSeconds;
            }
            EnterMachine(r.firstPlan);
        }
        PassTime(seconds);
        return true;
    }

    // The machine shown again: the new-player stage moves on while hole 0 has no plan. At stage 2 the
    // glove guide shows when a glove is held, and its only way on is the glove button (stage 3).
    void EnterMachine(const NEWPLAYER_PICK& firstPlan) {
        if (firstPlan.kind != -1) return;
        switch (m_p.newPlayerStage) {
            case 0: m_p.newPlayerStage = 1; break;
            case 2:
                if (m_p.gloves >= 1) m_p.newPlayerStage = 3;
                break;
            case 3: m_p.newPlayerStage = 4; break;
            default: break;
        }
    }

    void Credit(int type, int number, int64_t& gold, int64_t& gloves, int64_t& tickets) {
        switch (type) {
            case kPrizeGold: {
                const int before = static_cast<int>(std::clamp<int64_t>(m_p.gold, INT32_MIN, INT32_MAX));
                m_p.gold = rules::AddGold(m_p.gold, number);
                gold += m_p.gold - before;
                break;
            }
            case kPrizeTickets: tickets += number; break;
            case kPrizeGloves:
                m_p.gloves = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(m_p.gloves) + number, INT32_MIN, INT32_MAX));
                gloves += number;
                break;
            default: break;
        }
    }

    // A loach into the book; a line it completes is claimed at once.
    void Collect(int tag) {
        const rules::CollectionSlot slot =
            rules::FindCollectionSlot(m_sh.bookLayout.data(), static_cast<int>(m_sh.bookLayout.size()), tag);
        if (slot.pos < 0) return;
        for (size_t i = 0; i < m_c.book.size(); ++i) {
            if (m_c.book[i].line != slot.line) continue;
            LineState& line = m_book[i];
            line.caught[slot.pos] = tag;
            if (line.claimed || !rules::CollectionLineFilled(line.caught)) return;
            line.claimed = true;
            ++m_tally.linesClaimed;
            Credit(m_c.book[i].type, m_c.book[i].number, m_tally.lineGold, m_tally.lineGloves, m_tally.lineTickets);
            return;
        }
    }

    void OpenChest() {
        Tally& t = m_tally;
        ++t.chests;
        const rules::ChestDraw draw =
            rules::DrawChestPrize(rules::ZoneBoxTable(m_c.tables, m_zone), m_p.newPlayerStage, m_rng);
        m_p.newPlayerStage = draw.newStage;
        const auto item = m_sh.items.find(draw.tag);
        if (draw.tag == 0 || item == m_sh.items.end()) {
            ++t.chestEmpty;
            return;
        }
        if (item->second.type == kPrizeCard) {
            ++t.chestCards;
            Collect(item->second.index);
            return;
        }
        Credit(item->second.type, item->second.number, t.chestGold, t.chestGloves, t.chestTickets);
    }

    // Whack-the-loach on the game's schedule and draws; the player hits what the habits say, as it shows.
    // Each tick as the game's timer runs it: the loaches age and the dead go, then the clock's spawn; only
    // the spawning ticks can change a hole, so they are the only ones visited.
    void Whack() {
        Tally& t = m_tally;
        ++t.whacks;
        const int reward = rules::GetBeiquMoney(m_c.tables, m_zone, 2);
        const int penalty = rules::GetBeiquMoney(m_c.tables, m_zone, 3);
        int holes[rules::kWhackHoles] = {-1, -1, -1, -1, -1};
        int gone[rules::kWhackHoles] = {};  // the tick whose aging ends the hole's loach
        int total = 0;
        for (const int tick : m_sh.whackSpawns) {
            for (int h = 0; h < rules::kWhackHoles; ++h)
                if (gone[h] <= tick) holes[h] = -1;
            const rules::WhackSpawn spawn = rules::DrawWhackSpawn(holes, m_rng);
            if (spawn.hole < 0) continue;
            if (m_habits.chance(spawn.good ? m_c.habits.whackHit : m_c.habits.whackMistake)) {
                const int before = static_cast<int>(std::clamp<int64_t>(m_p.gold, INT32_MIN, INT32_MAX));
                const rules::WhackHit hit = spawn.good ? rules::GoodHit(total, reward) : rules::BadHit(before, total, penalty);
                total = hit.total;
                if (hit.goldChange != 0) m_p.gold = rules::AddGold(m_p.gold, hit.goldChange);
                t.whackGold += m_p.gold - before;
                ++t.whackHits;
                continue;  // hit as it rose: the hole is free again
            }
            holes[spawn.hole] = spawn.kind;
            gone[spawn.hole] = tick + m_sh.whackLifeTicks;
        }
    }

    void PassTime(int seconds) {
        const rules::FreeGoldGifts gifts = rules::PassFreeGold(m_clock, seconds, m_p.gold);
        for (int i = 0; i < gifts.count; ++i) {
            const int64_t before = m_p.gold;
            m_p.gold = rules::AddGold(m_p.gold, gifts.amounts[i], rules::kFreeGoldCap);
            m_tally.freeGold += m_p.gold - before;
        }
    }

    struct LineState {
        int32_t caught[rules::kCollectionPositions] = {};
        bool claimed = false;
    };

    const Shared& m_sh;
    const SimConfig& m_c;
    int m_zone;
    Tally& m_tally;
    rules::Rng& m_rng;
    HabitRng m_habits;
    int m_coinValue;
    rules::MachineState m_m;
    rules::PlayerState m_p;
    int m_level = 1;
    LuckRecord m_luck;
    bool m_planning = true;  // the luck record may still plan a loach
    rules::FreeGoldClock m_clock;
    std::vector<LineState> m_book;
    int64_t m_paid = 0;
};

Quartiles QuartilesOf(std::vector<int> values) {
    Quartiles q;
    if (values.empty()) return q;
    for (int& v : values)
        if (v < 0) v = std::numeric_limits<int>::max();
    std::sort(values.begin(), values.end());
    const double at[3] = {0.25, 0.5, 0.75};
    for (int i = 0; i < 3; ++i) {
        // The nearest rank.
        const size_t k = static_cast<size_t>(std::max(0.0, std::ceil(at[i] * static_cast<double>(values.size())) - 1));
        q.known[i] = values[k] != std::numeric_limits<int>::max();
        q.value[i] = q.known[i] ? values[k] : 0;
    }
    return q;
}

// The ratio of sums and its 95 % interval by the delta method, players being the independent units.
void RatioInterval(const std::vector<PlayerOutcome>& players, ZoneReport& z) {
    int64_t staked = 0, paid = 0;
    size_t n = 0;
    for (const PlayerOutcome& p : players) {
        if (p.staked <= 0) continue;
        staked += p.staked;
        paid += p.paid;
        ++n;
    }
    if (staked <= 0) return;
    const double r = static_cast<double>(paid) / static_cast<double>(staked);
    z.rtp = z.rtpLow = z.rtpHigh = r;
    if (n < 2) return;
    double sum = 0;
    for (const PlayerOutcome& p : players) {
        if (p.staked <= 0) continue;
        const double d = static_cast<double>(p.paid) - r * static_cast<double>(p.staked);
        sum += d * d;
    }
    const double mean = static_cast<double>(staked) / static_cast<double>(n);
    const double se = std::sqrt(sum / static_cast<double>(n - 1) / static_cast<double>(n)) / mean;
    z.rtpLow = r - 1.96 * se;
    z.rtpHigh = r + 1.96 * se;
}

}  // namespace

uint32_t MachineSeed(uint64_t seed, int zone, int player) { return static_cast<uint32_t>(Mix(seed, zone, player, 1) >> 32); }

uint64_t HabitSeed(uint64_t seed, int zone, int player) { return Mix(seed, zone, player, 2); }

std::string CheckConfig(const SimConfig& c) {
    if (c.zones.empty()) return "no zone to play";
    for (int zone : c.zones)
        if (zone < 0 || zone >= kMaxZones) return "zone " + std::to_string(zone) + " is not 0 to 3";
    if (c.players < 1) return "players must be at least 1";
    if (c.players > kMaxPlayers) return "players must be at most " + std::to_string(kMaxPlayers) + " a zone";
    if (c.plays < 0) return "plays must be at least 1, or 0 for until broke";
    if (c.plays == 0 && c.maxPlays < 1) return "the most plays until broke must be at least 1";
    if (c.startGold < 0) return "starting gold must not be negative";
    // The rules' own bounds, as the game's readers refuse a table past them.
    if (const std::string fault = rules::CheckOddsTables(c.tables); !fault.empty()) return "odds tables refused: " + fault;
    if (c.startLevel < 1 || c.startLevel > rules::kLevelCount) return "level must be 1 to 99";
    if (c.startPlayCount < 0) return "plays already made must not be negative";
    if (c.threads < 0) return "threads must not be negative";
    if (c.samplePlayers < 0) return "sample players must not be negative";
    if (c.habits.hand < 0 || c.habits.hand > 2) return "hand must be 0, 1 or 2";
    if (c.habits.secondsPerPlay < 0) return "seconds per play must not be negative";
    if (!(c.habits.whackHit >= 0 && c.habits.whackHit <= 1) || !(c.habits.whackMistake >= 0 && c.habits.whackMistake <= 1))
        return "whack hit rates must be 0 to 1";
    auto checkDist = [](const std::vector<Weighted>& d, int lo, int hi, const char* what) -> std::string {
        double total = 0;
        for (const Weighted& w : d) {
            if (w.value < lo || w.value > hi) return std::string(what) + " must be " + std::to_string(lo) + " to " + std::to_string(hi);
            if (!(w.weight >= 0) || !std::isfinite(w.weight)) return std::string(what) + " weights must be finite and not negative";
            total += w.weight;
        }
        if (!(total > 0)) return std::string(what) + " need a positive weight";
        return {};
    };
    if (std::string e = checkDist(c.habits.coins, 1, rules::kMaxCoins, "coins"); !e.empty()) return e;
    if (std::string e = checkDist(c.habits.pats, 0, 1000, "pats"); !e.empty()) return e;
    return {};
}

std::vector<PlayRecord> PlayerPlays(const SimConfig& config, int zone, int index, rules::Rng& rng, int plays) {
    std::vector<PlayRecord> records;
    if (!CheckConfig(config).empty()) return records;
    const Shared shared(config);
    Tally tally;
    Player player(shared, zone, index, tally, rng);
    for (int i = 0; i < plays; ++i) {
        records.push_back(player.Step());
        if (records.back().broke) break;
    }
    return records;
}

SimResult Simulate(const SimConfig& config, const Progress& progress, const std::atomic<bool>* stop) {
    SimResult result;
    result.error = CheckConfig(config);
    if (!result.error.empty()) return result;
    const auto started = std::chrono::steady_clock::now();
    const Shared shared(config);
    const int zoneCount = static_cast<int>(config.zones.size());
    const int64_t players = config.players;
    const int64_t items = players * zoneCount;
    int threads = config.threads > 0 ? config.threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    threads = static_cast<int>(std::min<int64_t>(threads, (items + kPlayersPerTask - 1) / kPlayersPerTask));
    threads = std::max(threads, 1);

    std::vector<std::vector<PlayerOutcome>> outcomes(zoneCount, std::vector<PlayerOutcome>(players));
    const int traced = static_cast<int>(std::min<int64_t>(config.samplePlayers, players));
    std::vector<std::vector<std::vector<int64_t>>> traces(zoneCount, std::vector<std::vector<int64_t>>(traced));
    std::vector<std::vector<int>> strides(zoneCount, std::vector<int>(traced, 1));
    std::vector<std::vector<Tally>> tallies(threads, std::vector<Tally>(zoneCount));
    std::atomic<int64_t> next{0}, done{0}, finished{0};
    std::atomic<int> running{threads};

    auto work = [&](int thread) {
        for (;;) {
            const int64_t first = next.fetch_add(kPlayersPerTask);
            if (first >= items) break;
            for (int64_t item = first; item < std::min(items, first + kPlayersPerTask); ++item) {
                if (stop != nullptr && stop->load(std::memory_order_relaxed)) break;
                const int zi = static_cast<int>(item / players);
                const int index = static_cast<int>(item % players);
                rules::Rng rng(MachineSeed(config.seed, config.zones[zi], index));
                Player player(shared, config.zones[zi], index, tallies[thread][zi], rng);
                Trace trace(index < traced ? &traces[zi][index] : nullptr);
                outcomes[zi][index] = player.run(trace, stop, done);
                if (index < traced) strides[zi][index] = trace.stride();
                finished.fetch_add(1, std::memory_order_relaxed);
            }
        }
        running.fetch_sub(1);
    };
    std::vector<std::thread> pool;
    for (int i = 1; i < threads; ++i) pool.emplace_back(work, i);
    if (progress) {
        // The calling thread reports while the others play; it plays its share once they near the end.
        pool.emplace_back(work, 0);
        while (running.load() > 0) {
            const int64_t d = done.load(std::memory_order_relaxed);
            const int64_t f = finished.load(std::memory_order_relaxed);
            int64_t expected = config.plays > 0 ? items * config.plays : items * config.maxPlays;
            if (config.plays == 0 && f > 0) expected = std::max<int64_t>(d, d * items / std::max<int64_t>(f, 1));
            progress(d, expected);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    } else {
        work(0);
    }
    for (std::thread& t : pool) t.join();

    SimReport& report = result.report;
    report.threads = threads;
    report.stopped = stop != nullptr && stop->load() && finished.load() < items;
    for (int zi = 0; zi < zoneCount; ++zi) {
        Tally t;
        for (int th = 0; th < threads; ++th) t.add(tallies[th][zi]);
        ZoneReport z;
        z.zone = config.zones[zi];
        z.coinValue = rules::GetBeiquData(config.tables, z.zone, 2);
        z.players = config.players;
        z.plays = t.plays, z.judged = t.judged, z.staked = t.staked, z.paid = t.paid;
        RatioInterval(outcomes[zi], z);
        for (int k = 0; k < kKinds; ++k) z.shownByKind[k] = t.shown[k], z.caughtByKind[k] = t.caught[k];
        z.sureCatch = t.sureCatch, z.lucky = t.lucky, z.rescue = t.rescue, z.boss = t.boss, z.plan = t.plan;
        z.untilBrokeOf.reserve(outcomes[zi].size());
        for (const PlayerOutcome& p : outcomes[zi]) z.untilBrokeOf.push_back(p.untilBroke);
        z.untilBroke = QuartilesOf(z.untilBrokeOf);
        const int marks[3] = {100, 500, 1000};
        for (int v : z.untilBrokeOf) {
            if (v < 0) continue;
            ++z.broke;
            for (int i = 0; i < 3; ++i) z.brokeAfter[i] += v <= marks[i] ? 1 : 0;
        }
        for (double& share : z.brokeAfter) share /= static_cast<double>(players);
        z.levelsGained = t.levelsGained;
        z.levelsPer100 = t.plays > 0 ? 100.0 * static_cast<double>(t.levelsGained) / static_cast<double>(t.plays) : 0;
        z.chests = t.chests, z.chestGold = t.chestGold, z.chestGloves = t.chestGloves, z.chestTickets = t.chestTickets;
        z.chestCards = t.chestCards, z.chestEmpty = t.chestEmpty;
        z.whacks = t.whacks, z.whackGold = t.whackGold, z.whackHits = t.whackHits;
        z.linesClaimed = t.linesClaimed, z.lineGold = t.lineGold, z.lineGloves = t.lineGloves, z.lineTickets = t.lineTickets;
        z.freeGold = t.freeGold;
        if (t.staked > 0)
            z.rtpWithBonus = static_cast<double>(t.paid + t.chestGold + t.whackGold + t.lineGold) / static_cast<double>(t.staked);
        z.goldTraces = std::move(traces[zi]);
        // Every traced player of a zone shares the stride of the longest trace; shorter ones are thinned to it.
        for (int s : strides[zi]) z.traceStride = std::max(z.traceStride, s);
        for (size_t i = 0; i < z.goldTraces.size(); ++i) {
            const int step = z.traceStride / strides[zi][i];
            if (step <= 1) continue;
            std::vector<int64_t>& points = z.goldTraces[i];
            size_t kept = 0;
            for (size_t j = step - 1; j < points.size(); j += step) points[kept++] = points[j];
            points.resize(kept);
        }
        report.plays += t.plays;
        report.judged += t.judged;
        report.zones.push_back(std::move(z));
    }
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

}  // namespace sim
