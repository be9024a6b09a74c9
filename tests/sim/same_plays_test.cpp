// The simulator plays as the machine does: the same plays through the rule calls the screens make (the
// tables' own scans, the plan as a function object, the judgment unprepared, the chest, whack-the-loach,
// the book, levels and the free-gold timer), with the same scripted draws, give every outcome alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "Rules/Chest.h"
#include "Rules/Collection.h"
#include "Rules/FreeGold.h"
#include "Rules/Judgment.h"
#include "Rules/Levels.h"
#include "Rules/Machine.h"
#include "Rules/NewPlayer.h"
#include "Rules/OddsModel.h"
#include "Rules/Whack.h"
#include "sim/Simulator.h"

namespace {

// Plays one player twice, through sim::PlayerPlays and through a plain model of the machine, and
// compares the records play by play. Each side has its own copy of one scripted sequence of draws,
// so a draw added, dropped or moved on one side shifts all that follow; the order of the steps is
// therefore part of what is tested. Config supplies the tables and habits for both. Machine keeps
// the player's state between plays, and its Play goes from layout and coins through the judgment
// to the win, its bonus game and the time that passes.
constexpr int kZone = 0;
constexpr int kPlays = 3000;

// Tables that reach every rule: rising picture thresholds (the rare rule, the first ten plays), a beginner
// script, chest odds, and odds low enough for bosses, rescues and sure catches.
rules::OddsTables Tables() {
    rules::OddsTables t = rules::OddsTables::BuiltIn();
    // The thresholds rise strictly: by 300 up to 9000 at index 29, then by 200, so index 30 has
    // 9200.
    for (auto& table : t.niqiuTable)
        for (int i = 0; i < rules::kNiqiuTableSize; ++i) table[i] = {i + 1, i < 30 ? (i + 1) * 300 : 9000 + (i - 29) * 200};
    for (auto& row : t.gailvTable)
        for (int32_t& v : row) v /= 2;
    t.newPlayerConfig[0] = {2, 4, 3};
    t.newPlayerConfig[1] = {4, 2, 1};
    t.boxGailv[kZone] = {{1, {1, 30000}}, {2, {2, 20000}}, {3, {3, 20000}}, {4, {4, 10000}}};
    return t;
}

sim::SimConfig Config() {
    sim::SimConfig c;
    c.tables = Tables();
    c.zones = {kZone};
    c.players = 1;
    c.startGold = 2000;
    // One choice each for coins and pats: Play reads only the first entry and makes no draw to
    // choose among several.
    c.habits.coins = {{4, 1}};
    c.habits.pats = {{20, 1}};
    c.habits.hand = 2;
    c.habits.whackHit = 0;  // the habits' own draws stay out of the comparison
    // As Chest uses them: 40 gold, one glove, a type 2 prize that Credit passes over, and the
    // collection piece with tag 7.
    c.chestItems = {{1, 1, 40, 0}, {2, 3, 1, 0}, {3, 2, 5, 0}, {4, 4, 0, 7}};
    for (int line = 0; line < 7; ++line) {
        sim::BookLine l;
        l.line = line;
        for (int pos = 0; pos < 5; ++pos) l.tags[pos] = line * 5 + pos + 1;
        l.type = line % 3 + 1;
        l.number = 10 * (line + 1);
        c.book.push_back(l);
    }
    return c;
}

// A scripted source of draws: the same sequence for both sides.
std::function<uint32_t()> Script() {
    // The state is held by value in the lambda, so each call of Script starts the same sequence
    // afresh and the two sides share nothing.
    return [state = uint64_t{0x2545f4914f6cdd1dull}]() mutable {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Keeps the upper 31 bits; the low bits of such a generator repeat after short periods.
        return static_cast<uint32_t>(state >> 33);
    };
}

// The machine, its stores and its screens, as plain values, each step the call its screen makes.
class Machine {
public:
    explicit Machine(const sim::SimConfig& c) : m_c(c), m_t(c.tables) {
        m_rng.setSource(Script());
        m_gold = c.startGold;
        // Kinds 1 to 6 sit at indices 0 to 5.
        for (int k = 0; k < 6; ++k) m_luck[k].kind = k + 1;
        for (const sim::ChestItem& item : c.chestItems) m_items.emplace(item.tag, item);
        for (const sim::BookLine& line : c.book) {
            rules::CollectionLine l;
            l.line = line.line;
            std::copy(std::begin(line.tags), std::end(line.tags), l.tags);
            m_layout.push_back(l);
        }
        // m_lines, m_layout and the config's book share one index per line.
        m_lines.resize(c.book.size());
        Enter();  // the machine screen's first entry
    }

