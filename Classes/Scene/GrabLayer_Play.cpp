// The catching machine's play: the loaches in their holes, the grab and its judgment, and the
// pictures of the grab (the hand, the held loaches, the tint, the annoyed hand).
#include "Scene/GrabLayer.h"

#include <algorithm>
#include <array>

#include "Common/AudioManager.h"
#include "Data/PayInfo.h"
#include "Data/UserInfo.h"
#include "Rules/Machine.h"
#include "Scene/Layout/MachineLayout.h"
#include "Scene/SceneSprites.h"
#include "Scene/SuccessLayer.h"
#include "engine/action/Actions.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/MenuItem.h"

namespace M = Layout::Machine;
using SceneSprites::Format;
using SceneSprites::Picture;
using SceneSprites::ToVec;

namespace {

constexpr int kIdleActionTag = 190;
// A finite count, because a Spawn needs children that end; RepeatForever has no end and could not
// run beside the half-second moves.
constexpr int kLoops = 9999;
constexpr int kFewestPats = 8;
// By 3 s the player must have made 8 pats, and at 5 s the grab is judged.
constexpr float kTooFewPatsAfter = 3, kGrabLength = 5;
// The held sound and the annoyed hand both end at 3 s, half a second before AfterJudgment opens
// the win screen and changes the pond.
constexpr float kHoldSoundFor = 3, kResolveFor = 3.5f, kFailHandFor = 3;
constexpr int kShakeMode = 2;

PublicTool* Hub() { return PublicTool::sharedPublicTool(); }
UserInfo* Profile() { return UserInfo::GetUserInfo(); }
PayInfo* Luck() { return PayInfo::GetPayInfo(); }
AudioManager* Audio() { return AudioManager::Getinstance(); }

// The hand reddens with the pats; from 16 on it keeps the colour of 15.
struct Tint {
    int fromPats;
    eng::Color3B colour;
};
// Searched from the top, first match wins, so the rows must stay in falling order of fromPats. A
// count of 9 fails 14 and 12 and takes the row of 8. The last row starts at the lowest int, so
// every count finds a colour.
constexpr std::array<Tint, 7> kTints = {{{14, {243, 141, 128}},
                                        {12, {243, 162, 151}},
                                        {8, {252, 175, 175}},
                                        {6, {253, 180, 180}},
                                        {4, {254, 190, 190}},
                                        {2, {225, 215, 209}},
                                        {-2147483647, {225, 220, 209}}}};
constexpr int kTintUntil = 15;

eng::Animate* Once(eng::Animation* animation) { return animation ? eng::Animate::create(animation) : nullptr; }

// Switches the texture to nearest-pixel sampling. The setting belongs to the texture, so it shows
// on every sprite that shares it.
void Aliased(eng::Sprite* sprite) {
    if (sprite != nullptr && sprite->getTexture() != nullptr) sprite->getTexture()->setAliasTexParameters();
}

// One-shot sound after a delay, carried by the layer so that pushing a screen pauses it too.
void SoundLater(eng::Node* owner, float delay, const char* file) {
    // The lambda keeps only the pointer, so the file name must outlive the delay; the callers here
    // pass string literals.
    owner->runAction(eng::Sequence::create(eng::DelayTime::create(delay),
                                           eng::CallFunc::create([file] { Audio()->PlayeEffect(file, false); }),
                                           nullptr));
}

}  // namespace

// ---- the loaches ----

