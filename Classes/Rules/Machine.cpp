// The machine's rules around the judgment, and a whole play through them.
#include "Rules/Machine.h"

#include <limits>

#include "Rules/OddsModel.h"

namespace rules {
namespace {

// Plays one round of the machine and holds the small rules it is built from. PlayOnce changes the
// scenery, rolls for a box, has LayOutLoaches fill the holes, takes the coins, hands a GrabState
// to accordJudgment, then pays through PayWin and picks the next screen with DecideWinExit. What
// lasts between plays lives in the caller's MachineState and PlayerState, which PlayOnce updates
// in place. The random steps share one Rng, so adding, dropping or reordering a draw changes the
// results that follow for the same seed.
constexpr int kRescueGoldAtMost = 15;
constexpr int kRescueCounterAtMost = 2;
constexpr int kBoxChanceBase = 15;
constexpr int kSceneryBoxAtMost = 5;
constexpr int kFewestPats = 8;
constexpr int kBossKind = 6;

// The shown value of a rescued hole: the kind whose gold the badge shows, 0 for none.
int RescueShownKind(int hole, int lowGoldCount) {
    if (lowGoldCount == 1) {
        if (hole == 1) return 5;
        if (hole == 0) return 4;
    } else if (lowGoldCount == 2 && hole == 1) {
        return 4;
    }
    return 0;
}

// Lets a std::function travel through the plain function pointer and its context. An empty one
// answers kind -1, which PlaceLoach takes as no plan.
NEWPLAYER_PICK CallPlanSource(void* context) {
    const PlanSource& source = *static_cast<const PlanSource*>(context);
    return source ? source() : NEWPLAYER_PICK{-1, false};
}

// Places one loach: its kind and shown value, then the crown or the box.
// Weights are the prepared kinds or the table's weights: DrawKind answers the same from either.
template <class Weights>
[[gnu::always_inline]] inline void PlaceLoach(const OddsTables& t, const Weights& weights, const LayoutInput& in,
                                              Layout& out, KindCycle& kinds, int hole, int picture, Rng& rng,
                                              PlanFunction plan, void* context) {
    LaidHole& h = out.holes[hole];
    h.picture = picture;
    // Drawn even when the boss or a plan replaces the kind below, so the cycle and the Rng advance
    // the same way in either case.
    int kind = DrawKind(weights, kinds, rng);
    int gold = GetNiqiuGold(t, kind);
    // Only the badge changes here: the kind stays as drawn, and the pay follows the kind.
    if (in.rescueActive) [[unlikely]] {
        const int shown = RescueShownKind(hole, in.lowGoldCount);
        if (shown != 0) gold = GetNiqiuGold(t, shown);
    }
    if (out.boss) {
        kind = kBossKind;
        gold = GetNiqiuGold(t, kBossKind);
    }
    // The plan is asked last, so a planned kind overrides both the boss kind and the rescue's
    // badge.
    if (plan != nullptr) {
        h.plan = plan(context);
        if (h.plan.kind != -1) {
            kind = h.plan.kind;
            gold = GetNiqiuGold(t, kind);
        }
    }
    h.kind = kind;
    h.shownGold = gold;
    // A boss gets neither crown nor box, so a waiting box stays pending and PlayOnce carries it to
    // the next play.
    if (out.boss) return;
    // As flags, not branches: a rare picture is a draw the processor cannot foresee.
    h.crown = picture >= kFirstRarePicture;
    // boxHole counts from 1 and hole from 0, so boxHole 1 matches hole 0, and boxHole 0 matches
    // none.
    h.box = (static_cast<int>(!h.crown) & static_cast<int>(out.boxPending) & static_cast<int>(in.boxHole == hole + 1)) != 0;
    out.boxPending &= !h.box;
}

// Gold is 64-bit but ArmsRescue takes an int. A plain cast would turn 3000000000 into a negative
// number and arm the rescue for a rich player; the clamp gives 2147483647 instead.
int ClampToInt(int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

int CoinPrice(int coinValue, bool bossRound) { return bossRound ? coinValue * kBossPriceFactor : coinValue; }

// A boss round takes a single coin, which at five times the price costs as much as five normal
// ones.
bool AcceptsCoin(int coinCount, bool bossRound) {
    if (coinCount >= kMaxCoins) return false;
    return !(bossRound && coinCount >= 1);
}

// The counter is tested before PlayOnce raises it, so the rescue can arm at 0, 1 and 2 and leave
// it at 3, where RescueShownKind no longer changes a badge.
bool ArmsRescue(int goldBefore, int lowGoldCount, bool rescueActive) {
    return goldBefore <= kRescueGoldAtMost && lowGoldCount <= kRescueCounterAtMost && !rescueActive;
}

int NextScenery(int count, int current, Rng& rng) {
    const int r = rng.uniform(count);
    if (r != current) return r;
    // With a single scenery there is no other one to go to.
    if (count < 2) return r;
    // Drawing the current scenery moves on to its neighbour, or back by one from the last: of 4,
    // current 3 gives 2. That neighbour is therefore twice as likely as the other sceneries.
    return r + 1 >= count ? r - 1 : r + 1;
}

int SceneryChangeBoxHole(Rng& rng) {
    // One draw serves as both the chance and the hole: 1 to 5 name the hole, 6 to 100 mean no box.
    const int c = rng.uniform(100) + 1;
    return c <= kSceneryBoxAtMost ? c : 0;
}

bool LayoutBoxRoll(int boxBonus, int newPlayerStage, Rng& rng) {
    // Drawn before the stage is looked at, so stage 1, which always passes, still uses up its
    // draw. Without a bonus 0 to 14 pass, which is 15 in 100.
    const int r = rng.uniform(100);
    return r < boxBonus + kBoxChanceBase || newPlayerStage == 1;
}

namespace {

// The layout, its pictures drawn by drawPicture(cycle, rng) and its kinds from weights: the prepared
// tables by the million, the tables' own scans for a single layout, with the same answers.
template <class DrawPicture, class Weights>
Layout LayOut(const OddsTables& t, DrawPicture&& drawPicture, const Weights& weights, const LayoutInput& in, Rng& rng,
              PlanFunction plan, void* context) {
    Layout out;  // every hole empty, kind 0, no plan
    out.boxPending = in.boxPending;
    KindCycle kinds;
    if (IsBossLayout(in.missedCount)) [[unlikely]] {
        out.boss = true;
        const BossLoach boss = DrawBossLoach(rng);
        out.bossHole = boss.hole;
        PlaceLoach(t, weights, in, out, kinds, boss.hole, boss.picture, rng, plan, context);
    } else {
        PictureCycle pictures = StartPictureCycle(in.playCount);
        // Each hole draws its picture and then its kind before the next hole starts, while both
        // cycles run on across the holes.
        for (int hole = 0; hole < kHoleCount; ++hole) {
            const int picture = drawPicture(pictures, rng);
            PlaceLoach(t, weights, in, out, kinds, hole, picture, rng, plan, context);
        }
        out.rareShown = pictures.rareShown;
    }
    out.kind5Drawn = kinds.kind5Drawn;
    out.kind4Drawn = kinds.kind4Drawn;
    return out;
}

// A single layout scans the tables: preparing them would cost more than the scans.
Layout LayOutUnprepared(const OddsTables& t, const LayoutInput& in, Rng& rng, PlanFunction plan, void* context) {
    // An unknown zone draws from entries of (0, 0), as GetNiqiu answers for it.
    static const NIQIU_DATA kNone[kNiqiuTableSize] = {};
    const NIQIU_DATA(&zone)[kNiqiuTableSize] = in.zone >= 0 && in.zone < kZoneCount ? t.niqiuTable[in.zone] : kNone;
    const int rareWeight = GetNiqiuXiyouGailv(t, in.zone);
    const auto draw = [&](PictureCycle& cycle, Rng& r) { return DrawPicture(zone, rareWeight, cycle, r); };
    return LayOut(t, draw, t.niqiuGoldGailv, in, rng, plan, context);
}

}  // namespace

Layout LayOutLoaches(const PreparedOdds& t, const LayoutInput& in, Rng& rng, PlanFunction plan, void* context) {
    const PreparedZone& zone = t.zone(in.zone);
    const auto draw = [&](PictureCycle& cycle, Rng& r) { return DrawPicture(zone, cycle, r); };
    return LayOut(*t.tables, draw, t.kinds, in, rng, plan, context);
}

Layout LayOutLoaches(const OddsTables& t, const LayoutInput& in, Rng& rng, PlanFunction plan, void* context) {
    return LayOutUnprepared(t, in, rng, plan, context);
}

Layout LayOutLoaches(const OddsTables& t, const LayoutInput& in, Rng& rng, const PlanSource& plan) {
    // The cast only drops const to fit the void pointer; CallPlanSource puts it back before the
    // call.
    return LayOutUnprepared(t, in, rng, CallPlanSource, const_cast<PlanSource*>(&plan));
}

Layout LayOutLoaches(const OddsTables& t, const LayoutInput& in, Rng& rng) {
    return LayOutUnprepared(t, in, rng, nullptr, nullptr);
}

// Wraps from the last hand to the first. A current hand that is not in the list leads to the first
// one, and if it is listed twice the first match counts.
int32_t NextHand(const int32_t* hands, int count, int32_t current) {
    if (hands == nullptr || count <= 0) return current;
    for (int i = 0; i < count; ++i) {
        if (hands[i] == current) return i + 1 < count ? hands[i + 1] : hands[0];
    }
    return hands[0];
}

WinPay PayWin(const OddsTables& t, int holeCount, const int (&pictures)[kHoleCount], const int (&caught)[kHoleCount],
              const int (&kinds)[kHoleCount], int coinValue, int boxHole, bool boss) {
    WinPay pay;
    // Keeps the loops below inside the five-element arrays whatever count is passed.
    const int n = holeCount < 0 ? 0 : (holeCount > kHoleCount ? kHoleCount : holeCount);
    // A boss play shows its one loach, wherever it stood, for every caught hole.
    int bossPicture = 0;
    for (int picture : pictures) {
        if (picture != -1) {
            bossPicture = picture;
            break;
        }
    }
    // Each hole through masks, as whether it was caught is a coin toss: a missed hole adds nothing and
    // writes 0 where the next collected picture goes, which is still 0.
    int chest = 0;
    for (int i = 0; i < n; ++i) {
        const int c = caught[i] == 1 ? 1 : 0;
        pay.caught[i] = c;
        // -c is all ones for a caught hole and 0 for a missed one, so picture 7 stays 7 or becomes
        // 0.
        pay.pictures[i] = (boss ? bossPicture : pictures[i]) & -c;
        pay.caughtCount += c;
        chest |= c & static_cast<int>(i + 1 == boxHole);
    }
    pay.chest = chest != 0;
    if (boss) {
        // Runs over all the holes, not just the paid ones: a boss round takes one coin, so n would
        // cover hole 0 alone while the boss may stand elsewhere.
        for (int i = 0; i < kHoleCount; ++i) {
            const int c = caught[i] == 1 ? 1 : 0;
            pay.experience += GetNiqiuGold(t, kBossKind) & -c;
            pay.collected[pay.collectedCount] = bossPicture & -c;
            pay.collectedCount += c;
        }
    } else {
        for (int i = 0; i < n; ++i) {
            const int c = caught[i] == 1 ? 1 : 0;
            pay.experience += GetNiqiuGold(t, kinds[i]) & -c;
            pay.collected[pay.collectedCount] = pay.pictures[i];
            pay.collectedCount += c;
        }
    }
    // The product is 64-bit because experience is. At the table bounds it reaches 5 x 1000000 x
    // 1000000, far beyond an int.
    pay.gold = pay.experience * coinValue;
    return pay;
}

// The order matters: a chest hides a whack game that is due. The counter then stays above 9, so
// that game can follow a later win, but a chest at play 13 lets that one pass, as the count moves
// on.
WinExit DecideWinExit(bool chest, int whackCount, int playCount) {
    if (chest) return WinExit::Chest;
    if (whackCount > 9 && playCount > 20) return WinExit::Whack;
    if (playCount == 13) return WinExit::WhackAt13;
    return WinExit::Machine;
}

int SceneryCount(int zone) {
    if (zone <= 0) return 2;
    if (zone >= 3) return 8;
    return 2 + 2 * zone;
}

PlayResult PlayOnce(const OddsTables& t, int zone, MachineState& m, PlayerState& p, const PlayChoice& choice,
                    Rng& rng, PlanFunction plan, void* planContext) {
    // Prepares the tables anew on every call; repeated plays are cheaper through the overload
    // below.
    return PlayOnce(PreparedOdds(t), zone, m, p, choice, rng, plan, planContext);
}

PlayResult PlayOnce(const PreparedOdds& prepared, int zone, MachineState& m, PlayerState& p, const PlayChoice& choice,
                    Rng& rng, PlanFunction plan, void* planContext) {
    const OddsTables& t = *prepared.tables;
    PlayResult result;
    const int coinValue = GetBeiquData(t, zone, 2);
    const int boxBonus = choice.hand == 2 ? t.nvrenBoxBonus : 0;

    // The scenery change before the play, with its box, then the layout with its own box roll.
    m.scenery = NextScenery(SceneryCount(zone), m.scenery, rng);
    m.boxHole = SceneryChangeBoxHole(rng);
    if (m.boxHole != 0) m.boxPending = true;
    // This roll comes second and wins: a box the scenery change put on hole 4 moves to hole 1.
    if (LayoutBoxRoll(boxBonus, p.newPlayerStage, rng)) {
        m.boxPending = true;
        m.boxHole = 1;
    }
    LayoutInput in;
    in.zone = zone;
    in.playCount = p.playCount;
    in.missedCount = p.missedCount;
    in.rescueActive = m.rescueActive;
    in.lowGoldCount = p.lowGoldCount;
    in.boxPending = m.boxPending;
    in.boxHole = m.boxHole;
    const Layout layout = LayOutLoaches(prepared, in, rng, plan, planContext);
    // Reset only after the layout has read the count, since the count is what brought the boss.
    if (layout.boss) p.missedCount = 0;
    m.boxPending = layout.boxPending;
    result.boss = layout.boss;
    result.firstPlan = layout.holes[0].plan;

    // The coins.
    const int wanted = choice.coins < 0 ? 0 : (choice.coins > kMaxCoins ? kMaxCoins : choice.coins);
    int coins = 0;
    while (coins < wanted && AcceptsCoin(coins, layout.boss)) {
        const int price = CoinPrice(coinValue, layout.boss);
        // Running out of gold keeps the coins already paid. With 25 gold and a price of 10, two go
        // in and 5 gold is left.
        if (p.gold - price < 0) break;
        // Tested on the gold before paying: in that example the second coin, paid from 15, can arm
        // the rescue. The judgment of this play sees it, but the badges were laid out earlier.
        if (ArmsRescue(ClampToInt(p.gold), p.lowGoldCount, m.rescueActive)) {
            m.rescueActive = true;
            ++p.lowGoldCount;
        }
        p.gold -= price;
        ++coins;
    }
    result.coins = coins;
    // The scenery, the box and a boss's reset of the missed count stay changed even though no play
    // is counted.
    if (coins == 0) return result;

    // The glove is used up here, before the pats are checked, so a grab with too few pats still
    // costs it.
    const bool glove = choice.glove && p.gloves > 0;
    if (glove) --p.gloves;

    // The grab and its judgment.
    GrabState s;
    s.coinCount = coins;
    for (int j = 0; j < kHoleCount; ++j) {
        s.holeKind[j] = layout.holes[j].kind;
        s.holePlan[j] = layout.holes[j].plan;
    }
    s.missStreak = m.missStreak;
    s.cooldown4 = m.cooldown4;
    s.cooldown5 = m.cooldown5;
    s.cooldown6 = m.cooldown6;
    s.gloveActive = glove;
    s.oldManHand = choice.hand == 1;
    s.rescueActive = m.rescueActive;
    s.bossRound = layout.boss;
    s.boxHole = m.boxHole;
    s.patCount = choice.pats;
    s.playCount = p.playCount;
    s.lowGoldCount = p.lowGoldCount;
    s.newPlayerStage = p.newPlayerStage;
    s.coinValue = coinValue;
    s.gold = ClampToInt(p.gold);
    s.zone = zone;
    s.tables = &t;

    result.tooFewPats = choice.pats < kFewestPats;
    if (!result.tooFewPats) {
        // Taken before the judgment, which works on s and whose rescueActive is copied back to the
        // machine afterwards.
        const bool rescue = s.rescueActive && (s.lowGoldCount == 1 || s.lowGoldCount == 2);
        const JudgmentOutcome out = accordJudgment(s, prepared, rng);
        result.judged = true;
        result.sureCatch = s.sureCatches != 0;
        result.rescue = rescue && out.rule == JudgmentRule::Odds;
        result.rule = out.rule;
        result.caught = out.caught;
        result.luckCount = out.luckCount;
        for (int j = 0; j < out.luckCount; ++j) result.luck[j] = out.luck[j];
        p.missedCount += out.missedAdded;
        m.missStreak = s.missStreak;
        m.cooldown4 = s.cooldown4;
        m.cooldown5 = s.cooldown5;
        m.cooldown6 = s.cooldown6;
        m.rescueActive = s.rescueActive;
    }
    // Every paid loach the hand lets go counts once more.
    for (int j = 0; j < coins; ++j) p.missedCount += s.holeCaught[j] == 0 ? 1 : 0;
    for (int j = 0; j < kHoleCount; ++j) {
        // Covers all five holes, paid or not: catches in holes 0 and 3 give 1 + 8 = 9.
        result.caughtMask |= (s.holeCaught[j] != 0 ? 1u : 0u) << j;
        result.kinds[j] = s.holeKind[j];
    }
    // Counted before the early return, so lost and unjudged grabs count too, and DecideWinExit
    // sees this play included.
    ++p.playCount;
    ++p.whackCount;
    if (result.caught < 1) return result;

    // The win screen.
    int pictures[kHoleCount], caught[kHoleCount], kinds[kHoleCount];
    for (int j = 0; j < kHoleCount; ++j) {
        pictures[j] = layout.holes[j].picture;
        caught[j] = s.holeCaught[j];
        kinds[j] = s.holeKind[j];
    }
    result.pay = PayWin(t, coins, pictures, caught, kinds, coinValue, m.boxHole, layout.boss);
    p.gold += result.pay.gold;
    p.experience += result.pay.experience;
    result.exit = DecideWinExit(result.pay.chest, p.whackCount, p.playCount);
    // Starting again from 0, the counter passes 9 on the tenth play from here at the earliest.
    if (result.exit == WinExit::Whack) p.whackCount = 0;
    if (result.exit == WinExit::WhackAt13) p.playCount = 14;
    return result;
}

}  // namespace rules
