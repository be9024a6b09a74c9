// Whack-the-loach: the pond, the gold panel and skip button, the start animation, the game timer
// with its spawns, the taps and their gold (saved at once), and the settlement.
#include "Scene/DaDiShuLayer.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Common/AudioManager.h"
#include "Common/GBK2UTF8.h"
#include "Common/HostBridge.h"
#include "Data/PublicTool.h"
#include "Data/UserInfo.h"
#include "Scene/DishuSprite.h"
#include "Scene/Layout/MachineLayout.h"
#include "Scene/Layout/PondLayout.h"
#include "Scene/Layout/WhackLayout.h"
#include "Scene/SceneSprites.h"
#include "engine/action/Actions.h"
#include "engine/action/Animate.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace {

namespace W = Layout::Whack;
namespace M = Layout::Machine;
using SceneSprites::Format;
using SceneSprites::ToSize;
using SceneSprites::ToVec;

// Serves both as the interval of timer() and as the step each loach ages by, so the two must stay
// the same value for ages to keep pace with the schedule.
constexpr float kTick = rules::kWhackTick;
constexpr const char* kMusic = "JIngjiBack.mp3";
// Started again by CallBackJiesuan for the screen that reappears once this one is popped.
constexpr const char* kMachineMusic = "changjingyinyue.mp3";
constexpr eng::Color3B kNumberColour{97, 27, 45};
constexpr const char* kTotalFont = "Berlin Sans FB Demi";
// One tag per pond strip, in the order of kStrips. The hole table names its strip by these tags,
// so there must be at least as many tags as strips and their order matters.
constexpr int kStripTags[] = {1000, 1001, 1002, 1003};
constexpr float kLoachFrameDelay = 0.2f, kEffectFrameDelay = 0.1f, kStarFrameDelay = 0.2f;

PublicTool* Hub() { return PublicTool::sharedPublicTool(); }

Layout::Size ScreenSize() { return ToSize(eng::Director::getInstance()->getWinSize()); }

// The stamp of a start word: fade in while growing to s, overshoot, settle, then the next step.
eng::FiniteTimeAction* Stamp(float s, DaDiShuLayer* layer) {
    // The fade runs inside the 0.4 s growth, so a stamp lasts 0.4 + 0.1 + 0.1 = 0.6 s. The closing
    // callback is what moves the start animation on; without it the game would never begin.
    return eng::Sequence::create(eng::Spawn::create(eng::FadeIn::create(0.2f), eng::ScaleTo::create(0.4f, s)),
                                 eng::ScaleTo::create(0.1f, 1.2f), eng::ScaleTo::create(0.1f, 1.0f),
                                 eng::CallFunc::create([layer] { layer->addStartAniDone(); }));
}

// Plays the frames once and removes the node; the node alone when no frame exists.
eng::FiniteTimeAction* FramesThenGone(eng::Animation* frames) {
    if (frames == nullptr) return eng::RemoveSelf::create();
    // The sprite removes itself at the end, so the layer keeps no pointer to its hammer and glow
    // effects.
    return eng::Sequence::create(eng::Animate::create(frames), eng::RemoveSelf::create());
}

}  // namespace

eng::Scene* DaDiShuLayer::scene() {
    // The layer comes first, so a failed init returns before any scene is made.
    DaDiShuLayer* layer = create();
    if (layer == nullptr) return nullptr;
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer);
    return scene;
}