void GrabLayer::LayOutLoaches() {
    PublicTool* hub = Hub();
    PayInfo* luck = Luck();
    // Decided once, before the calls below that touch the counts, so that the rest of the method
    // works from a single answer.
    const bool boss = rules::IsBossLayout(luck->GetFailedCount());
    if (boss) {
        hub->setFailedNiqiuNum(0);
    } else {
        luck->ResetDisplay();
    }
    rules::LayoutInput in;
    in.zone = hub->nowBeiqu;
    in.playCount = Profile()->GetPlayCount();
    // The rules get the decision made above and not the raw count: one past the threshold for a
    // boss, 0 otherwise.
    in.missedCount = boss ? rules::kBossMissedCount + 1 : 0;
    in.rescueActive = rescueActive;
    in.lowGoldCount = Profile()->GetLowToTwentyCount();
    in.boxPending = boxPending;
    in.boxHole = boxHole;
    m_layout = rules::LayOutLoaches(*hub, in, PublicTool::rng(), [hub] { return hub->getNewPlayerNiqiu(); });

    // Every hole starts empty and unplanned, so that no reading of an earlier layout survives.
    for (int i = 0; i < rules::kHoleCount; ++i) {
        holeSpecies[i] = -1;
        holeKind[i] = 0;
        holeCaught[i] = 0;
        holePlan[i] = {-1, false};
    }
    bossRound = m_layout.boss;
    rareShown = m_layout.rareShown;
    kind5Drawn = m_layout.kind5Drawn;
    kind4Drawn = m_layout.kind4Drawn;
    for (int i = 0; i < rules::kHoleCount; ++i) {
        const rules::LaidHole& laid = m_layout.holes[i];
        // An empty hole adds nothing to the sprite lists. In a boss layout the lone loach
        // therefore sits at index 0, whatever its hole; StandingHole relies on this.
        if (laid.picture == -1) continue;
        holeSpecies[i] = laid.picture;
        startNiqiuAnimation(laid.picture, i);
    }
    // The rules hand back whether a box is still owed, and the next layout takes that answer as
    // its input.
    boxPending = m_layout.boxPending;
}

// Builds what one laid hole shows and appends one entry each to idleSprites and dropSprites, null
// if need be. m_layout must already be filled, and the lists must start empty and be filled in
// hole order, or an index no longer matches its hole.
void GrabLayer::startNiqiuAnimation(int picture, int hole) {
    if (hole < 0 || hole >= rules::kHoleCount) return;
    const rules::LaidHole& laid = m_layout.holes[hole];
    const int z = M::kHoles[static_cast<std::size_t>(hole)].z;
    // 1-2. The idle loach and its size, which places the hole.
    eng::Animation* idle = SceneSprites::Frames([picture](int n) { return Format("daiji_%d_%d.png", picture, n); }, 1, 2, 0.4f);
    eng::Sprite* sprite = Picture(Format("daiji_%d_1.png", picture));
    holeKind[hole] = laid.kind;
    holePlan[hole] = laid.plan;
    if (sprite == nullptr) {
        // No picture: the hole keeps its kind for the judgment, and every list keeps its index.
        idleSprites.push_back(nullptr);
        dropSprites.push_back(nullptr);
        return;
    }
    // The size has to be stored before positionByHoleId runs, since that method reads loachWidth
    // and loachHeight to place the loach.
    loachHeight[hole] = sprite->getContentSize().height;
    loachWidth[hole] = sprite->getContentSize().width;
    // 3. At rest, a boss higher.
    eng::Vec2 p = positionByHoleId(hole);
    if (bossRound) p.y += static_cast<float>(M::kBossRaise);
    sprite->setPosition(p);
    // 4. Bobbing above the water.
    const eng::Vec2 high{p.x, p.y + static_cast<float>(M::kIdleHigh)}, low{p.x, p.y + static_cast<float>(M::kIdleLow)};
    std::vector<eng::FiniteTimeAction*> steps;
    // Each leg is a 0.1 s move followed by one pass of the idle frames. Once makes a new action
    // every time because one action object cannot stand at several places in a sequence. Without
    // frames the loach still bobs.
    for (eng::Vec2 to : {high, low, high}) {
        steps.push_back(eng::MoveTo::create(0.1f, to));
        if (eng::Animate* frames = Once(idle)) steps.push_back(frames);
    }
    eng::Action* motion = eng::RepeatForever::create(eng::Sequence::create(steps));
    motion->setTag(kIdleActionTag);
    sprite->runAction(motion);
    // 5.
    sceneryLayer->addChild(sprite, z);
    // The list holds its own reference beside the parent's, so the pointer stays valid when the
    // scenery layer lets the sprite go. Whoever empties the list must release it.
    sprite->retain();
    idleSprites.push_back(sprite);
    // 7. The value badge.
    if (eng::Sprite* badge = Picture(Format("niqiu_Nu%02d.png", laid.shownGold))) {
        // A child of the loach, so it is placed in the loach's own coordinates and bobs and hides
        // with it.
        badge->setPosition(ToVec(M::badgeOn({loachWidth[hole], loachHeight[hole]})));
        sprite->addChild(badge, M::kBadgeZ);
    }
    // 8. The drop sprite, waiting hidden.
    eng::Sprite* drop = Picture(Format("tiaoxia_%d_1.png", picture));
    if (drop != nullptr) {
        // Placed from the same resting point as the loach, including a boss's raise. It stays
        // hidden until niQiuJumpDownAnimationWithHoleId moves and shows it.
        drop->setPosition(p.x, p.y + static_cast<float>(M::kDropStart));
        drop->setVisible(false);
        sceneryLayer->addChild(drop, z);
        drop->retain();
    }
    dropSprites.push_back(drop);
    // 9. Crown or box.
    const Layout::Size idleSize{loachWidth[hole], loachHeight[hole]};
    // A hole shows one ornament at most; when both are laid, the crown wins over the box.
    if (laid.crown) {
        if (eng::Sprite* crown = Picture("huangguan_01.png")) {
            crown->setPosition(ToVec(M::crownOn(idleSize, SceneSprites::ToSize(crown->getContentSize()))));
            sprite->addChild(crown, M::kCrownZ);
            if (eng::Animation* a = SceneSprites::Frames([](int n) { return Format("huangguan_0%d.png", n); }, 1, 2, 0.2f))
                crown->runAction(eng::RepeatForever::create(eng::Animate::create(a)));
        }
    } else if (laid.box) {
        if (eng::Sprite* box = Picture("ui_touding_xiangzi.png")) {
            box->setPosition(ToVec(M::boxOn(idleSize, SceneSprites::ToSize(box->getContentSize()))));
            sprite->addChild(box, M::kBoxZ);
        }
    }
}

