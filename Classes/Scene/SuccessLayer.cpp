// The win screen: the play's pay through the rules into the stores, its pictures and cards, its close.
#include "Scene/SuccessLayer.h"

#include <cstdio>
#include <string>
#include <vector>

#include "Common/GBK2UTF8.h"
#include "Common/HostBridge.h"
#include "Data/PublicTool.h"
#include "Data/RewardInfo.h"
#include "Data/UserInfo.h"
#include "Rules/Machine.h"
#include "Scene/BaoxiangLayer.h"
#include "Scene/DaDiShuLayer.h"
#include "Scene/Layout/WinLayout.h"
#include "Scene/SpriteManager.h"
#include "engine/action/Animate.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/TransformActions.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelTTF.h"

namespace {

// Pays a finished play while the layer is being made, then shows the result for a fixed time. The
// rules work out the pay from copies of the play's arrays; the collection, experience, gold and
// tallies are stored first, and the pictures are built from the results kept in the fields. A
// one-shot timer then sends the cards to the trophy, and the frame update adds up time until it
// closes the screen, when the rules choose what follows. Since making the layer is what pays, it
// must be made once for each play.
constexpr const char* kSheet = "Succeed_Resource";
constexpr const char* kGoldFont = "Berlin Sans FB Demi";
constexpr float kGoldFontSize = 40;
constexpr eng::Color3B kGoldColour{97, 27, 45};
constexpr float kLoachFrameDelay = 0.2f, kVictoryFrameDelay = 0.2f, kTrophyFrameDelay = 0.5f;
constexpr float kCardFlight = 0.2f, kCardFlightStep = 0.1f;  // seconds: card j flies 0.2 + 0.1 × j
constexpr int kFirstBossPicture = 50;                        // pictures from here on are bosses: no card

// Both numbers are always passed; a format with one placeholder simply ignores the second. Names
// are cut at 63 characters.
std::string Format(const char* format, int a, int b) {
    char name[64];
    std::snprintf(name, sizeof name, format, a, b);
    return name;
}

// The frame names format(n) for n = first .. last; with a picture, format(picture, n).
std::vector<std::string> Frames(const char* format, int first, int last) {
    std::vector<std::string> names;
    // Both ends are included: 3 to 5 gives three names, and a last below first gives an empty
    // list.
    for (int n = first; n <= last; ++n) names.push_back(Format(format, n, 0));
    return names;
}
std::vector<std::string> Frames(const char* format, int picture, int first, int last) {
    std::vector<std::string> names;
    for (int n = first; n <= last; ++n) names.push_back(Format(format, picture, n));
    return names;
}

// The frames shown in turn forever, delay seconds each; null when none exists. Built here rather than
// through the animation cache, which keys by prefix: the victory pictures' two loops share theirs. A
// missing frame is logged by the frame cache and left out.
eng::Action* FrameLoop(const std::vector<std::string>& names, float delay) {
    std::vector<eng::SpriteFrame*> frames;
    for (const std::string& name : names)
        if (eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->spriteFrameByName(name))
            frames.push_back(frame);
    // Callers test for this null before running the action, so a picture without loop frames just
    // stands still.
    if (frames.empty()) return nullptr;
    return eng::RepeatForever::create(eng::Animate::create(eng::Animation::createWithSpriteFrames(frames, delay)));
}

Layout::Size ScreenSize() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    return {win.width, win.height};
}

eng::Vec2 At(Layout::Point p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }

// The five entries of an argument array; zeros for none.
void CopyFive(const int* from, int (&to)[rules::kHoleCount]) {
    // All five entries are read whatever the hole count, so an array that is passed must really
    // have five.
    for (int i = 0; i < rules::kHoleCount; ++i) to[i] = from ? from[i] : 0;
}

}  // namespace

eng::Scene* SuccessLayer::scene(int holeCount, const int* pictures, const int* caught, const int* kinds, int coinValue,
                                int boxHole, bool boss) {
    // The layer comes first: if it fails, no scene is made.
    SuccessLayer* layer = CreatLayer(holeCount, pictures, caught, kinds, coinValue, boxHole, boss);
    if (layer == nullptr) return nullptr;
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer);
    return scene;
}