DaDiShuLayer* DaDiShuLayer::create() {
    auto* layer = new DaDiShuLayer();
    if (!layer->init()) {
        // Gives up the reference that new brought, which destroys the half-made layer; on success
        // autorelease defers that same release, and the scene's addChild keeps the layer alive.
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

DaDiShuLayer::~DaDiShuLayer() = default;

bool DaDiShuLayer::init() {
    if (!eng::Layer::init()) return false;
    // 1. Every touch, after the menus.
    setTouchPriority(kTouchPriority);
    // A touch this layer takes goes no further to receivers after it.
    setSwallowsTouches(true);
    setTouchEnabled(true);
    // 2. The sheets, in this order.
    PublicTool* hub = Hub();
    hub->LoadResourceToBatchNode("Grab_Resource");
    hub->LoadResourceToBatchNode("NiqiuMove_Resource");
    // Loads NiqiuMove_Resource2 to NiqiuMove_Resource6; the sheet without a number is loaded just
    // above.
    for (int n = 2; n <= 6; ++n) hub->LoadResourceToBatchNode(Format("NiqiuMove_Resource%d", n).c_str());
    hub->LoadResourceToBatchNode("NiqiuMove_ResourceShoutao");
    hub->LoadResourceToBatchNode("NiqiuMove_ResourceXiyou");
    // The extra sheets add up with nowBeiqu: 0 loads neither pair, 1 loads this pair, and 2 or
    // more loads this pair and the next.
    if (hub->nowBeiqu > 0) {
        hub->LoadResourceToBatchNode("Shamo_Resource");
        hub->LoadResourceToBatchNode("Shuichi_Resource");
    }
    if (hub->nowBeiqu > 1) {
        hub->LoadResourceToBatchNode("Zhaoze_Resource");
        hub->LoadResourceToBatchNode("NewScene_Resource");
    }
    hub->LoadResourceToBatchNode("Chitang_Resource");
    hub->LoadResourceToBatchNode("Daniqiu_Resource");
    // 3.
    loaches.clear();
    // The order sets what lies on top among children of equal z, and the sheets must be loaded
    // before it because the pictures come from them.
    AddBackground();
    AddUI();
    AddStartAni();
    // 4.-6.
    schedule(schedule_selector(DaDiShuLayer::timer), kTick);
    AudioManager::Getinstance()->PlayeMusic(kMusic, true);
    // Counted when the screen is made, so a game that is skipped counts too.
    hub->sessionCount.whackGames += 1;
    return true;
}

void DaDiShuLayer::registerWithTouchDispatcher() {
    // As a targeted delegate the layer gets ccTouchEnded only for touches that ccTouchBegan
    // accepted. The last argument asks for those touches to be swallowed.
    eng::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

void DaDiShuLayer::AddBackground() {
    // The secondary screens' pond strips, tagged so that the holes can find them.
    float top = 0;
    std::size_t i = 0;
    // Strips are stacked upwards, each starting its overlap below the top of the one before. With
    // heights of 200 and 150 and overlaps of 0 and 10, the first sits at 0, the second at 190, and
    // top ends at 340.
    for (const Layout::Pond::Strip& strip : Layout::Pond::kStrips) {
        // The index moves on before the picture is tested, so a missing strip does not shift the
        // tags of those after it.
        const int tag = kStripTags[i++];
        eng::Sprite* sprite = SceneSprites::Picture(strip.picture);
        if (sprite == nullptr) continue;
        const float y = top - static_cast<float>(strip.overlap);
        sprite->setPosition(0, y);
        addChild(sprite, strip.z, tag);
        // Only strips that exist raise top; after a missing one the next strip closes the gap.
        top = y + sprite->getContentSize().height;
        // Switches the texture to nearest sampling. This is a setting of the texture, so other
        // sprites drawn from the same sheet are affected too.
        if (strip.z == 0 && sprite->getTexture()) sprite->getTexture()->setAliasTexParameters();
    }
}

void DaDiShuLayer::AddUI() {
    const Layout::Size screen = ScreenSize();
    if (eng::Sprite* panel = SceneSprites::Picture(W::Picture::kGoldPanel)) {
        const Layout::Size size = ToSize(panel->getContentSize());
        panel->setPosition(ToVec(W::goldPanel(size, screen)));
        addChild(panel);
        // Starts from the saved gold. When the panel or the label cannot be made, goldLabel stays
        // null and ShowGold does nothing. The '0' makes the sheet's first cell the digit 0.
        goldLabel = eng::LabelAtlas::create(Format("%d", UserInfo::GetUserInfo()->GetMoney()), M::kGoldNumber.sheet,
                                            static_cast<float>(M::kGoldNumber.cell.w),
                                            static_cast<float>(M::kGoldNumber.cell.h), '0');
        if (goldLabel != nullptr) {
            goldLabel->setAnchorPoint({0, 0});
            goldLabel->setColor(kNumberColour);
            goldLabel->setPosition(ToVec(W::goldNumber(size)));
            panel->addChild(goldLabel);
        }
    }
    eng::MenuItemSprite* item = SceneSprites::Button(W::Picture::kSkip, "ui_daniqiu_tiaoguo01.png", "", this,
                                                     menu_selector(DaDiShuLayer::skip));
    if (item != nullptr) {
        item->setPosition(ToVec(W::skip(ToSize(item->getContentSize()), screen)));
        item->setControlName("skip");
        eng::Menu* menu = eng::Menu::createWithItem(item);
        // With the menu's anchor and position at zero, the item's position is in the layer's own
        // coordinates.
        menu->setAnchorPoint({0, 0});
        menu->setPosition(0, 0);
        // The tag is the only handle on the menu: hideSkip, skip and StateJson all look it up and
        // must cope with its absence.
        addChild(menu, 0, W::kSkipMenuTag);
    }
    schedule(schedule_selector(DaDiShuLayer::hideSkip), 1.0f);
}

void DaDiShuLayer::hideSkip(float) {
    // The call that finds skipSeconds above kSkipFor removes the button. Counting from 0 with a
    // limit of 3, the first four calls only count and the fifth removes it.
    if (skipSeconds <= kSkipFor) {
        ++skipSeconds;
        return;
    }
    // Also takes away a menu that skip has already hidden.
    removeChildByTag(W::kSkipMenuTag, true);
    unschedule(schedule_selector(DaDiShuLayer::hideSkip));
}

void DaDiShuLayer::skip(eng::Ref*) {
    AudioManager::Getinstance()->PlayeEffect("UICheck-1.wav", false);
    // Hiding keeps the menu node alive while the callback of its own item is still running.
    if (eng::Node* menu = getChildByTag(W::kSkipMenuTag)) menu->setVisible(false);
    // The button can outlast the clock, because the end of the game also stops hideSkip; a press
    // then must not raise a second panel.
    if (settled) return;
    // The clock is not stopped here. The timer's end branch tests settled for this reason.
    AddJiesuanUI();
}

void DaDiShuLayer::AddStartAni() {
    const Layout::Size screen = ScreenSize();
    // Pieces are found again by their tags later on. Those made invisible here are shown by
    // addStartAniDone when their turn comes.
    for (const W::StartPiece& piece : W::kStart) {
        eng::Sprite* sprite = SceneSprites::Picture(piece.picture);
        if (sprite == nullptr) continue;
        sprite->setAnchorPoint({0.5f, 0.5f});
        sprite->setPosition(ToVec(W::startPiece(piece, ToSize(sprite->getContentSize()), screen)));
        sprite->setScale(static_cast<float>(piece.scale));
        sprite->setVisible(piece.visible);
        addChild(sprite, piece.z, piece.tag);
    }
    // 4 degrees every 0.1 s is one full turn in 9 s. It goes on until the last start stage removes
    // the piece.
    if (eng::Node* light = getChildByTag(206))
        light->runAction(eng::RepeatForever::create(eng::RotateBy::create(0.1f, 4)));
    // Must be set before the first stamp or the direct call, since addStartAniDone picks its step
    // by this value.
    startStage = 1;
    if (eng::Node* da = getChildByTag(201)) da->runAction(Stamp(0.8f, this));
    else addStartAniDone();  // a missing word does not hold the game up
}

// Each call performs one stage and arranges the next call, through the end of a stamp, a delay or
// a direct call. With all words present the stages take three stamps of 0.6 s and a 1 s pause, so
// play begins after about 2.8 s.
void DaDiShuLayer::addStartAniDone() {
    // Makes the tagged piece visible and hands it back, or null when its picture was missing.
    auto shown = [this](int tag) {
        eng::Node* node = getChildByTag(tag);
        if (node != nullptr) node->setVisible(true);
        return node;
    };
    switch (startStage) {
        case 1: {
            // The stage moves on before anything else, because a missing word calls this method
            // again from inside the case; with the old value it would recurse without end.
            startStage = 2;
            if (eng::Node* star = shown(204))
                star->runAction(eng::Sequence::create(eng::ScaleTo::create(0.5f, 1.2f), eng::ScaleTo::create(0.2f, 0.6f),
                                                      eng::ScaleTo::create(0.2f, 1.0f)));
            if (eng::Node* ni = shown(202)) ni->runAction(Stamp(0.8f, this));
            else addStartAniDone();
            break;
        }
        case 2: {
            startStage = 3;
            if (eng::Node* star = shown(205))
                star->runAction(eng::Sequence::create(
                    eng::Spawn::create(eng::FadeIn::create(0.5f), eng::ScaleTo::create(0.5f, 1.2f)),
                    eng::ScaleTo::create(0.2f, 0.8f), eng::ScaleTo::create(0.2f, 1.0f)));
            // The last word grows to full size before its overshoot, where the first two grow only
            // to 0.8.
            if (eng::Node* qiu = shown(203)) qiu->runAction(Stamp(1.0f, this));
            else addStartAniDone();
            break;
        }
        case 3:
            startStage = 4;
            // Run on the layer itself, so the pause does not depend on any start piece being
            // there.
            runAction(eng::Sequence::create(eng::DelayTime::create(1.0f),
                                            eng::CallFunc::create([this] { addStartAniDone(); })));
            break;
        default:
            // Covers every piece of the table, including the light, whose endless rotation ends
            // with its removal.
            for (const W::StartPiece& piece : W::kStart)
                if (eng::Node* node = getChildByTag(piece.tag))
                    node->runAction(eng::Sequence::create(eng::FadeOut::create(0.5f), eng::RemoveSelf::create()));
            // Set at once, so the clock and the spawns begin while the pieces are still fading for
            // 0.5 s.
            running = true;
            break;
    }
}

void DaDiShuLayer::timer(float) {
    // Neither the clock nor any age moves before the start animation is over.
    if (!running) return;
    // 1. Each live loach ages once; the dead ones go.
    for (const eng::RefPtr<DishuSprite>& loach : loaches) {
        // A loach's first tick starts its age at 0 and then ages it by one step in the same pass.
        if (!loach->counting) {
            loach->counting = true;
            loach->age = 0;
        }
        loach->UpdataTimer(kTick);
    }
    // Collected first and removed afterwards, because RemoveLoach erases from loaches and would
    // invalidate the loop above it. The extra references keep the sprites alive meanwhile.
    std::vector<eng::RefPtr<DishuSprite>> dead;
    for (const eng::RefPtr<DishuSprite>& loach : loaches)
        if (loach->dead) dead.push_back(loach);
    // Done before the spawn below, so a hole freed in this tick can already be drawn again.
    for (const eng::RefPtr<DishuSprite>& loach : dead) RemoveLoach(loach.get());
    // 2.-3.
    const rules::WhackTick tick = rules::TickWhackClock(clock, duration);
    if (tick.ended) {
        running = false;
        // Stops hideSkip as well as this timer, so a skip button still on screen stays until it is
        // pressed or the scene goes.
        unscheduleAllSelectors();
        if (settled) return;  // skipped already: one settlement, one advert
        showFullScreenAd();
        AddJiesuanUI();
        return;
    }
    // Not reached on the ending tick, so no loach rises once the game is over.
    if (tick.spawn) RandShowNiqiu();
}

void DaDiShuLayer::RandShowNiqiu() {
    // The draw sees which holes are taken: an entry is -1 when free and otherwise the kind of the
    // loach in it.
    const rules::WhackSpawn spawn = rules::DrawWhackSpawn(holes, PublicTool::rng());
    // A negative hole means there is nothing to raise this time.
    if (spawn.hole < 0) return;
    startNiqiuAnimation(spawn.kind, spawn.hole, spawn.good);
}

void DaDiShuLayer::startNiqiuAnimation(int k, int i, bool good) {
    if (i < 0 || i >= kHoles) return;
    // 1.-2. A loach whose picture is missing is left out: its hole stays free.
    eng::Animation* idle =
        SceneSprites::Frames([k](int n) { return Format("daiji_%d_%d.png", k, n); }, 1, 2, kLoachFrameDelay);
    DishuSprite* loach = DishuSprite::createWithSpriteFrameName(Format("daiji_%d_1.png", k));
    if (loach == nullptr) return;
    // Written only once the sprite exists; an earlier write would leave the hole taken with no
    // loach to free it.
    holes[i] = k;
    const eng::Size size = loach->getContentSize();
    holeHeights[i] = size.height;
    holeWidths[i] = size.width;
    // 3. The hole's resting point over its strip.
    const M::Hole& hole = M::kHoles[static_cast<std::size_t>(i)];
    // Stays an empty rectangle when the strip's picture was missing, and the position is then
    // worked out from that.
    Layout::Rect strip;
    if (eng::Node* s = getChildByTag(hole.stripTag)) {
        const eng::Vec2 at = s->getPosition();
        const eng::Size box = s->getContentSize();
        strip = {at.x, at.y, box.width, box.height};
    }
    const eng::Vec2 p = ToVec(W::holePosition(i, strip, {holeWidths[i], holeHeights[i]}));
    loach->setPosition(p);
    // The position must be the picture's bottom-left corner, as both the hit test and StateJson
    // count from it.
    loach->setAnchorPoint({0, 0});
    // 4. Up and bobbing.
    const eng::Vec2 high{p.x, p.y + static_cast<float>(W::kHigh)}, low{p.x, p.y + static_cast<float>(W::kLow)};
    // One cycle moves to high, plays the idle frames, jumps to low, plays them, jumps back to high
    // and plays them again. On later rounds the loach is already at high, so the opening move is
    // just a 0.1 s wait.
    std::vector<eng::FiniteTimeAction*> steps{eng::MoveTo::create(0.1f, high)};
    auto animate = [&steps, idle] {
        // Makes a new action at each use, since one action object cannot stand at three places in
        // a sequence. Without idle frames only the moves remain.
        if (idle != nullptr) steps.push_back(eng::Animate::create(idle));
    };
    animate();
    steps.push_back(eng::Place::create(low));
    animate();
    steps.push_back(eng::Place::create(high));
    animate();
    loach->runAction(eng::RepeatForever::create(eng::Sequence::create(steps)));
    // 5.
    addChild(loach, hole.z);
    // RemoveLoach frees the hole through this index and StateJson looks up the kind with it, so it
    // must match the entry written in holes.
    loach->hole = i;
    loaches.emplace_back(loach);
    // 6.
    loach->good = good;
    // The marker sets apart a loach that costs gold. As a child of the loach it bobs and
    // disappears with it.
    if (!good) {
        if (eng::Sprite* marker = SceneSprites::Picture(W::Picture::kMarker)) {
            marker->setAnchorPoint({0.5f, 0.5f});
            marker->setPosition(ToVec(W::marker(ToSize(size), ToSize(marker->getContentSize()))));
            loach->addChild(marker);
        }
    }
}

void DaDiShuLayer::RemoveLoach(DishuSprite* loach) {
    const eng::RefPtr<DishuSprite> keep(loach);  // the list may hold the last reference
    // Frees the hole for the next draw; a loach never given a hole changes nothing.
    if (loach->hole >= 0 && loach->hole < kHoles) holes[loach->hole] = -1;
    // Matches by address, so exactly this loach leaves the list, even if others look the same.
    std::erase_if(loaches, [loach](const eng::RefPtr<DishuSprite>& l) { return l.get() == loach; });
    loach->removeFromParentAndCleanup(true);
}

// Accepts every touch while the game is open, whether or not a loach is under it; the hit is
// decided on release in ccTouchEnded.
bool DaDiShuLayer::ccTouchBegan(eng::Touch*) { return !closed; }

void DaDiShuLayer::ccTouchEnded(eng::Touch* touch) {
    // The game may have closed between the press and the release.
    if (closed) return;
    // Points of the virtual screen, origin bottom-left: the location before the final one.
    const eng::Vec2 at = touch->getPreviousLocation();
    DishuSprite* hit = nullptr;
    // The list is in order of appearance, so where hit squares overlap the older loach is taken,
    // and one tap hits at most one.
    for (const eng::RefPtr<DishuSprite>& loach : loaches) {
        if (loach->dead) continue;
        const eng::Vec2 p = loach->getPosition();
        const eng::Size size = loach->getContentSize();
        if (rules::InWhackHitSquare(p.x, p.y, size.width, size.height, at.x, at.y)) {
            hit = loach.get();
            break;
        }
    }
    if (hit == nullptr) return;
    // Copied now because RemoveLoach may destroy the loach; hit must not be used after that call.
    const bool good = hit->good;
    if (good) GoodCheck();
    else BadCheck();
    // Uses the same amounts as the two checks, entry 2 for a good loach and 3 for a bad one, so
    // these indices must change together.
    AddCheckNumber(at, Hub()->getbeiquMoney(good ? 2 : 3), good);
    RemoveLoach(hit);
    addEffect(at);
}

void DaDiShuLayer::GoodCheck() {
    AudioManager::Getinstance()->PlayeEffect("DaNiqiu-Right.wav", false);
    // The rule returns the new running total for the settlement and, separately, the change to the
    // player's own gold.
    const rules::WhackHit hit = rules::GoodHit(total, Hub()->getbeiquMoney(2));
    total = hit.total;
    // Saved at once, under the profile's lock: the free-gold timer may change the gold meanwhile.
    if (hit.goldChange != 0) UserInfo::GetUserInfo()->AddMoneyAndSave(hit.goldChange);
    ShowGold();
}

void DaDiShuLayer::BadCheck() {
    AudioManager::Getinstance()->PlayeEffect("DaNiqiu-wrong.wav", false);
    UserInfo* user = UserInfo::GetUserInfo();
    // Unlike a good hit, this rule is also given the gold the player holds.
    const rules::WhackHit hit = rules::BadHit(user->GetMoney(), total, Hub()->getbeiquMoney(3));
    total = hit.total;
    if (hit.goldChange != 0) user->AddMoneyAndSave(hit.goldChange);
    ShowGold();
    if (eng::Sprite* mark = SceneSprites::Picture(W::Picture::kMarker)) {
        const Layout::Size screen = ScreenSize();
        mark->setAnchorPoint({0.5f, 0.5f});
        mark->setPosition(static_cast<float>(screen.w / 2), static_cast<float>(screen.h / 2));
        addChild(mark, W::kWrongMarkZ);
        // The mark reaches four times its size in 0.2 s but takes a full second to fade, and is
        // removed only then.
        mark->runAction(eng::Sequence::create(
            eng::Spawn::create(eng::ScaleTo::create(0.2f, 4.0f), eng::FadeOut::create(1.0f)), eng::RemoveSelf::create()));
    }
}

void DaDiShuLayer::ShowGold() {
    // Reads the profile again instead of adding up here, so changes made elsewhere show at the
    // next hit too.
    if (goldLabel != nullptr) goldLabel->setString(Format("%d", UserInfo::GetUserInfo()->GetMoney()));
}

void DaDiShuLayer::AddCheckNumber(eng::Vec2 at, int amount, bool good) {
    // '/' is the character just before '0', so it selects the sheet's first cell and the digits
    // follow from the second. An amount of 30 becomes "/30" and draws cells 0, 4 and 1.
    eng::LabelAtlas* label = eng::LabelAtlas::create(Format("/%d", amount),
                                                     good ? "ui_daniqiu_jia.png" : "ui_daniqiu_jian.png", 28, 35, '/');
    if (label == nullptr) return;
    label->setPosition(at);
    addChild(label, W::kAmountZ);
    // Rise and fade share the same second, so the number has vanished by the time it is removed.
    label->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::MoveBy::create(1.0f, {0, static_cast<float>(W::kAmountRise)}), eng::FadeOut::create(1.0f)),
        eng::RemoveSelf::create()));
}