// Works out the resting point from the hole's water strip, as it lies at the moment of the call,
// and the stored loach size. The current scenery is searched first, then the old one. A bad hole
// number or a missing strip gives (0, 0).
eng::Vec2 GrabLayer::positionByHoleId(int hole) {
    if (hole < 0 || hole >= rules::kHoleCount) return {0, 0};
    const int tag = M::kHoles[static_cast<std::size_t>(hole)].stripTag;
    eng::Node* strip = sceneryLayer ? sceneryLayer->getChildByTag(tag) : nullptr;
    if (strip == nullptr && oldSceneryLayer != nullptr) strip = oldSceneryLayer->getChildByTag(tag);
    if (strip == nullptr) return {0, 0};
    const eng::Vec2 at = strip->getPosition();
    const eng::Size size = strip->getContentSize();
    const Layout::Point p = M::holePosition(hole, {at.x, at.y, size.width, size.height}, {loachWidth[hole], loachHeight[hole]});
    return ToVec(p);
}

namespace {
// The hole a loach stands in for a paid hole: itself, or in a boss layout the boss's hole after it;
// -1 when there is none. `index` is its entry in the sprite lists.
int StandingHole(const int (&species)[5], int hole, std::size_t& index) {
    // Callers must test the result before using index, which is left untouched when -1 comes back.
    if (hole < 0 || hole >= 5) return -1;
    if (species[hole] != -1) {
        index = static_cast<std::size_t>(hole);
        return hole;
    }
    // With a lone loach in hole 4, paid hole 0 finds nothing at 0 to 3 and returns 4 with index 0,
    // the only entry in the lists. The search runs upwards only, so a loach in a lower hole is not
    // found.
    for (int h = hole + 1; h < 5; ++h) {
        if (species[h] != -1) {
            index = 0;
            return h;
        }
    }
    return -1;
}
}  // namespace