    // One round from scenery to free gold. A player who cannot pay the coin value returns before
    // any draw is made; otherwise the calls that take m_rng must keep this order.
    sim::PlayRecord Play() {
        sim::PlayRecord rec;
        const int coinValue = rules::GetBeiquData(m_t, kZone, 2);
        if (m_gold < coinValue) {
            rec.broke = true;
            return rec;
        }
        // The scenery change and its boxes.
        m_scenery = rules::NextScenery(rules::SceneryCount(kZone), m_scenery, m_rng);
        // The hole is drawn anew each play, while m_boxPending is only ever set here, so a box not
        // yet laid out waits for a later layout.
        m_boxHole = rules::SceneryChangeBoxHole(m_rng);
        if (m_boxHole != 0) m_boxPending = true;
        if (rules::LayoutBoxRoll(m_c.habits.hand == 2 ? m_t.nvrenBoxBonus : 0, m_stage, m_rng)) {
            m_boxPending = true;
            m_boxHole = 1;
        }
        // The layout: the luck record's round cleared before a normal one, the missed count after a boss's.
        const bool boss = rules::IsBossLayout(m_missed);
        // The round figures are left alone on a boss layout; only a normal one clears them.
        if (boss) m_missed = 0;
        else
            for (Luck& l : m_luck) l.shownRound = l.caughtRound = 0;
        rules::LayoutInput in;
        in.zone = kZone;
        in.playCount = m_playCount;
        // m_missed is already back at 0 for a boss, so the layout gets a count just past the
        // threshold instead.
        in.missedCount = boss ? rules::kBossMissedCount + 1 : 0;
        in.rescueActive = m_rescue;
        in.lowGoldCount = m_lowGold;
        in.boxPending = m_boxPending;
        in.boxHole = m_boxHole;
        // Pick is handed over as a callback, so its draws and tallies happen only when the layout
        // asks for them.
        const rules::Layout layout = rules::LayOutLoaches(m_t, in, m_rng, [this] { return Pick(); });
        m_boxPending = layout.boxPending;
        // The coins.
        int coins = 0;
        while (coins < m_c.habits.coins[0].value && rules::AcceptsCoin(coins, layout.boss)) {
            const int price = rules::CoinPrice(coinValue, layout.boss);
            if (m_gold - price < 0) break;
            // The rescue is tested on the gold before this coin is paid. Once armed, the flag is
            // passed back in, and m_lowGold goes up once per arming.
            if (rules::ArmsRescue(static_cast<int>(m_gold), m_lowGold, m_rescue)) {
                m_rescue = true;
                ++m_lowGold;
            }
            m_gold -= price;
            ++coins;
        }
        rec.coins = coins;
        rec.boss = layout.boss;
        // The first coin can still be refused, or cost more than the gold left, as its price
        // depends on the boss flag. Then nothing is judged and no play is counted; only time
        // passes.
        if (coins == 0) {
            PassTime(m_c.habits.secondsPerPlay);
            return Finish(rec);
        }
        const bool glove = m_c.habits.glove && m_gloves > 0;
        if (glove) --m_gloves;
        // The grab's judgment.
        rules::GrabState s;
        s.coinCount = coins;
        for (int j = 0; j < rules::kHoleCount; ++j) {
            s.holeKind[j] = layout.holes[j].kind;
            s.holePlan[j] = layout.holes[j].plan;
        }
        s.missStreak = m_streak;
        s.cooldown4 = m_cd4, s.cooldown5 = m_cd5, s.cooldown6 = m_cd6;
        s.gloveActive = glove;
        s.oldManHand = m_c.habits.hand == 1;
        s.rescueActive = m_rescue;
        s.bossRound = layout.boss;
        s.boxHole = m_boxHole;
        s.patCount = m_c.habits.pats[0].value;
        s.playCount = m_playCount;
        s.lowGoldCount = m_lowGold;
        s.newPlayerStage = m_stage;
        s.coinValue = coinValue;
        s.gold = static_cast<int>(m_gold);
        s.zone = kZone;
        s.tables = &m_t;
        // The judgment works on s in place: the streak, cooldowns and rescue flag are copied back
        // below, or the next play would start from old values.
        const rules::JudgmentOutcome out = rules::accordJudgment(s, m_rng);
        for (int i = 0; i < out.luckCount; ++i) Tally(out.luck[i].kind, out.luck[i].catchable, false, false);
        m_missed += out.missedAdded;
        m_streak = s.missStreak;
        m_cd4 = s.cooldown4, m_cd5 = s.cooldown5, m_cd6 = s.cooldown6;
        m_rescue = s.rescueActive;
        // Only holes that got a coin count as missed: with four coins and holes 0 and 2 caught,
        // this adds 2 to what the judgment added.
        for (int j = 0; j < coins; ++j)
            if (s.holeCaught[j] == 0) ++m_missed;
        // Bit j stands for hole j, so catches in holes 0 and 2 give 5.
        for (int j = 0; j < rules::kHoleCount; ++j)
            if (s.holeCaught[j] != 0) rec.caughtMask |= 1u << j;
        rec.rule = static_cast<int>(out.rule);
        // Both counters move after the judgment, which sees the plays before this one, and before
        // DecideWinExit, which sees this one included.
        ++m_playCount;
        ++m_whackCount;
        int seconds = m_c.habits.secondsPerPlay;
        if (out.caught >= 1) {
            // The win screen.
            int pictures[rules::kHoleCount], caught[rules::kHoleCount], kinds[rules::kHoleCount];
            for (int j = 0; j < rules::kHoleCount; ++j) {
                pictures[j] = layout.holes[j].picture;
                caught[j] = s.holeCaught[j];
                kinds[j] = s.holeKind[j];
            }
            const rules::WinPay pay = rules::PayWin(m_t, coins, pictures, caught, kinds, coinValue, m_boxHole, layout.boss);
            rec.winGold = pay.gold;
            for (int k = 0; k < pay.collectedCount; ++k) Collect(pay.collected[k]);
            m_experience += pay.experience;
            // One win raises the level by one at most, however much experience it brings.
            if (rules::LevelRises(m_level, m_experience, rules::LevelExperience(m_level - 1))) ++m_level;
            m_gold = rules::AddGold(m_gold, pay.gold);
            const rules::WinExit exit = rules::DecideWinExit(pay.chest, m_whackCount, m_playCount);
            rec.exit = static_cast<int>(exit);
            if (exit == rules::WinExit::Chest) Chest();
            if (exit == rules::WinExit::Whack) m_whackCount = 0;
            // This exit moves the play count and leaves m_whackCount running; the plain Whack exit
            // does the reverse.
            if (exit == rules::WinExit::WhackAt13) m_playCount = 14;
            if (exit == rules::WinExit::Whack || exit == rules::WinExit::WhackAt13) {
                Whack();
                // The bonus game's half minute counts towards the free-gold timer.
                seconds += 30;
            }
            // Comes after the chest and the collected pieces, since both can change the stage or
            // the gloves that Enter looks at.
            if (layout.holes[0].plan.kind == -1) Enter();
        }
        PassTime(seconds);
        return Finish(rec);
    }

private:
    // Takes the figures as they stand once time has passed, free gold included. A broke record
    // skips this, and the test stops before comparing its figures.
    sim::PlayRecord Finish(sim::PlayRecord rec) const {
        rec.gold = m_gold;
        rec.stage = m_stage;
        rec.level = m_level;
        rec.gloves = m_gloves;
        return rec;
    }
    // shown and caught run through the whole game, the Round pair only until the next normal
    // layout.
    struct Luck {
        int kind = 0;
        int32_t shown = 0, caught = 0, shownRound = 0, caughtRound = 0;
    };
    // Null for a kind without a record, and for 0 or less.
    Luck* Find(int kind) {
        for (Luck& l : m_luck)
            if (kind > 0 && l.kind == kind) return &l;
        return nullptr;
    }
    void Tally(int kind, bool first, bool second, bool third) {
        Luck* l = Find(kind);
        if (l == nullptr) return;
        rules::NewPlayerTally t{l->shown, l->caught, l->shownRound, l->caughtRound};
        rules::TallyNewPlayerRand(t, first, second, third);
        l->shown = t.shown, l->caught = t.caught, l->shownRound = t.shownRound, l->caughtRound = t.caughtRound;
    }
    // The hub's getNewPlayerNiqiu.
    NEWPLAYER_PICK Pick() {
        // One entry per script line, in the script's order; a line whose kind has no record is
        // marked absent, with -1 for its counts.
        rules::NewPlayerCounts counts[rules::kNewPlayerConfigCount];
        for (int i = 0; i < rules::kNewPlayerConfigCount; ++i) {
            const Luck* l = Find(m_t.newPlayerConfig[i].niqiuId);
            counts[i] = l ? rules::NewPlayerCounts{true, l->shown, l->caught, l->shownRound, l->caughtRound}
                          : rules::NewPlayerCounts{false, -1, -1, -1, -1};
        }
        const rules::NewPlayerOutcome o = rules::PickNewPlayerNiqiu(m_t.newPlayerConfig, counts, m_rng);
        // Tallied at once, so a later pick in the same layout already sees this one.
        if (o.recorded) Tally(o.pick.kind, true, true, o.pick.catchable);
        return o.pick;
    }
    // The machine screen's entry: the stage moves on; at 2 the glove guide's only way on is the glove.
    void Enter() {
        // One step per entry at most. Stage 1 does not move here; a chest's newStage can take it
        // further.
        if (m_stage == 0) m_stage = 1;
        else if (m_stage == 2 && m_gloves >= 1) m_stage = 3;
        else if (m_stage == 3) m_stage = 4;
    }
    // Type 1 is gold and type 3 gloves; other types change nothing.
    void Credit(int type, int number) {
        if (type == 1) m_gold = rules::AddGold(m_gold, number);
        if (type == 3) m_gloves += number;
    }
    void Collect(int tag) {
        const rules::CollectionSlot slot = rules::FindCollectionSlot(m_layout.data(), static_cast<int>(m_layout.size()), tag);
        if (slot.pos < 0) return;
        for (size_t i = 0; i < m_c.book.size(); ++i) {
            if (m_c.book[i].line != slot.line) continue;
            m_lines[i].caught[slot.pos] = tag;
            // claimed makes a full line pay once, however often its pieces turn up again.
            if (!m_lines[i].claimed && rules::CollectionLineFilled(m_lines[i].caught)) {
                m_lines[i].claimed = true;  // the book's claim, at once
                Credit(m_c.book[i].type, m_c.book[i].number);
            }
            return;
        }
    }
    void Chest() {
        const rules::ChestDraw draw = rules::DrawChestPrize(rules::ZoneBoxTable(m_t, kZone), m_stage, m_rng);
        // The stage is taken over even when the draw brings no prize or one without an item.
        m_stage = draw.newStage;
        const auto item = m_items.find(draw.tag);
        if (draw.tag == 0 || item == m_items.end()) return;
        if (item->second.type == 4) Collect(item->second.index);
        else Credit(item->second.type, item->second.number);
    }
    // Whack-the-loach's timer: the loaches age, the dead go, then the clock and its spawn.
    void Whack() {
        // -1 marks an empty hole; a taken one holds its loach's kind.
        int holes[rules::kWhackHoles] = {-1, -1, -1, -1, -1};
        struct Up {
            int hole;
            // False until the tick after the spawn, so the spawning tick does not add to the age.
            bool counting;
            float age;
        };
        std::vector<Up> up;
        rules::WhackClock clock;
        // Nobody hits a loach here, so the game pays nothing and matters for its draws. Ageing
        // comes first, which lets a hole freed in this tick take this tick's spawn.
        for (;;) {
            for (Up& u : up) {
                if (!u.counting) u.counting = true, u.age = 0;
            }
            std::vector<Up> alive;
            for (Up& u : up) {
                if (rules::AgeWhackLoach(u.counting, u.age, rules::kWhackLifetime)) holes[u.hole] = -1;
                else alive.push_back(u);
            }
            up = alive;
            const rules::WhackTick tick = rules::TickWhackClock(clock);
            if (tick.ended) return;
            if (!tick.spawn) continue;
            const rules::WhackSpawn spawn = rules::DrawWhackSpawn(holes, m_rng);
            // A negative hole means that nothing came up.
            if (spawn.hole < 0) continue;
            holes[spawn.hole] = spawn.kind;
            up.push_back({spawn.hole, false, 0});
        }
    }
    void PassTime(int seconds) {
        const rules::FreeGoldGifts gifts = rules::PassFreeGold(m_clock, seconds, m_gold);
        // Each gift is added on its own under kFreeGoldCap, not AddGold's default limit.
        for (int i = 0; i < gifts.count; ++i) m_gold = rules::AddGold(m_gold, gifts.amounts[i], rules::kFreeGoldCap);
    }