SuccessLayer* SuccessLayer::CreatLayer(int holeCount, const int* pictures, const int* caught, const int* kinds,
                                       int coinValue, int boxHole, bool boss) {
    auto* layer = new SuccessLayer();
    if (!layer->initLayer(holeCount, pictures, caught, kinds, coinValue, boxHole, boss)) {
        // Drops the one reference that new gave. On success autorelease hands that reference to
        // the pool instead, so the caller must add or retain the layer before the pool is drained.
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool SuccessLayer::initLayer(int holeCountArg, const int* picturesArg, const int* caughtArg, const int* kindsArg,
                             int coinValue, int boxHole, bool boss) {
    if (!eng::Layer::init()) return false;
    PublicTool* hub = PublicTool::sharedPublicTool();
    // The sheet has to be loaded before the first picture is looked up, which already happens in
    // the loop over the caught loaches below.
    hub->LoadResourceToBatchNode(kSheet);
    cards.clear();
    // Keeps the loops inside the five-entry arrays: 7 becomes 5 and -2 becomes 0.
    holeCount = holeCountArg < 0 ? 0 : holeCountArg > kHoles ? kHoles : holeCountArg;

    int inPictures[kHoles], inCaught[kHoles], inKinds[kHoles];
    CopyFive(picturesArg, inPictures);
    CopyFive(caughtArg, inCaught);
    CopyFive(kindsArg, inKinds);
    const rules::WinPay pay = rules::PayWin(*hub, holeCount, inPictures, inCaught, inKinds, coinValue, boxHole, boss);

    for (int i = 0; i < holeCount; ++i) {
        // From here on the screen follows the rules' answer, not the arguments. The fields stay
        // indexed by hole, with zeros where nothing was caught: catches in holes 0 and 2 set
        // entries 0 and 2 and give a caughtCount of 2.
        if (pay.caught[i] != 1) continue;
        caught[i] = 1;
        pictures[i] = pay.pictures[i];
        niQiuAnimation(pictures[i], i);
        ++caughtCount;
    }
    chest = pay.chest;

    // The collection is saved whenever a loach went in, even one whose kind pays no gold.
    RewardInfo* collection = RewardInfo::GetRewardInfo();
    for (int k = 0; k < pay.collectedCount; ++k) collection->AddNiqiu(pay.collected[k]);
    if (pay.collectedCount > 0) collection->Save();

    UserInfo* user = UserInfo::GetUserInfo();
    user->SetExp(static_cast<int>(user->GetExp() + pay.experience));  // runs the level-up step

    // The fraction is dropped once, here, so the label, the statistics, the player's gold and the
    // running total all use the same whole number.
    gold = static_cast<int>(pay.gold);
    const int won = gold;
    // The lambda captures a local copy of the amount, so it does not need the layer itself.
    hub->ChangeAndSaveTongji([won](TONGJI_DATA&, TONGJI_SAVED_COUNT& saved) { saved.winGold += won; });
    // The one locked add: the free-gold timer may change the gold at any moment.
    user->AddMoneyAndSave(gold);
    // These two are running totals kept beside the gold; they are read, raised and set, and the
    // Save below comes after both.
    user->SetGotMoneyCount(user->GetGotMoneyCount() + gold);
    user->SetGotNiqiuCount(user->GetGotNiqiuCount() + caughtCount);
    user->Save();

    // Must follow the payment, because the label prints the gold field.
    succedAnimation();
    rewardAnimation();
    // With at most five catches, the cards leave at about 1 s and the last lands by about 1.7 s,
    // well before the screen closes at 5 s.
    scheduleOnce([this](float dt) { succedMoveToReward(dt); }, "succedMoveToReward", kCardDelay);
    scheduleUpdate();
    return true;
}

void SuccessLayer::niQiuAnimation(int picture, int i) {
    eng::Sprite* loach = Singleton<SpriteManager>::getInstance()->getSpriteByCache(
        Format(Layout::Win::Picture::kCaught, picture, 1).c_str());
    // Only the picture is lost when its frame is absent; the catch is still counted and paid.
    if (loach == nullptr) return;
    loach->setAnchorPoint({0, 0});
    loach->setPosition(At(Layout::Win::caught(i)));
    addChild(loach, Layout::Win::kCaughtZ);
    if (eng::Action* wriggle = FrameLoop(Frames(Layout::Win::Picture::kCaught, picture, 1, 2), kLoachFrameDelay))
        loach->runAction(wriggle);
}

void SuccessLayer::succedAnimation() {
    const Layout::Size screen = ScreenSize();
    SpriteManager* sprites = Singleton<SpriteManager>::getInstance();

    // Stays 0 when the victory picture is missing, so the gold label is still placed and shown.
    double victoryHeight = 0;
    if (eng::Sprite* victory = sprites->getSpriteByCache(Layout::Win::Picture::kVictory)) {
        victory->setAnchorPoint({0, 0});
        victory->setPosition(0, 0);
        addChild(victory, Layout::Win::kVictoryZ);
        // Drawn pixel for pixel: its scaled-up outlines would blur.
        if (victory->getTexture()) victory->getTexture()->setAliasTexParameters();
        // The two victory pictures share one name pattern: this one loops frames 3 to 5, the top
        // one frames 0 to 2.
        if (eng::Action* loop = FrameLoop(Frames(Layout::Win::Picture::kVictoryFrames, 3, 5), kVictoryFrameDelay))
            victory->runAction(loop);
        victoryHeight = victory->getContentSize().height;
    }
    if (eng::Sprite* top = sprites->getSpriteByCache(Layout::Win::Picture::kVictoryTop)) {
        top->setAnchorPoint(At(Layout::Win::kVictoryTopAnchor));
        top->setPosition(At(Layout::Win::victoryTop(screen)));
        addChild(top, Layout::Win::kTopZ);
        if (eng::Action* loop = FrameLoop(Frames(Layout::Win::Picture::kVictoryFrames, 0, 2), kVictoryFrameDelay))
            top->runAction(loop);
    }

    char text[24];
    // A win of 250 reads "+250"; 24 bytes hold the plus sign and any 32-bit number.
    std::snprintf(text, sizeof text, "+%d", gold);
    goldLabel = eng::LabelTTF::create(GBK2UTF8(text), kGoldFont, kGoldFontSize, eng::Size::ZERO,
                                      eng::TextHAlignment::Left);
    if (goldLabel == nullptr) return;
    goldLabel->setAnchorPoint({0.5f, 0.5f});
    goldLabel->setPosition(At(Layout::Win::goldLabel({screen.w, victoryHeight}, screen)));
    goldLabel->setColor(kGoldColour);
    addChild(goldLabel, Layout::Win::kGoldZ);
}

void SuccessLayer::rewardAnimation() {
    eng::Sprite* trophy = Singleton<SpriteManager>::getInstance()->getSpriteByCache(Layout::Win::Picture::kTrophy);
    if (trophy == nullptr) return;
    const eng::Size size = trophy->getContentSize();
    trophy->setAnchorPoint({0, 0});
    // The position depends on the height of the ad bar as well as on the picture and the screen.
    trophy->setPosition(At(Layout::Win::trophy({size.width, size.height}, getAdBarHeight(), ScreenSize())));
    addChild(trophy, Layout::Win::kTrophyZ);
    if (eng::Action* loop = FrameLoop(Frames(Layout::Win::Picture::kTrophyFrames, 0, 1), kTrophyFrameDelay))
        trophy->runAction(loop);
}

void SuccessLayer::succedMoveToReward(float) {
    // Counts catches, not holes, and sets the flight time: catches in holes 0 and 3 get j 1 and 2,
    // so their cards fly 0.3 s and 0.4 s.
    int j = 0;
    for (int i = 0; i < holeCount; ++i) {
        if (caught[i] != 1) continue;
        // A picture of 0 ends the whole pass, so no card is sent for later holes either.
        if (pictures[i] == 0) return;
        // Raised before the picture is checked for a boss, so a boss uses up a place: after one,
        // the next card has j 2 and flies 0.4 s.
        ++j;
        succedMoveToRewardPicWithNiQiuId(pictures[i], j);
    }
}

void SuccessLayer::succedMoveToRewardPicWithNiQiuId(int picture, int j) {
    // Picture 49 still gets a card, 50 does not.
    if (picture >= kFirstBossPicture) return;
    eng::Sprite* card = Singleton<SpriteManager>::getInstance()->getSpriteByCache(
        Format(Layout::Win::Picture::kCard, picture, 0).c_str());
    if (card == nullptr) return;
    const Layout::Size screen = ScreenSize();
    card->setAnchorPoint({0, 0});
    card->setPosition(At(Layout::Win::cardStart(screen)));
    addChild(card, Layout::Win::kCardZ);
    cards.emplace_back(card);
    // Flat at the trophy: the cards leave together and vanish there one after another.
    const float flight = kCardFlight + kCardFlightStep * static_cast<float>(j);
    // The second step takes no time and sets the vertical scale to 0. The card becomes invisible
    // but stays a child of the layer and in the cards list.
    card->runAction(eng::Sequence::create(eng::MoveTo::create(flight, At(Layout::Win::cardTarget(screen))),
                                          eng::ScaleTo::create(0, 1, 0)));
}

void SuccessLayer::update(float dt) {
    elapsed += dt;
    if (elapsed < kCloseAfter) return;
    // Stopped before closing, so that no later frame can close the screen a second time and pop
    // the scene below it.
    unscheduleUpdate();
    Close();
}

void SuccessLayer::Close() {
    UserInfo* user = UserInfo::GetUserInfo();
    // Only decides; the counters it is given are changed later, in FollowExit, and only for the
    // exits that start the whack game.
    const rules::WinExit exit = rules::DecideWinExit(chest, user->GetDadishuCount(), user->GetPlayCount());
    if (exit == rules::WinExit::Chest) {
        // Kept alive to the end of the frame: the scene held the last reference to this running layer.
        retain();
        autorelease();
        removeFromParentAndCleanup(true);
        // Pop comes before push so that the chest screen replaces this one on the stack and
        // returns to the machine when it is popped in turn.
        eng::Director::getInstance()->popScene();
        eng::Director::getInstance()->pushScene(BaoxiangLayer::scene());
        return;
    }
    FollowExit(exit);
}

void SuccessLayer::FollowExit(rules::WinExit exit) {
    eng::Director* director = eng::Director::getInstance();
    UserInfo* user = UserInfo::GetUserInfo();
    switch (exit) {
        case rules::WinExit::Whack:
            // The counter is reset and saved before the scenes change, so the game that follows
            // starts from the stored value.
            user->SetDadishuCount(0);
            user->Save();
            director->popScene();
            director->pushScene(DaDiShuLayer::scene());
            break;
        case rules::WinExit::WhackAt13:
            // A fixed value, not an increment: the count ends at 14 whatever it was before.
            user->SetPlayCount(14);
            user->Save();
            director->popScene();
            director->pushScene(DaDiShuLayer::scene());
            break;
        // The chest exit only pops here. Close opens the chest itself and does not come this way
        // for it, so this case serves other callers.
        case rules::WinExit::Chest:
        case rules::WinExit::Machine:
            director->popScene();
            break;
    }
}

std::string SuccessLayer::StateJson() const {
    // Writes all five holes even when fewer were in play, for example [7,0,12,0,0], so the list's
    // length never varies.
    auto list = [](const int (&values)[kHoles]) {
        std::string s = "[";
        for (int i = 0; i < kHoles; ++i) s += (i ? "," : "") + std::to_string(values[i]);
        return s + "]";
    };
    char elapsedText[32];
    std::snprintf(elapsedText, sizeof elapsedText, "%.3f", elapsed);
    return "{\"holeCount\":" + std::to_string(holeCount) + ",\"pictures\":" + list(pictures) +
           ",\"caught\":" + list(caught) + ",\"caughtCount\":" + std::to_string(caughtCount) +
           ",\"gold\":" + std::to_string(gold) + ",\"elapsed\":" + elapsedText +
           ",\"chest\":" + (chest ? "true" : "false") + "}";
}