// Lifts the loach that stands for a paid hole and leaves it raised with its frames running. The
// two sounds are queued first and play even when there is no sprite to move.
void GrabLayer::niQiuJumpUpAnimationWithHoleId(int hole) {
    SoundLater(this, 0.2f, "Niqiu-Jump-out.wav");
    SoundLater(this, 0.5f, "Niqiu-Yaobai.wav");
    std::size_t index = 0;
    const int standing = StandingHole(holeSpecies, hole, index);
    if (standing < 0 || index >= idleSprites.size() || idleSprites[index] == nullptr) return;
    eng::Sprite* sprite = idleSprites[index];
    const int picture = holeSpecies[standing];
    const eng::Vec2 p = positionByHoleId(standing);
    sprite->setPosition(p);
    // The endless bobbing must stop here, or it would go on setting the position against the rise
    // below.
    sprite->stopAllActions();
    eng::Animation* frames = SceneSprites::Frames([picture](int n) { return Format("daiji2_%d_%d.png", picture, n); }, 1, 2, 0.1f);
    eng::FiniteTimeAction* rise = eng::MoveTo::create(0.5f, eng::Vec2{p.x, p.y + static_cast<float>(M::kJumpRise)});
    if (frames != nullptr) {
        sprite->runAction(eng::Spawn::create(rise, eng::Repeat::create(eng::Animate::create(frames), kLoops), nullptr));
    } else {
        sprite->runAction(rise);
    }
}

// Drops every paid loach that was not caught. It reads holeCaught, so it must follow the judgment;
// when the judgment was skipped, all entries are still 0 from startGrab and all paid loaches fall.
void GrabLayer::niQiuJumpDownFromHand() {
    for (int i = 0; i < coinCount && i < rules::kHoleCount; ++i)
        if (holeCaught[i] == 0) niQiuJumpDownAnimationWithHoleId(i);
}

// Swaps the idle loach for its drop sprite, which falls from the height of the jump to the resting
// point in half a second. In a boss layout several paid holes can lead here for the same sprite;
// each call resets it, so one fall is seen.
void GrabLayer::niQiuJumpDownAnimationWithHoleId(int hole) {
    std::size_t index = 0;
    const int standing = StandingHole(holeSpecies, hole, index);
    if (standing < 0 || index >= idleSprites.size() || index >= dropSprites.size()) return;
    if (idleSprites[index] != nullptr) idleSprites[index]->setVisible(false);
    eng::Sprite* drop = dropSprites[index];
    if (drop == nullptr) return;
    const int picture = holeSpecies[standing];
    const eng::Vec2 p = positionByHoleId(standing);
    drop->setPosition(p.x, p.y + static_cast<float>(M::kJumpRise));
    drop->stopAllActions();
    drop->setVisible(true);
    eng::Animation* frames = SceneSprites::Frames([picture](int n) { return Format("tiaoxia_%d_%d.png", picture, n); }, 1, 2, 0.1f);
    eng::FiniteTimeAction* fall = eng::MoveTo::create(0.5f, p);
    if (frames != nullptr) {
        drop->runAction(eng::Spawn::create(fall, eng::Repeat::create(eng::Animate::create(frames), kLoops), nullptr));
    } else {
        drop->runAction(fall);
    }
}

// ---- the grab ----

void GrabLayer::startGrab(eng::Ref*) {
    // Needs at least one coin, and ignores a press while a grab runs or its result is pending,
    // which would otherwise restart the clock and the round's record.
    if (coinCount < 1 || m_state == State::Grabbing || m_state == State::Resolving) return;
    // 1.
    Audio()->PlayeEffect("UICheck-1.wav", false);
    // 2. The round's statistics record.
    PublicTool* hub = Hub();
    const int coinValue = CoinValue();
    // The stake is added back to the present balance: 3 coins of 10 with 70 left record 100 as the
    // money before and 30 as the stake.
    hub->part2Child.moneyBefore = Profile()->GetMoney() + coinCount * coinValue;
    hub->part2Child.stake = coinCount * coinValue;
    hub->part2Child.coins = coinCount;
    hub->part2Child.coinValue = coinValue;
    // Numbered from 1. accordJudgment appends the record only under the odds rule, so after a
    // round that ended otherwise the next one takes the same number and overwrites these fields.
    hub->part2Child.roundNo = static_cast<int32_t>(hub->part2List.size()) + 1;
    hub->sessionCount.roundsStarted += 1;
    // 3-4. The clock.
    schedule(schedule_selector(GrabLayer::GrabUpdate), 0.01f);
    patCount = 0;
    grabTime = 0;
    tooFewPats = false;
    m_state = State::Grabbing;
    // 5.
    if (coinSlotLayer != nullptr) coinSlotLayer->setVisible(false);
    if (grabItem != nullptr) grabItem->setVisible(false);
    if (handItem != nullptr) handItem->setVisible(false);
    if (patItem != nullptr) patItem->setVisible(true);
    // 6. The first play's guide ends with the grab.
    if (coinCount == 5 && guideActive) EndGuide();
    // 7. Pats or shakes.
    const bool shake = eng::UserDefault::getInstance()->getIntegerForKey("OperationType", 0) == kShakeMode;
    // Read anew at each grab, so a changed setting counts from the next one. Shaking hides the pat
    // button, and both ways end in patScreen.
    setAccelerometerEnabled(shake);
    if (patItem != nullptr) patItem->setVisible(!shake);
    // 8-9.
    for (int& caught : holeCaught) caught = 0;
    grabNiQiuHandAnimation();
}

