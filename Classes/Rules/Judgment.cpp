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
    if (std::isnan(v)) return 0;
    if (v >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

int* CooldownOf(GrabState& s, int kind) {
    switch (kind) {
        case 4: return &s.cooldown4;
        case 5: return &s.cooldown5;
        case 6: return &s.cooldown6;
        default: return nullptr;
    }
}

bool HasPlan(const NEWPLAYER_PICK& plan) { return plan.kind != -1; }

int JudgedKind(const GrabState& s, int hole) { return s.bossRound ? 6 : s.holeKind[hole]; }

// The statistics of one paid hole's outcome.
void Record(const GrabState& s, int hole, int kind, bool caught, JudgmentOutcome& out) {
    const int gold = GetNiqiuGold(*s.tables, kind);
    if (caught) {
        out.caughtGold[hole] = gold;
        out.wonGold += int64_t{gold} * s.coinValue;
        if (s.coinValue == 1 || s.coinValue == 5 || s.coinValue == 10 || s.coinValue == 100) ++out.catchByCoin;
        if (kind >= 1 && kind <= 6) ++out.catchByKind[kind - 1];
    } else {
        ++out.missedAdded;
        out.missedGold[hole] = gold;
    }
}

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
    for (int k = 1; k <= 15; ++k) {
        if (playCount == 27 * k + (1 << k)) return true;
    }
    return false;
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

// What the odds test reads that stays the same for every loach of one play: the odds row of the gold
// and play count, the coin value's factor and the pat bonus.
struct PlayOdds {
    int row;
    float coinFactor;
    int patBonus;
};

PlayOdds OddsOfPlay(const GrabState& s) {
    const OddsTables& tables = *s.tables;
    int row = GetTeshuGailv(tables, s.gold, s.playCount);
    if (row == -1) row = GetPutongGailv(tables, s.gold);
    return {row, GetBeilvToJilv(tables, s.coinValue, s.gold), GetPaidaGailv(tables, s.patCount)};
}

bool TestLoach(GrabState& s, const PlayOdds& odds, int kind, Rng& rng) {
    const OddsTables& tables = *s.tables;
    const bool isKind = kind >= 1 && kind <= 6;
    // 64-bit so that hostile bonuses cannot overflow the sum.
    int64_t g = isKind ? tables.gailvTable[odds.row][kind - 1] : 0;
    if (s.gloveActive) g += GetShoutaoGailv(tables, kind);
    if (s.oldManHand || (kind != 5 && kind != 6)) g += odds.patBonus;
    const float f = odds.coinFactor;
    const float d = GetThowCoinJiaCheng(tables, s.coinCount, s.caughtCount);

    int* cooldown = CooldownOf(s, kind);
    int t;
    if (s.missStreak > 4 && cooldown == nullptr) {
        s.missStreak = 0;
        t = kSureCatch;
    } else {
        // Single precision at both products, as the factors are floats: 2600 x 0.7f is 1820, not 1819.
        const float gf = static_cast<float>(g) * f;
        const float gfd = static_cast<float>(Truncate(gf)) * d;
        t = Truncate(gfd);
        if (cooldown != nullptr && *cooldown > 0) t = 0;
    }

    const int roll = rng.uniform(10000) + 1;
    if (roll >= t) return false;
    s.missStreak = 0;
    if (cooldown != nullptr) *cooldown = GetCDByType(tables, kind);
    return true;
}

}  // namespace

bool judgmentWithNiqiuID(GrabState& s, int kind, Rng& rng) { return TestLoach(s, OddsOfPlay(s), kind, rng); }

JudgmentOutcome accordJudgment(GrabState& s, Rng& rng) {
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
    const PlayOdds odds = OddsOfPlay(s);
    int count = planned;
    for (int j = 0; j < n; ++j) {
        const int kind = JudgedKind(s, j);
        if (HasPlan(s.holePlan[j])) {
            // The plan decided this hole above; it is recorded, never tested again.
            Record(s, j, kind, s.holeCaught[j] != 0, out);
            continue;
        }
        bool caught = TestLoach(s, odds, kind, rng);
        if (s.rescueActive && (s.lowGoldCount == 1 || s.lowGoldCount == 2)) {
            if (j == 0 && rng.uniform(100) <= 80) caught = true;
            if (j == 1 && rng.uniform(100) <= 20) caught = true;
        }
        if (s.gloveActive && s.newPlayerStage == 3 && j <= 3 && n > 3) caught = true;
        if (s.newPlayerStage == 1 && s.boxHole == j + 1) caught = true;
        if (caught) {
            ++count;
            ++s.caughtCount;
            s.holeCaught[j] = 1;
        }
        Record(s, j, kind, caught, out);
    }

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

bool IsShakePat(double x, double y) { return x > 0.8 || x < -0.8 || y > 1.0 || y < -1.0; }

}  // namespace rules