void DaDiShuLayer::addEffect(eng::Vec2 at) {
    // Centred on the touch, as the hammer comes down on it.
    if (eng::Sprite* hammer = SceneSprites::Picture("chuizi1.png")) {
        hammer->setAnchorPoint({0.5f, 0.5f});
        hammer->setPosition(at);
        addChild(hammer, W::kHammerZ);
        // Maps frame numbers 0 to 2 to the pictures chuizi1, chuizi2 and chuizi1: down and back
        // up, 0.3 s in all.
        const int order[] = {1, 2, 1};
        hammer->runAction(FramesThenGone(SceneSprites::Frames(
            [&order](int n) { return Format("chuizi%d.png", order[n]); }, 0, 2, kEffectFrameDelay)));
    }
    if (eng::Sprite* glow = SceneSprites::Picture("guangxiao01.png")) {
        glow->setAnchorPoint({0.5f, 0.5f});
        glow->setPosition(at);
        addChild(glow, W::kHammerGlowZ);
        // Five frames of 0.1 s, so the glow outlasts the hammer by 0.2 s.
        glow->runAction(FramesThenGone(
            SceneSprites::Frames([](int n) { return Format("guangxiao%02d.png", n); }, 1, 5, kEffectFrameDelay)));
    }
}

void DaDiShuLayer::AddJiesuanUI() {
    // Set before anything can return, so that skip and the timer's end branch cannot settle the
    // game a second time.
    settled = true;
    const Layout::Size screen = ScreenSize();
    eng::Sprite* panel = SceneSprites::Picture(W::Picture::kPanel);
    // The wait of 0.2 s plus kSettleShown equals the slide and the showing time below, so the
    // screen closes at the same moment with or without a panel.
    if (panel == nullptr) {
        // Nothing to show: the game still closes on time.
        runAction(eng::Sequence::create(eng::DelayTime::create(0.2f + kSettleShown),
                                        eng::CallFunc::create([this] { CallBackJiesuan(); })));
        return;
    }
    const Layout::Size panelSize = ToSize(panel->getContentSize());
    panel->setAnchorPoint({0.5f, 0.5f});
    // Placed at its starting point; the move at the end of this method brings it to where it is
    // shown.
    panel->setPosition(ToVec(W::panelStart(panelSize, screen)));
    addChild(panel, W::kPanelZ, W::kPanelTag);

    if (eng::Sprite* title = SceneSprites::Picture(W::Picture::kPanelTitle)) {
        const Layout::Size size = ToSize(title->getContentSize());
        title->setAnchorPoint({0.5f, 0.5f});
        title->setPosition(ToVec(W::panelTitle(panelSize, size)));
        panel->addChild(title);
        for (int corner = 0; corner < 2; ++corner) {
            eng::Sprite* star = SceneSprites::Picture("xing1.png");
            // Both stars use the same picture, so if the first is missing there is no point in
            // trying the second.
            if (star == nullptr) break;
            star->setAnchorPoint({0.5f, 0.5f});
            star->setPosition(ToVec(W::star(corner, size)));
            // Placed by the title's size and added to the title, so the stars slide in with the
            // panel.
            title->addChild(star);
            if (eng::Animation* twinkle =
                    SceneSprites::Frames([](int n) { return Format("xing%d.png", n); }, 1, 3, kStarFrameDelay))
                star->runAction(eng::RepeatForever::create(eng::Animate::create(twinkle)));
        }
    }
    if (eng::Sprite* plate = SceneSprites::Picture(W::Picture::kPlate)) {
        const eng::Size size = plate->getContentSize();
        plate->setAnchorPoint({0.5f, 0.5f});
        plate->setPosition(ToVec(W::plate(panelSize, ToSize(size))));
        panel->addChild(plate);
        const eng::Size win = eng::Director::getInstance()->getWinSize();
        // The height is tested first: 1536 x 2048 gives 120, 960 x 640 gives 60 by its width, and
        // 640 x 960 gives 30, as its width is not above 640.
        const float fontSize = win.height > 1200 ? 120.0f : win.width > 640 ? 60.0f : 30.0f;
        // The label is given the plate's whole size, so the centre alignment puts the number in
        // the middle of the plate while the label's corner sits at 0, 0.
        if (eng::LabelTTF* label = eng::LabelTTF::create(GBK2UTF8(Format("%d", total).c_str()), kTotalFont, fontSize, size,
                                                         eng::TextHAlignment::Center, eng::TextVAlignment::Center)) {
            label->setColor(kNumberColour);
            label->setAnchorPoint({0, 0});
            label->setPosition(0, 0);
            plate->addChild(label);
        }
    }
    // The panel itself carries the closing callback, so removing it early would leave the screen
    // open.
    panel->runAction(eng::Sequence::create(eng::MoveTo::create(0.2f, ToVec(W::panelShown(screen))),
                                           eng::DelayTime::create(kSettleShown),
                                           eng::CallFunc::create([this] { CallBackJiesuan(); })));
}