// The clock of the grab, run about every 0.01 s from startGrab until it unschedules itself at 5 s.
void GrabLayer::GrabUpdate(float dt) {
    grabTime += dt;
    // Nothing in the grab takes this back: with 7 pats at 3 s the round is lost, even if the
    // eighth comes a moment later.
    if (grabTime >= kTooFewPatsAfter && patCount < kFewestPats) tooFewPats = true;
    if (grabTime >= kGrabLength) {
        unschedule(schedule_selector(GrabLayer::GrabUpdate));
        // The judgment goes first, since the jump down needs its holeCaught to know which loaches
        // fall.
        judgmentResultByGrabNiQiu();
        niQiuJumpDownFromHand();
        grabTime = 0;
    }
}

void GrabLayer::patScreen(eng::Ref*) {
    // Shakes arrive here too and can come at any time, so the state is tested and not just the
    // button's visibility.
    if (m_state != State::Grabbing) return;
    Audio()->PlayeEffect("jiemiandianji2.wav", false);
    patCount += 1;
    // Only the tint stops at 15; the count goes on rising and reaches the judgment through
    // PlayState.
    if (patCount > kTintUntil) return;
    for (const Tint& tint : kTints) {
        if (patCount >= tint.fromPats) {
            handChangeRedWith(tint.colour);
            break;
        }
    }
}

void GrabLayer::didAccelerate(const eng::Acceleration& a) {
    if (rules::IsShakePat(a.x, a.y)) patScreen(nullptr);
}

// Copies the play, the profile and the zone into one value for the rules to work on. Only tables
// is a pointer, to the shared hub.
rules::GrabState GrabLayer::PlayState() const {
    rules::GrabState s;
    s.coinCount = coinCount;
    for (int i = 0; i < rules::kHoleCount; ++i) {
        s.holeKind[i] = holeKind[i];
        s.holePlan[i] = holePlan[i];
        s.holeCaught[i] = holeCaught[i];
    }
    s.caughtCount = caughtCount;
    s.missStreak = missStreak;
    s.cooldown4 = cooldown4;
    s.cooldown5 = cooldown5;
    s.cooldown6 = cooldown6;
    s.gloveActive = gloveActive;
    s.oldManHand = oldManHand;
    s.rescueActive = rescueActive;
    s.bossRound = bossRound;
    s.boxHole = boxHole;
    s.patCount = patCount;
    UserInfo* profile = Profile();
    s.playCount = profile->GetPlayCount();
    s.lowGoldCount = profile->GetLowToTwentyCount();
    s.newPlayerStage = Luck()->GetNewPlayer();
    s.coinValue = CoinValue();
    s.gold = profile->GetMoney();
    s.zone = Hub()->nowBeiqu;
    s.tables = Hub();
    return s;
}

// Writes back only the fields listed here. If a rule starts to change another field of GrabState,
// it must be added, or the change is lost with the copy.
void GrabLayer::TakePlayState(const rules::GrabState& s) {
    for (int i = 0; i < rules::kHoleCount; ++i) holeCaught[i] = s.holeCaught[i];
    caughtCount = s.caughtCount;
    missStreak = s.missStreak;
    cooldown4 = s.cooldown4;
    cooldown5 = s.cooldown5;
    cooldown6 = s.cooldown6;
    rescueActive = s.rescueActive;
}

