// The treasure chest: its pictures and animations, the prize through the rules into the stores, the
// close into the win screen's exits.
#include "Scene/BaoxiangLayer.h"

#include <climits>
#include <cstdint>
#include <cstdio>

#include "Common/AudioManager.h"
#include "Common/JsonText.h"
#include "Data/PayInfo.h"
#include "Data/RewardInfo.h"
#include "Data/UserInfo.h"
#include "Rules/Chest.h"
#include "Rules/Machine.h"
#include "Scene/DaDiShuLayer.h"
#include "Scene/Layout/ChestLayout.h"
#include "Scene/SceneSprites.h"
#include "Scene/SuccessLayer.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animate.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/FadeActions.h"
#include "engine/action/TransformActions.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

namespace C = Layout::Chest;
using SceneSprites::ToSize;
using SceneSprites::ToVec;

namespace {

// Shows one treasure chest from its prize to its exit. Building the layer lays out the pictures,
// draws the prize and credits it to the saved player data; the first entry starts the shade's
// fade, the sound and the per-frame count, and that count ends in the exit shared with the win
// screen. The drawn item in prize links the steps: DrawAndCredit fills it, ShowPrize and StateJson
// read it. The flags built, credited, entered and closed each hold their step to one run.
constexpr float kShadeFade = 0.2f;
// 1080 degrees in 10 seconds is 108 a second, so in the five seconds before the chest closes about
// one and a half of the three turns are seen.
constexpr float kLightTurn = 10, kLightDegrees = 1080;
constexpr float kLidFrameDelay = 0.2f;
constexpr float kStarFade = 1;
// With a second to fade in and one to fade out, the stars show during seconds 0 to 2, 1 to 3 and
// 1.5 to 3.5 after AddStarAnimate runs.
constexpr float kStarDelays[3] = {0, 1, 1.5f};

// Item types of the box table.
constexpr int kGold = 1, kTickets = 2, kGloves = 3, kLoach = 4;

const eng::Vec2 kCentre = {0.5f, 0.5f};

eng::Size WinSize() { return eng::Director::getInstance()->getWinSize(); }

// A centred sprite of the cached frame; null (logged) when it is not cached.
eng::Sprite* Centred(const char* frame) {
    eng::Sprite* sprite = SceneSprites::Picture(frame);
    if (sprite != nullptr) sprite->setAnchorPoint(kCentre);
    return sprite;
}

int ClampedSum(int a, int b) {
    // Added in 64 bits because int overflow is undefined: INT_MAX plus 1 gives 2147483648 here,
    // which is then cut back to INT_MAX.
    const int64_t sum = static_cast<int64_t>(a) + b;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}


}  // namespace

eng::Scene* BaoxiangLayer::scene() {
    BaoxiangLayer* layer = create();
    if (layer == nullptr) return nullptr;
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer);
    return scene;
}