void DaDiShuLayer::CallBackJiesuan() {
    // A second call would pop the screen underneath as well.
    if (closed) return;
    // From here on ccTouchBegan refuses new touches and ccTouchEnded ignores one already under
    // way.
    closed = true;
    setTouchEnabled(false);
    eng::Director::getInstance()->popScene();
    AudioManager::Getinstance()->PlayeMusic(kMachineMusic, true);
}

std::string DaDiShuLayer::StateJson() const {
    auto number = [](double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", v);
        return std::string(text);
    };
    std::string list = "[";
    for (const eng::RefPtr<DishuSprite>& loach : loaches) {
        const eng::Vec2 p = loach->getPosition();
        const eng::Size size = loach->getContentSize();
        // The list starts as "[", so a length above 1 means an entry is already there and a comma
        // is due.
        list += list.size() > 1 ? "," : "";
        // The hit square is as wide as the picture and sits at its top. A loach 100 wide and 140
        // high at 50, 200 gives 50, 240, 100, 100. It is computed here separately from
        // InWhackHitSquare, so the two must be kept in step.
        list += "{\"hole\":" + std::to_string(loach->hole) + ",\"kind\":" + std::to_string(holes[loach->hole]) +
                ",\"good\":" + (loach->good ? "true" : "false") + ",\"dead\":" + (loach->dead ? "true" : "false") +
                ",\"rect\":[" + number(p.x) + "," + number(p.y) + "," + number(size.width) + "," +
                number(size.height) + "],\"hit\":[" + number(p.x) + "," + number(p.y + size.height - size.width) +
                "," + number(size.width) + "," + number(size.width) + "]}";
    }
    list += "]";
    std::string holeList = "[";
    // Free holes appear as -1, the others as the kind of their loach.
    for (int i = 0; i < kHoles; ++i) holeList += (i ? "," : "") + std::to_string(holes[i]);
    holeList += "]";
    // False both when skip has hidden the menu and when hideSkip has removed it.
    const bool skipShown = getChildByTag(W::kSkipMenuTag) != nullptr && getChildByTag(W::kSkipMenuTag)->isVisible();
    return "{\"time\":" + number(clock.elapsed) + ",\"duration\":" + number(duration) +
           ",\"gold\":" + std::to_string(UserInfo::GetUserInfo()->GetMoney()) + ",\"total\":" + std::to_string(total) +
           ",\"startStage\":" + std::to_string(startStage) + ",\"running\":" + (running ? "true" : "false") +
           ",\"settled\":" + (settled ? "true" : "false") + ",\"skipShown\":" + (skipShown ? "true" : "false") +
           ",\"holes\":" + holeList + ",\"loaches\":" + list + "}";
}