// Runs the rules on a copy of the play, takes the changed state back and returns how many loaches
// were caught. Luck records are stored under every rule; the statistics and the missed count only
// under the odds rule.
int GrabLayer::accordJudgment() {
    rules::GrabState s = PlayState();
    PublicTool::InitRandomSeed();
    const rules::JudgmentOutcome out = rules::accordJudgment(s, PublicTool::rng());
    TakePlayState(s);

    PayInfo* luck = Luck();
    for (int i = 0; i < out.luckCount; ++i) luck->SetNewPlayerRand(out.luck[i].kind, out.luck[i].catchable, false, false);
    if (out.luckCount > 0) luck->Save();
    // The state and the luck records are already taken over at this point, so leaving early skips
    // only the bookkeeping below.
    if (out.rule != rules::JudgmentRule::Odds) return out.caught;

    // The round's statistics.
    PublicTool* hub = Hub();
    for (int j = 0; j < rules::kHoleCount; ++j) {
        // Zeros are not copied, so an entry without gold leaves the record as it was.
        if (out.caughtGold[j] != 0) hub->part2Child.caughtGold[j] = out.caughtGold[j];
        if (out.missedGold[j] != 0) hub->part2Child.missedGold[j] = out.missedGold[j];
    }
    hub->part2Child.wonGold += static_cast<int32_t>(out.wonGold);
    hub->part2Child.caught = out.caught;
    // The list takes its copy before the reset; the other way round it would store a cleared
    // record.
    hub->part2List.push_back(hub->part2Child);
    hub->ResetPart2Child();
    int coinSlot = -1;
    // Turns the coin value into a tally index: a coin of 10 counts in slot 2. Any other value
    // leaves -1, and the tally by coin is skipped while the rest is still counted.
    switch (s.coinValue) {
        case 1: coinSlot = 0; break;
        case 5: coinSlot = 1; break;
        case 10: coinSlot = 2; break;
        case 100: coinSlot = 3; break;
        default: break;
    }
    // The lambda borrows out and coinSlot by reference, so it has to run before this method
    // returns.
    hub->ChangeAndSaveTongji([&](TONGJI_DATA& data, TONGJI_SAVED_COUNT&) {
        if (out.roundLost) data.roundsLost += 1;
        if (out.roundWon) data.roundsWon += 1;
        if (coinSlot >= 0) data.catchByCoin[coinSlot] += out.catchByCoin;
        for (int k = 0; k < 6; ++k) data.catchByKind[k] += out.catchByKind[k];
    });
    // This count is what LayOutLoaches tests for a boss, so misses added here can turn a later
    // pond into a boss layout.
    if (out.missedAdded > 0) {
        luck->SetFailedCount(luck->GetFailedCount() + out.missedAdded);
        luck->Save();
    }
    return out.caught;
}

// Ends the grab: closes the input, judges, shows the failed or the held hand and sets the timers
// for what follows. Resolving keeps startGrab and patScreen shut meanwhile.
void GrabLayer::judgmentResultByGrabNiQiu() {
    // 1.
    Audio()->StopEffect(struggleSound);
    setAccelerometerEnabled(false);
    setTouchEnabled(false);
    if (patItem != nullptr) patItem->setVisible(false);
    m_state = State::Resolving;
    // 2. Too few pats skip the judgment.
    if (tooFewPats || accordJudgment() < 1) {
        // Loops over the addresses of the fields, so that the fields themselves become null and
        // not just a copy of each pointer.
        for (eng::Sprite** part : {&handUpSprite, &handDownSprite}) {
            if (*part != nullptr) (*part)->removeFromParentAndCleanup(true);
            *part = nullptr;
        }
        failGrabNiQiu();
        scheduleOnce(schedule_selector(GrabLayer::removeFailGrabNiQiu), kFailHandFor);
    } else {
        // Only noted here; AfterJudgment acts on it 3.5 s later. Until then the hands stay on
        // screen, frozen.
        m_won = true;
        for (eng::Sprite* part : {handUpSprite, handDownSprite})
            if (part != nullptr) part->stopAllActions();
        holdSound = Audio()->PlayeEffect("Niqiu-Zhuabu.wav", true);
        scheduleOnce(schedule_selector(GrabLayer::StopNiqiuZhuabuEffect), kHoldSoundFor);
    }
    // 3. The win screen, the new pond and the slot, all in one callback.
    scheduleOnce(schedule_selector(GrabLayer::AfterJudgment), kResolveFor);
    // 4. The loaches that got away.
    for (std::size_t i = 0; i < grabbedSprites.size() && i < 5; ++i) {
        // grabbedSprites has one entry per paid hole, nulls included, so i names the same hole in
        // both arrays. After a failure the sprites have left the scene already, but the list's
        // reference keeps them valid to touch.
        if (holeCaught[i] != 0) continue;
        if (grabbedSprites[i] != nullptr) grabbedSprites[i]->setVisible(false);
        Hub()->setFailedNiqiuNum(-1);
    }
    // 5. The play is counted.
    UserInfo* profile = Profile();
    // Raised only after the judgment, which reads the old play count through PlayState.
    profile->SetPlayCount(profile->GetPlayCount() + 1);
    // A glove lasts for one grab. It is cleared this late because both the judgment and the
    // annoyed hand above still read it.
    gloveActive = false;
    profile->SetDadishuCount(profile->GetDadishuCount() + 1);
    profile->Save();
}