BaoxiangLayer* BaoxiangLayer::create() {
    auto* layer = new BaoxiangLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool BaoxiangLayer::init() {
    if (!BackgroundLayer::init()) return false;
    // Has to come before AddUI, whose pictures are looked up among the cached frames; a frame that
    // is not there gives null.
    PublicTool::sharedPublicTool()->LoadResourceToBatchNode(C::kSheet);
    // Under everything the chest adds: it dims the pond only.
    shade = eng::LayerColor::create(eng::Color4B{0, 0, 0, 0});
    if (shade != nullptr) addChild(shade);
    // Built, drawn and credited here rather than on entering: the prize is the player's even when
    // the application is closed during the animation, and a second entry cannot pay it again.
    AddUI();
    return true;
}

void BaoxiangLayer::onEnter() {
    BackgroundLayer::onEnter();
    // The base class still hears of each entry. Only the steps below are held to the first, so
    // coming back to this scene neither replays the sound nor schedules the updates again.
    if (entered) return;
    entered = true;
    if (shade != nullptr) shade->runAction(eng::FadeTo::create(kShadeFade, C::kShadeOpacity));
    AudioManager::Getinstance()->PlayeEffect("GotBox.wav", false);
    scheduleUpdate();
}

int BaoxiangLayer::GetBaoxiangProbability(int n) {
    PublicTool* hub = PublicTool::sharedPublicTool();
    const int64_t sum = rules::BoxProbability(rules::ZoneBoxTable(*hub, hub->nowBeiqu), n);
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

int BaoxiangLayer::GetBaoxiangTag(int i) { return PublicTool::sharedPublicTool()->GetBoxTag(i); }

// A missing picture is left out and the rest goes on, so the prize is drawn and credited even when
// no picture could be made.
void BaoxiangLayer::AddUI() {
    if (built) return;
    built = true;
    const eng::Size win = WinSize();
    const Layout::Size screen = ToSize(win);

    if (eng::Sprite* background = Centred(C::Picture::kBackground)) {
        background->setPosition(ToVec(C::middle(screen)));
        addChild(background);
    }
    if (eng::Sprite* light = Centred(C::Picture::kLight)) {
        light->setPosition(ToVec(C::middle(screen)));
        addChild(light);
        light->runAction(eng::RotateBy::create(kLightTurn, kLightDegrees));
    }
    if (eng::Sprite* title = Centred(C::Picture::kTitle)) {
        title->setPosition(ToVec(C::title(screen)));
        addChild(title);
    }
    eng::Sprite* chest = Centred(C::Picture::kChest);
    if (chest != nullptr) {
        chest->setPosition(ToVec(C::middle(screen)));
        addChild(chest, C::kChestZ);
        if (eng::Animation* lid = SceneSprites::Frames(
                [](int n) { return SceneSprites::Format(C::Picture::kChestFrames, n); }, 1, 3, kLidFrameDelay))
            chest->runAction(eng::Animate::create(lid));
    }
    scheduleOnce([this](float dt) { AddStarAnimate(dt); }, "AddStarAnimate", kStarsAfter);

    // Must run before the HasPrize test, as it is what fills prize.
    DrawAndCredit();
    if (HasPrize()) ShowPrize(chest);
}

void BaoxiangLayer::DrawAndCredit() {
    if (credited) return;
    // Set before the draw, so that no later call can draw or credit again, whichever way this one
    // returns.
    credited = true;
    PublicTool* hub = PublicTool::sharedPublicTool();
    PayInfo* luck = PayInfo::GetPayInfo();
    const int stage = luck->GetNewPlayer();
    const rules::ChestDraw draw =
        rules::DrawChestPrize(rules::ZoneBoxTable(*hub, hub->nowBeiqu), stage, PublicTool::rng());
    // The new-player prize is given once: the stage is stored before the prize, so a player who quits
    // right after cannot find the first-chest layout again.
    if (draw.newStage != stage) {
        luck->SetNewPlayer(draw.newStage);
        luck->Save();
    }
    prize = hub->GetBoxDataChildByKey(draw.tag);
    // With no item drawn the player's stores stay as they were, though a changed new-player stage
    // has been saved by now.
    if (!HasPrize()) return;

    UserInfo* user = UserInfo::GetUserInfo();
    switch (prize.type) {
        case kGold:
            // The locked add: the free-gold timer may change the gold at any moment.
            user->AddMoneyAndSave(prize.number);
            break;
        case kTickets:
            // Setting and saving are two calls for tickets and gloves, where AddMoneyAndSave does
            // both for gold.
            user->SetJiangjuan(ClampedSum(user->GetJiangjuan(), prize.number));
            user->Save();
            break;
        case kGloves:
            user->SetShoutao(ClampedSum(user->GetShoutao(), prize.number));
            user->Save();
            break;
        case kLoach: {
            RewardInfo* collection = RewardInfo::GetRewardInfo();
            // A loach is credited by its index in the collection; prize.number plays no part.
            collection->AddNiqiu(prize.index);
            collection->Save();
            break;
        }
        default:
            break;  // nothing to credit; the picture still shows
    }
}

void BaoxiangLayer::ShowPrize(eng::Sprite* chest) {
    // The prize is already credited here, so returning early costs only the show.
    if (chest == nullptr) return;
    eng::Sprite* glow = Centred(C::Picture::kGlow);
    if (glow == nullptr) return;
    const Layout::Size chestSize = ToSize(chest->getContentSize());
    glow->setPosition(ToVec(C::glow(chestSize)));
    chest->addChild(glow, C::kGlowZ);
    // An item without a picture is still credited; there is just nothing to show in the glow.
    if (!prize.imgname.empty())
        if (eng::Sprite* picture = SceneSprites::Picture(prize.imgname)) {
            picture->setAnchorPoint(ToVec(C::kPrizeAnchor));
            picture->setPosition(ToVec(C::prize(chestSize)));
            glow->addChild(picture);
        }
    // The wait equals two lid frames, so the glow pops as the third one appears. The picture is a
    // child of the glow and swells and shrinks with it. The whole sequence takes one second.
    glow->runAction(eng::Sequence::create(eng::DelayTime::create(0.4f), eng::ScaleTo::create(0.2f, 1.4f),
                                          eng::ScaleTo::create(0.1f, 0.6f), eng::ScaleTo::create(0.1f, 1.2f),
                                          eng::ScaleTo::create(0.1f, 0.8f), eng::ScaleTo::create(0.1f, 1.0f)));
}

void BaoxiangLayer::AddStarAnimate(float) {
    const Layout::Size screen = ToSize(WinSize());
    for (int i = 0; i < 3; ++i) {
        eng::Sprite* star = Centred(C::Picture::kStar);
        // The three stars share one frame, so if the first cannot be made the others cannot
        // either.
        if (star == nullptr) return;
        starPoint = ToVec(C::star(i, screen));
        star->setPosition(starPoint);
        // Starts clear, because the later stars wait out their delay before fading in and would
        // otherwise stand fully visible until then.
        star->setOpacity(0);
        star->setScale(static_cast<float>(C::kStarScale));
        addChild(star, C::kStarZ);
        eng::FiniteTimeAction* sparkle =
            eng::Sequence::create(eng::FadeIn::create(kStarFade), eng::FadeOut::create(kStarFade));
        star->runAction(kStarDelays[i] > 0
                            ? eng::Sequence::create(eng::DelayTime::create(kStarDelays[i]), sparkle)
                            : sparkle);
    }
}

void BaoxiangLayer::update(float dt) {
    elapsed += dt;
    // closed is set before Close runs, so an update arriving while the exit is being followed
    // cannot follow it twice.
    if (elapsed < kCloseAfter || closed) return;
    closed = true;
    unscheduleUpdate();
    Close();
}

void BaoxiangLayer::Close() {
    // The counts are read at closing time, not when the prize was drawn.
    UserInfo* user = UserInfo::GetUserInfo();
    // The win screen's own exits, a chest being behind us.
    SuccessLayer::FollowExit(rules::DecideWinExit(false, user->GetDadishuCount(), user->GetPlayCount()));
}

std::string BaoxiangLayer::StateJson() const {
    char timeLeft[32];
    // Written into the JSON as a bare number, such as 2.500; the value never goes below zero.
    std::snprintf(timeLeft, sizeof timeLeft, "%.3f", GetTimeLeft());
    std::string prizeJson = "null";
    if (HasPrize())
        prizeJson = "{\"tag\":" + std::to_string(prize.tag) + ",\"type\":" + std::to_string(prize.type) +
                    ",\"number\":" + std::to_string(prize.number) + ",\"picture\":" + JsonString(prize.imgname) + "}";
    return "{\"prize\":" + prizeJson + ",\"timeLeft\":" + timeLeft + "}";
}