    struct Line {
        int32_t caught[rules::kCollectionPositions] = {};
        bool claimed = false;
    };
    // References into the caller's config, which must outlive the machine.
    const sim::SimConfig& m_c;
    const rules::OddsTables& m_t;
    rules::Rng m_rng;
    int64_t m_gold = 0, m_experience = 0;
    int m_scenery = 0, m_boxHole = 0, m_streak = 0, m_cd4 = 0, m_cd5 = 0, m_cd6 = 0, m_missed = 0, m_lowGold = 0;
    bool m_boxPending = false, m_rescue = false;
    int m_playCount = 0, m_whackCount = 0, m_stage = 0, m_level = 1, m_gloves = 0;
    Luck m_luck[6];
    rules::FreeGoldClock m_clock;
    std::map<int, sim::ChestItem> m_items;
    std::vector<rules::CollectionLine> m_layout;
    std::vector<Line> m_lines;
};

TEST(SamePlays, TheSimulatorAndTheMachinesCallsGiveEveryOutcomeAlike) {
    const sim::SimConfig c = Config();
    rules::Rng rng;
    rng.setSource(Script());
    const std::vector<sim::PlayRecord> simulated = sim::PlayerPlays(c, kZone, 0, rng, kPlays);
    Machine machine(c);
    int bosses = 0, chests = 0, whacks = 0, plans = 0, levels = 0;
    for (size_t i = 0; i < simulated.size(); ++i) {
        const sim::PlayRecord& s = simulated[i];
        const sim::PlayRecord m = machine.Play();
        // Assertions end the test at the first difference, as later plays would differ only in its
        // wake.
        ASSERT_EQ(s.broke, m.broke) << "play " << i;
        if (s.broke) break;
        ASSERT_EQ(s.coins, m.coins) << "play " << i;
        ASSERT_EQ(s.boss, m.boss) << "play " << i;
        ASSERT_EQ(s.caughtMask, m.caughtMask) << "play " << i;
        ASSERT_EQ(s.rule, m.rule) << "play " << i;
        ASSERT_EQ(s.winGold, m.winGold) << "play " << i;
        ASSERT_EQ(s.exit, m.exit) << "play " << i;
        ASSERT_EQ(s.gold, m.gold) << "play " << i;
        ASSERT_EQ(s.stage, m.stage) << "play " << i;
        ASSERT_EQ(s.level, m.level) << "play " << i;
        ASSERT_EQ(s.gloves, m.gloves) << "play " << i;
        bosses += s.boss;
        chests += s.exit == static_cast<int>(rules::WinExit::Chest);
        whacks += s.exit == static_cast<int>(rules::WinExit::Whack) || s.exit == static_cast<int>(rules::WinExit::WhackAt13);
        plans += s.rule == static_cast<int>(rules::JudgmentRule::Plan);
        // The last play's level, not a sum; above 1 it shows that at least one level was gained.
        levels = s.level;
    }
    // The plays reached the rules they are meant to compare.
    EXPECT_GT(simulated.size(), 100u);
    EXPECT_GT(bosses, 0);
    EXPECT_GT(chests, 0);
    EXPECT_GT(whacks, 0);
    EXPECT_GT(plans, 0);
    EXPECT_GT(levels, 1);
}

}  // namespace