void GrabLayer::AfterJudgment(float) {
    // The win screen reads the play first; the relayout comes before the slot is re-armed, so a
    // coin can never land on the old layout.
    if (m_won) succedGrabNiQiu(0);
    changeBackGround(0);
    setThrowCoin(0);
    // Started after the direct call, so the next timed change comes a full 3.5 s later.
    schedule(schedule_selector(GrabLayer::changeBackGround), 3.5f);
}

void GrabLayer::StopNiqiuZhuabuEffect(float) { Audio()->StopEffect(holdSound); }

// Clears the hands and held loaches and puts the win screen on top of this scene. The list of held
// loaches keeps its pointers and references.
void GrabLayer::succedGrabNiQiu(float) {
    Audio()->PlayeEffect("zhuabuchenggong.mp3", false);
    for (eng::Sprite** part : {&handUpSprite, &handDownSprite}) {
        if (*part != nullptr) (*part)->removeFromParentAndCleanup(true);
        *part = nullptr;
    }
    for (eng::Sprite* held : grabbedSprites)
        if (held != nullptr) held->removeFromParentAndCleanup(true);
    eng::Scene* win = SuccessLayer::scene(coinCount, holeSpecies, holeCaught, holeKind, CoinValue(), boxHole, bossRound);
    // Cleared before the push and whether or not a screen was made, so one win cannot be shown
    // twice.
    m_won = false;
    if (win != nullptr) eng::Director::getInstance()->pushScene(win);
}

// ---- the grab's pictures ----

void GrabLayer::grabNiQiuHandAnimation() {
    // 1.
    struggleSound = Audio()->PlayeEffect("Niqiu-zhengzha.wav", true);
    const std::string hand = PublicTool::getHandString(handType);
    // Points into hand, which must live as long as name is used in the formats below.
    const char* name = hand.c_str();
    const bool glove = gloveActive;
    // 2. The lower part, in front of the loaches.
    eng::Animation* down = SceneSprites::Frames(
        [&](int n) { return glove ? Format("shou_shoutao_D_%d.png", n) : Format("%s_shou_zhua_%d_1.png", name, n); }, 1, 2,
        0.1f, true);
    handDownSprite = SceneSprites::OptionalPicture(glove ? std::string("shou_shoutao_D_1.png")
                                                         : Format("%s_shou_zhua_%d_1.png", name, 1));
    if (handDownSprite != nullptr) {
        handDownSprite->setPosition(ToVec(M::hand(SceneSprites::ToSize(handDownSprite->getContentSize()))));
        if (down != nullptr) handDownSprite->runAction(eng::RepeatForever::create(eng::Animate::create(down)));
        Aliased(handDownSprite);
        // The tags on the two halves are how handChangeRedWith finds them.
        addChild(handDownSprite, M::kHandDownZ, M::kHandDownTag);
    }
    // 3. The upper part, behind them.
    eng::Animation* up = SceneSprites::Frames(
        [&](int n) { return glove ? Format("shou_shoutao_U_%d.png", n) : Format("%s_shou_zhua_%d.png", name, n); }, 1, 2,
        0.1f, true);
    handUpSprite = SceneSprites::OptionalPicture(Format("%s_shou_zhua_%d.png", name, 1));
    if (handUpSprite != nullptr) {
        handUpSprite->setPosition(ToVec(M::hand(SceneSprites::ToSize(handUpSprite->getContentSize()))));
        if (up != nullptr) handUpSprite->runAction(eng::RepeatForever::create(eng::Animate::create(up)));
        Aliased(handUpSprite);
        addChild(handUpSprite, M::kHandUpZ, M::kHandUpTag);
    }
    // 5. The paid loaches in the hand.
    for (int h = 0; h < coinCount && h < rules::kHoleCount; ++h) grabNiQiuAnimationWithHoleId(h);
}

