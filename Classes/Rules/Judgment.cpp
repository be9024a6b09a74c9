// The judgment of a play and the odds test of one loach.
#include "Rules/Judgment.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "Rules/OddsModel.h"

namespace rules {
namespace {

constexpr int kSureCatch = 999999;
constexpr int kLuckyCaught = 3;

// Truncation toward zero; a product a hostile table pushes past the int range saturates, NaN is 0.
int Truncate(float v) {
    // Every product of a sane table: one compare, which NaN fails as well.
    if (std::fabs(v) < 2147483648.0f) [[likely]]
        return static_cast<int>(v);
    if (std::isnan(v)) return 0;
    if (v >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// A kind 1..6 as itself, any other number as 0, by a select rather than a branch on the drawn kind.
int KindIndex(int kind) { return static_cast<unsigned>(kind) <= 6u ? kind : 0; }

// The cool-downs by kind: kinds 4, 5 and 6 have one; every other kind reads and writes a spare that
// stays 0, so the odds test needs no branch on the kind.
struct Cooldowns {
    int value[4];
    int length[4];

    explicit Cooldowns(const GrabState& s) : value{s.cooldown4, s.cooldown5, s.cooldown6, 0}, length{} {
        for (int k = 4; k <= 6; ++k) length[k - 4] = GetCDByType(*s.tables, k);
    }
    void store(GrabState& s) const {
        s.cooldown4 = value[0];
        s.cooldown5 = value[1];
        s.cooldown6 = value[2];
    }
    // Looked up, not a branch on the drawn kind.
    static int slot(int kind) {
        static constexpr int kSlotOfKind[7] = {3, 3, 3, 3, 0, 1, 2};
        return kSlotOfKind[KindIndex(kind)];
    }
};

bool HasPlan(const NEWPLAYER_PICK& plan) { return plan.kind != -1; }

int JudgedKind(const GrabState& s, int hole) { return s.bossRound ? 6 : s.holeKind[hole]; }

// The statistics of the paid holes, gathered hole by hole without a branch on the outcome, and
// written to the outcome once.
struct Statistics {
    int64_t caughtGold = 0;
    int caught = 0;
    int byKind[7] = {};  // by kind 1..6; at 0 for a number that is no kind

    // One paid hole's outcome c: 1 caught, 0 missed.
    void add(const GrabState& s, int hole, int kind, int c, JudgmentOutcome& out) {
        const int gold = GetNiqiuGold(*s.tables, kind);
        const int caughtMask = -c;
        out.caughtGold[hole] = gold & caughtMask;
        out.missedGold[hole] = gold & ~caughtMask;
        caughtGold += gold & caughtMask;
        caught += c;
        byKind[KindIndex(kind)] += c;
    }
    void store(const GrabState& s, int paid, JudgmentOutcome& out) const {
        out.wonGold = caughtGold * s.coinValue;
        const bool counted = s.coinValue == 1 || s.coinValue == 5 || s.coinValue == 10 || s.coinValue == 100;
        out.catchByCoin = counted ? caught : 0;
        for (int k = 1; k <= 6; ++k) out.catchByKind[k - 1] = byKind[k];
        out.missedAdded = paid - caught;
    }
};

// Marks the 3 - planned cheapest loaches among holes planned..4, paid or not.
void LuckyPlay(GrabState& s, int planned) {
    NIQIU_SORT entries[kHoleCount] = {};
    if (planned <= 4) {
        for (int k = planned; k < kHoleCount; ++k) entries[k] = {k, s.holeKind[k]};
        bubble_sort_k(entries, kHoleCount);
        for (int t = planned; t < kLuckyCaught; ++t) s.holeCaught[entries[t].hole] = 1;
    }
    s.caughtCount = kLuckyCaught;
}

}  // namespace

bool IsLuckyPlayCount(int playCount) {
    // Outside the first and the last count, at once; within, every count compared with no early exit,
    // so that the test is a few vector compares.
    if (playCount < 27 * 1 + (1 << 1) || playCount > 27 * 15 + (1 << 15)) return false;
    bool lucky = false;
    for (int k = 1; k <= 15; ++k) lucky |= playCount == 27 * k + (1 << k);
    return lucky;
}

void bubble_sort_k(NIQIU_SORT* entries, int count) {
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            if (entries[i].kind > entries[j].kind) {
                const NIQIU_SORT swapped = entries[i];
                entries[i] = entries[j];
                entries[j] = swapped;
            }
        }
    }
}

namespace {

// What the odds test reads that stays the same for every loach of one play: the first product of each
// kind's odds, the kind's base odds with the glove's and the pats' bonuses times the coin factor.
struct PlayOdds {
    float product[7];  // by kind 1..6; at 0 for a number that is no kind
};

// The special row when teshu says so (from the prepared tables, else by the tables' scan), else the
// gold bracket's row.
PlayOdds OddsOfPlay(const GrabState& s, const PreparedTeshu* teshu) {
    const OddsTables& tables = *s.tables;
    int row;
    if (teshu != nullptr) row = teshu->holds(s.gold, s.playCount) ? 5 : -1;
    else row = GetTeshuGailv(tables, s.gold, s.playCount);
    if (row == -1) row = GetPutongGailv(tables, s.gold);
    const float f = GetBeilvToJilv(tables, s.coinValue, s.gold);
    const int patBonus = GetPaidaGailv(tables, s.patCount);
    PlayOdds odds;
    for (int kind = 0; kind <= 6; ++kind) {
        // 64-bit so that hostile bonuses cannot overflow the sum.
        int64_t g = kind >= 1 ? tables.gailvTable[row][kind - 1] : 0;
        if (s.gloveActive) g += GetShoutaoGailv(tables, kind);
        if (s.oldManHand || (kind != 5 && kind != 6)) g += patBonus;
        // Single precision at both products, as the factors are floats: 2600 x 0.7f is 1820, not 1819.
        odds.product[kind] = static_cast<float>(Truncate(static_cast<float>(g) * f));
    }
    return odds;
}

// The odds test of one loach. Its outcome is a coin toss the processor cannot foresee, so neither the
// outcome nor the kind decides a branch.
[[gnu::always_inline]] inline bool TestLoach(GrabState& s, const PlayOdds& odds, Cooldowns& cooldowns, int kind, Rng& rng) {
    const float d = GetThowCoinJiaCheng(*s.tables, s.coinCount, s.caughtCount);
    const int slot = Cooldowns::slot(kind);
    int t;
    if (s.missStreak > 4 && slot == 3) [[unlikely]] {
        s.missStreak = 0;
        ++s.sureCatches;
        t = kSureCatch;
    } else {
        const float product = odds.product[KindIndex(kind)] * d;
        // 0 while the kind cools down, by a mask for the same reason as below.
        t = Truncate(product) & -static_cast<int>(cooldowns.value[slot] <= 0);
    }

    const int roll = rng.uniform(10000) + 1;
    const bool caught = roll < t;
    // Masks, as a conditional here would become a branch on the outcome.
    const int keep = static_cast<int>(caught) - 1;  // all ones on a miss
    s.missStreak &= keep;
    cooldowns.value[slot] = (cooldowns.value[slot] & keep) | (cooldowns.length[slot] & ~keep);
    return caught;
}

}  // namespace

bool judgmentWithNiqiuID(GrabState& s, int kind, Rng& rng) {
    Cooldowns cooldowns(s);
    const bool caught = TestLoach(s, OddsOfPlay(s, nullptr), cooldowns, kind, rng);
    cooldowns.store(s);
    return caught;
}

namespace {

JudgmentOutcome Judge(GrabState& s, const PreparedTeshu* teshu, Rng& rng) {
    JudgmentOutcome out;
    const int n = s.coinCount < 0 ? 0 : (s.coinCount > kHoleCount ? kHoleCount : s.coinCount);
    for (int32_t& caught : s.holeCaught) caught = 0;

    // The beginner plan.
    int planned = 0;
    for (int j = 0; j < n; ++j) {
        const NEWPLAYER_PICK& plan = s.holePlan[j];
        if (plan.catchable) {
            s.holeCaught[j] = 1;
            ++planned;
        }
        if (HasPlan(plan)) out.luck[out.luckCount++] = {plan.kind, plan.catchable};
    }
    if (n > 0 && HasPlan(s.holePlan[n - 1])) {
        out.rule = JudgmentRule::Plan;
        out.caught = planned;
        return out;
    }

    if (n >= 4 && IsLuckyPlayCount(s.playCount)) {
        LuckyPlay(s, planned);
        out.rule = JudgmentRule::Lucky;
        out.caught = kLuckyCaught;
        return out;
    }

    // The caller reseeds its source before a regular judgment; the rules draw from rng as given.
    const PlayOdds odds = OddsOfPlay(s, teshu);
    Cooldowns cooldowns(s);
    Statistics statistics;
    int count = planned;
    for (int j = 0; j < n; ++j) {
        const int kind = JudgedKind(s, j);
        if (HasPlan(s.holePlan[j])) {
            // The plan decided this hole above; it is recorded, never tested again.
            statistics.add(s, j, kind, s.holeCaught[j] != 0 ? 1 : 0, out);
            continue;
        }
        bool caught = TestLoach(s, odds, cooldowns, kind, rng);
        if (s.rescueActive && (s.lowGoldCount == 1 || s.lowGoldCount == 2)) [[unlikely]] {
            if (j == 0 && rng.uniform(100) <= 80) caught = true;
            if (j == 1 && rng.uniform(100) <= 20) caught = true;
        }
        if (s.gloveActive && s.newPlayerStage == 3 && j <= 3 && n > 3) caught = true;
        if (s.newPlayerStage == 1 && s.boxHole == j + 1) caught = true;
        const int c = caught ? 1 : 0;
        count += c;
        s.caughtCount += c;
        s.holeCaught[j] |= c;
        statistics.add(s, j, kind, caught ? 1 : 0, out);
    }
    statistics.store(s, n, out);

    cooldowns.store(s);
    --s.cooldown4;
    --s.cooldown5;
    --s.cooldown6;
    s.rescueActive = false;
    if (count == 0) {
        ++s.missStreak;
        out.roundLost = true;
    } else {
        out.roundWon = true;
    }
    out.caught = count;
    return out;
}

}  // namespace

JudgmentOutcome accordJudgment(GrabState& s, Rng& rng) { return Judge(s, nullptr, rng); }

JudgmentOutcome accordJudgment(GrabState& s, const PreparedOdds& prepared, Rng& rng) {
    return Judge(s, &prepared.teshu, rng);
}

bool IsShakePat(double x, double y) { return x > 0.8 || x < -0.8 || y > 1.0 || y < -1.0; }

}  // namespace rules