// Hides the idle loach and adds its held picture to the hand. In a boss layout each paid hole
// makes its own picture at the boss's place: 3 coins on a lone loach in hole 4 give three, one
// over the other.
void GrabLayer::grabNiQiuAnimationWithHoleId(int hole) {
    std::size_t index = 0;
    const int standing = StandingHole(holeSpecies, hole, index);
    // The list stays indexed by paid hole, whatever could not be made.
    auto keep = [this](eng::Sprite* sprite) {
        if (sprite != nullptr) sprite->retain();
        grabbedSprites.push_back(sprite);
    };
    if (standing < 0) return keep(nullptr);
    if (index < idleSprites.size() && idleSprites[index] != nullptr) idleSprites[index]->setVisible(false);
    const int picture = holeSpecies[standing];
    const bool glove = gloveActive;
    eng::Sprite* held = Picture(Format(glove ? "shoutao_%d_%d.png" : "zhua_%d_%d.png", picture, 1));
    if (held == nullptr) return keep(nullptr);
    held->setPosition(ToVec(M::heldLoach(standing, SceneSprites::ToSize(held->getContentSize()))));
    if (eng::Animation* frames = SceneSprites::Frames(
            [&](int n) { return Format(glove ? "shoutao_%d_%d.png" : "zhua_%d_%d.png", picture, n); }, 1, 2, 0.1f))
        held->runAction(eng::RepeatForever::create(eng::Animate::create(frames)));
    addChild(held, M::kHeldZ);
    keep(held);
}

// Tints both halves or neither, so the hand never shows two colours. Once the hand has been
// removed, it does nothing.
void GrabLayer::handChangeRedWith(const eng::Color3B& colour) {
    eng::Node* up = getChildByTag(M::kHandUpTag);
    eng::Node* down = getChildByTag(M::kHandDownTag);
    if (up == nullptr || down == nullptr) return;
    up->setColor(colour);
    down->setColor(colour);
}

void GrabLayer::failGrabNiQiu() {
    // 1.
    Audio()->PlayeEffect("Zhuabu-fail.wav", false);
    Audio()->PlayeEffect("zhuabushibei.mp3", false);
    // 2. The held loaches leave the scene; the list keeps them until the next layout.
    for (eng::Sprite* held : grabbedSprites) {
        if (held == nullptr) continue;
        held->stopAllActions();
        // This drops the scene's reference only; the one taken in grabNiQiuAnimationWithHoleId
        // remains.
        held->removeFromParentAndCleanup(true);
    }
    // 3-4. The annoyed hand.
    const std::string hand = PublicTool::getHandString(handType);
    const char* name = hand.c_str();
    const bool glove = gloveActive;
    failHandSprite = Picture(Format("%s_shou_aonao_%d.png", name, 1));
    // Without a picture the field stays null, which removeFailGrabNiQiu accepts when its timer
    // fires.
    if (failHandSprite == nullptr) return;
    failHandSprite->setPosition(ToVec(M::hand(SceneSprites::ToSize(failHandSprite->getContentSize()))));
    if (eng::Animation* frames = SceneSprites::Frames(
            [&](int n) { return glove ? Format("shou_aonao_r_%d.png", n) : Format("%s_shou_aonao_%d.png", name, n); }, 1, 2,
            0.2f))
        failHandSprite->runAction(eng::RepeatForever::create(eng::Animate::create(frames)));
    addChild(failHandSprite, M::kFailHandZ);
}

void GrabLayer::removeFailGrabNiQiu(float) {
    unschedule(schedule_selector(GrabLayer::removeFailGrabNiQiu));
    if (failHandSprite != nullptr) failHandSprite->removeFromParentAndCleanup(true);
    // Nulled because the layer held no reference of its own, and the sprite may be gone once its
    // parent lets go.
    failHandSprite = nullptr;
}
