// The catching machine's build, layout, pond sceneries, entering and leaving, coin slot, hands,
// gloves, exchange, display refresh, experience bar, titles and guides.
#include "Scene/GrabLayer.h"

#include <cstdio>

#include "Common/AudioManager.h"
#include "Common/HostBridge.h"
#include "Data/PayInfo.h"
#include "Data/UserInfo.h"
#include "Rules/Machine.h"
#include "Scene/Layout/MachineLayout.h"
#include "Scene/MachineLinks.h"
#include "Scene/RewardLayer.h"
#include "Scene/beiquScene.h"
#include "Scene/SceneSprites.h"
#include "Scene/UIShadeLayer.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ControlLookup.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelAtlas.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace M = Layout::Machine;
using SceneSprites::Format;
using SceneSprites::FrameSize;
using SceneSprites::Picture;
using SceneSprites::ToVec;

namespace {

// The guide heights work as a set: step shades lie at 9998, so a control layer raised to kRaisedZ,
// 9999, is above them and can still be pressed. The glove guide does the same with its shade at
// 9998 and the glove's menu at 99999. Changing one number means checking its partner.
constexpr int kGuidePictureTag = 99;
constexpr int kGuidePictureZ = 9999;
constexpr int kGuideShadeZ = 9999, kGuideStepZ = 9998;
constexpr int kGloveGuideTag = 99999, kGloveGuideZ = 9998, kGloveMenuRaisedZ = 99999;
constexpr int kRaisedZ = 9999;
constexpr float kSceneryPeriod = 3.5f;
constexpr float kSlide = 0.2f;

PublicTool* Hub() { return PublicTool::sharedPublicTool(); }
UserInfo* Profile() { return UserInfo::GetUserInfo(); }
PayInfo* Luck() { return PayInfo::GetPayInfo(); }

void Click() { AudioManager::Getinstance()->PlayeEffect("UICheck-1.wav", false); }

// A number label from its layout entry, anchored at its lower left corner so that the layout's
// points are corners and not centres. Null when the label could not be made; callers test for that
// before adding it.
eng::LabelAtlas* Number(const std::string& text, const M::Number& n) {
    eng::LabelAtlas* label = eng::LabelAtlas::create(text, n.sheet, static_cast<float>(n.cell.w),
                                                     static_cast<float>(n.cell.h), '0');
    if (label != nullptr) {
        label->setAnchorPoint(eng::Vec2{0, 0});
        label->setScale(static_cast<float>(n.scale));
    }
    return label;
}

std::string Decimal(int value) { return Format("%d", value); }

// Wraps a frame animation into an endless loop. A null animation passes through as null, so
// callers can test the result once instead of testing the frames first.
eng::RepeatForever* Looping(eng::Animation* animation) {
    if (animation == nullptr) return nullptr;
    return eng::RepeatForever::create(eng::Animate::create(animation));
}

const char* StateName(GrabLayer::State s) {
    switch (s) {
        case GrabLayer::State::Idle: return "idle";
        case GrabLayer::State::Loaded: return "loaded";
        case GrabLayer::State::Grabbing: return "grabbing";
        case GrabLayer::State::Resolving: return "resolving";
    }
    // Reached only by a value outside the enum; the dump then still gets a valid name.
    return "idle";
}

}  // namespace

// ---- creation ----

eng::Scene* GrabLayer::scene() {
    eng::Scene* scene = eng::Scene::create();
    GrabLayer* layer = create();
    // Null if either part failed, so callers test the result before they replace or push a scene
    // with it.
    if (scene == nullptr || layer == nullptr) return nullptr;
    scene->addChild(layer);
    return scene;
}

GrabLayer* GrabLayer::create() {
    auto* layer = new GrabLayer();
    // A failed init gives up the one reference that new created. On success the reference is
    // handed to the autorelease pool, so the caller has to add the layer to a parent or retain it
    // to keep it.
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

GrabLayer::~GrabLayer() {
    // These three lists own a reference to each sprite in them, apart from the one a parent node
    // holds. AddBackGround and ClearGrabbed give the references back when a pond is replaced; what
    // is left at the end goes here. Slots may be null.
    for (auto* list : {&idleSprites, &dropSprites, &grabbedSprites})
        for (eng::Sprite* sprite : *list)
            if (sprite != nullptr) sprite->release();
}

// The order matters: the sheets come before the first picture is asked for, the hand before AddUI,
// which builds the grab button from that hand's pictures, and the scenery names before
// AddBackGround, which indexes them. Returning false makes create drop the layer.
bool GrabLayer::init() {
    // 1. The base layer, the 2D projection.
    if (!eng::Layer::init()) return false;
    eng::Director::getInstance()->setProjection2D();
    // 2. The two scenery layers.
    sceneryLayer = eng::Layer::create();
    oldSceneryLayer = eng::Layer::create();
    // Both layers are used without a null test later on, in AddBackGround and changeBackGround, so
    // the build stops here if one is missing.
    if (sceneryLayer == nullptr || oldSceneryLayer == nullptr) return false;
    addChild(sceneryLayer, M::kSceneryZ);
    oldSceneryLayer->setPosition(0, 0);
    addChild(oldSceneryLayer, M::kOldSceneryZ);
    // 3. The play's starting state.
    prevScenery = curScenery = coinCount = 0;
    rescueActive = gloveActive = guideActive = false;
    kind5Drawn = kind4Drawn = 0;
    // 4. The zone's sceneries.
    const int zone = Hub()->nowBeiqu;
    // The list grows by two names per zone: zone 0 has 2 sceneries, zone 1 has 4, zone 2 has 6,
    // and zone 3 or above has 8. curScenery and prevScenery are indices into it, so its order must
    // stay fixed while the layer lives.
    sceneryNames = {"chitang", "haidi"};
    if (zone >= 1) sceneryNames.insert(sceneryNames.end(), {"shamo", "shuichi"});
    if (zone >= 2) sceneryNames.insert(sceneryNames.end(), {"zhaoze", "gongchang"});
    if (zone >= 3) sceneryNames.insert(sceneryNames.end(), {"haidifeixu", "tianye"});
    // 6. The sheets, in this order.
    PublicTool* hub = Hub();
    hub->LoadResourceToBatchNode("Grab_Resource");
    hub->LoadResourceToBatchNode("NiqiuMove_Resource");
    for (int i = 2; i <= 6; ++i) hub->LoadResourceToBatchNode(Format("NiqiuMove_Resource%d", i).c_str());
    for (const char* sheet : {"NiqiuMove_ResourceShoutao", "NiqiuMove_ResourceXiyou", "Boss_Resource", "Boss1_Resource",
                              "Chitang_Resource", "Haidi_Resource"})
        hub->LoadResourceToBatchNode(sheet);
    // Only the sheets the zone's sceneries can need are loaded. The tests add up: zone 2 passes
    // this one and the next, so it gets all four extra sheets.
    if (zone >= 1) {
        hub->LoadResourceToBatchNode("Shamo_Resource");
        hub->LoadResourceToBatchNode("Shuichi_Resource");
    }
    if (zone >= 2) {
        hub->LoadResourceToBatchNode("Zhaoze_Resource");
        hub->LoadResourceToBatchNode("NewScene_Resource");
    }
    for (const char* sheet : {"Hand_Resource", "Hand_Resource1", "Shoutao_Resource", "Reward_Resource"})
        hub->LoadResourceToBatchNode(sheet);
    // 7. The hand the player chose last.
    switch (Luck()->GetNowManHand()) {
        // Each of these two hands brings its own advantage: one a box bonus, the other the
        // oldManHand flag. Any other stored value leaves the members as they are. changeHand
        // applies the same two rules, so a new hand with an advantage has to be added in both
        // places.
        case SHOUTYPE_NVREN:
            handType = SHOUTYPE_NVREN;
            boxBonus = hub->nvrenBoxBonus;
            break;
        case SHOUTYPE_LAOREN:
            handType = SHOUTYPE_LAOREN;
            oldManHand = true;
            break;
        default: break;
    }
    // 8. The controls.
    AddUI();
    // 9. The scenery change.
    schedule(schedule_selector(GrabLayer::changeBackGround), kSceneryPeriod);
    // 10. The bubbles.
    if (eng::Sprite* bubbles = Picture(M::Picture::kBubbles)) {
        bubbles->setPosition(ToVec(M::kBubbles));
        addChild(bubbles, M::kBubblesZ);
        // The loop is null when its frames could not be built; the bubbles then simply stand
        // still.
        if (auto* loop = Looping(SceneSprites::Frames([](int n) { return Format("changjing_qipao_0%d.png", n); }, 1, 4, 0.2f)))
            bubbles->runAction(loop);
    }
    // 11. The pond and its loaches.
    AddBackGround();
    // 12. The back key and the music.
    setKeypadEnabled(true);
    AudioManager::Getinstance()->PlayeMusic("changjingyinyue.mp3", true);
    // The machine's own timers for its whole life.
    schedule(schedule_selector(GrabLayer::startHandAnimation), 0.25f);
    // These timers are separate from the scenery change's, which throwCoin and ShowGloveGuide
    // stop. The button's bob, the low-gold check and the display refresh therefore go on while
    // coins are in or a guide is up.
    schedule(schedule_selector(GrabLayer::timer), 1.0f);
    schedule(schedule_selector(GrabLayer::UpdateGodAndText), 0.1f);
    return true;
}

int GrabLayer::CoinValue() const { return Hub()->getBeiquData(BEIQU_KEY_COIN, -1); }

// ---- layout ----

void GrabLayer::AddUI() {
    // Works in two passes: first it measures the pictures, then it has the layout compute all
    // places from those sizes and the ad bar's height, and only then builds the nodes. A control
    // whose size is not collected here cannot be placed correctly.
    const double adBar = getAdBarHeight();
    const std::string hand = PublicTool::getHandString(handType);
    UserInfo* profile = Profile();

    M::Sizes sizes;
    sizes.back = FrameSize(M::Picture::kBack);
    sizes.collection = FrameSize(M::Picture::kCollection);
    sizes.glove = FrameSize(M::Picture::kGlove);
    sizes.exchange = FrameSize(M::Picture::kExchange);
    // Measured with the hand in use when the screen is built. A later change of hand swaps the
    // button's pictures but does not run the layout again.
    sizes.grab = FrameSize(hand + M::Picture::kGrabSuffix);
    sizes.startMark = FrameSize(M::Picture::kStartMark);
    sizes.changeHand = FrameSize(M::Picture::kChangeHand);
    sizes.pat = FrameSize(M::Picture::kPat);
    sizes.goldPanel = FrameSize(M::Picture::kGoldPanel);
    sizes.countdownPanel = FrameSize(M::Picture::kCountdownPanel);
    sizes.levelMark = FrameSize(M::Picture::kLevelMark);
    sizes.expBack = FrameSize(M::Picture::kExpBack);
    const std::string badge = Format(M::Picture::kTitleBadge, profile->GetLevNameImgIndex());
    sizes.titleBadge = FrameSize(badge);
    const M::Places at = M::place(sizes, adBar);

    // Places a node and hands it back, so that a call can serve as the condition of an if: a null
    // node is skipped and comes back as null.
    auto placed = [](eng::Node* node, Layout::Point p) {
        if (node != nullptr) node->setPosition(ToVec(p));
        return node;
    };

    eng::MenuItemSprite* back = SceneSprites::Button("niqiu_youxi_7.png", "niqiu_youxi_8.png", "", this,
                                                     menu_selector(GrabLayer::menuCallback));
    eng::MenuItemSprite* collection = SceneSprites::Button("niqiu_youxi_5.png", "niqiu_youxi_6.png", "", this,
                                                           menu_selector(GrabLayer::reward));
    gloveItem = SceneSprites::Button("ui_shoutao_01.png", "ui_shoutao_04.png", "ui_shoutao_03.png", this,
                                     menu_selector(GrabLayer::shoutao));
    exchangeItem = SceneSprites::Button("ui_duihuan.png", "ui_duihuan_0.png", "ui_duihuan_01.png", this,
                                        menu_selector(GrabLayer::duihuan));
    grabItem = SceneSprites::Button(hand + "_niqiu_youxi_02_1.png", hand + "_niqiu_youxi_02_2.png", "", this,
                                    menu_selector(GrabLayer::startGrab));
    handItem = SceneSprites::Button("ui_huanshou_01.png", "ui_huanshou_02.png", "", this,
                                    menu_selector(GrabLayer::changeHand));
    patItem = SceneSprites::Button("niqiu_youxi_22.png", "niqiu_youxi_23.png", "", this,
                                   menu_selector(GrabLayer::patScreen));
    // Only logged. The build goes on without the missing button, which is why the code below and
    // the handlers test these pointers before using them.
    if (back == nullptr || collection == nullptr || gloveItem == nullptr || exchangeItem == nullptr ||
        grabItem == nullptr || handItem == nullptr || patItem == nullptr) {
        eng::logError("machine: a button's pictures are missing");
    }

    placed(back, at.back);
    placed(collection, at.collection);
    if (gloveItem != nullptr) {
        placed(gloveItem, at.glove);
        if (profile->GetShoutao() <= 0) SceneSprites::SetNormalPicture(gloveItem, "ui_shoutao_03.png");
        gloveCountLabel = Number(Decimal(profile->GetShoutao()), M::kGloveCount);
        // Above the button's pictures, which a glove worn or bought replaces.
        if (placed(gloveCountLabel, at.gloveCount)) gloveItem->addChild(gloveCountLabel, M::kCountZ);
    }
    if (exchangeItem != nullptr) {
        placed(exchangeItem, at.exchange);
        // An exchange costs 10 tickets, so with 9 the button shows its unavailable picture and
        // with 10 its normal one. duihuan and UpdateGodAndText use the same limit.
        if (profile->GetJiangjuan() <= 9) SceneSprites::SetNormalPicture(exchangeItem, "ui_duihuan_01.png");
        ticketCountLabel = Number(Decimal(profile->GetJiangjuan()), M::kTicketCount);
        if (placed(ticketCountLabel, at.ticketCount)) exchangeItem->addChild(ticketCountLabel, M::kCountZ);
    }
    if (grabItem != nullptr) {
        placed(grabItem, at.grab);
        grabItem->setTag(M::kGrabButtonTag);
        // Hidden until a coin is in: throwCoin shows it, and during the first guide GuideCoinStep
        // hides it again until the fifth coin.
        grabItem->setVisible(false);
        if (eng::Sprite* mark = Picture(M::Picture::kStartMark)) {
            mark->setPosition(ToVec(at.startMark));
            // As a child of the button, the mark hides, shows and bobs together with it and needs
            // no handling of its own.
            grabItem->addChild(mark, M::kStartMarkZ);
        }
    }
    if (placed(handItem, at.changeHand)) handItem->setVisible(false);
    // The pat button's visibility also decides what the space key does: keyShortcut tries this
    // button first and falls back to the grab button while this one is hidden.
    if (placed(patItem, at.pat)) patItem->setVisible(false);

    // The main menu: back, collection, pat, exchange; the glove's own menu; the grab menu.
    std::vector<eng::MenuItem*> mainItems;
    // The order is relied on: NameControls takes back and collection as the menu's first two
    // children. New entries belong after them.
    for (eng::MenuItem* item : std::initializer_list<eng::MenuItem*>{back, collection, patItem, exchangeItem})
        if (item != nullptr) mainItems.push_back(item);
    eng::Menu* mainMenu = eng::Menu::createWithArray(mainItems);
    mainMenu->setPosition(0, 0);
    mainMenu->setAnchorPoint(eng::Vec2{0, 0});
    // The glove's menu below is added with the same tag, and NameControls finds the main menu by
    // it, so the order of the two addChild calls matters.
    addChild(mainMenu, M::kMenuZ, M::kMenuTag);
    // The glove button has a menu to itself so that ShowGloveGuide can raise it above the shade
    // without bringing other buttons along. Without a glove button the menu is still made, only
    // empty, so gloveMenu can be reordered as usual.
    gloveMenu = eng::Menu::createWithArray(gloveItem ? std::vector<eng::MenuItem*>{gloveItem} : std::vector<eng::MenuItem*>{});
    gloveMenu->setPosition(0, 0);
    gloveMenu->setAnchorPoint(eng::Vec2{0, 0});
    addChild(gloveMenu, M::kMenuZ, M::kMenuTag);
    std::vector<eng::MenuItem*> grabItems;
    for (eng::MenuItem* item : std::initializer_list<eng::MenuItem*>{grabItem, handItem})
        if (item != nullptr) grabItems.push_back(item);
    // Grab and change hand share a menu apart from the others for the same reason: the guide's
    // last step raises just these two.
    grabMenu = eng::Menu::createWithArray(grabItems);
    grabMenu->setPosition(0, 0);
    grabMenu->setAnchorPoint(eng::Vec2{0, 0});
    addChild(grabMenu, M::kGrabMenuZ);

    // The top bar: gold, countdown, level, experience and title.
    const eng::Color3B darkRed{97, 27, 45};
    if (eng::Sprite* panel = Picture(M::Picture::kGoldPanel)) {
        placed(panel, at.goldPanel);
        addChild(panel);
        // The label is a child of the panel, so its place is counted from the panel's corner and
        // not from the screen's.
        goldLabel = Number(Decimal(profile->GetMoney()), M::kGoldNumber);
        if (placed(goldLabel, at.goldNumber)) {
            goldLabel->setColor(darkRed);
            panel->addChild(goldLabel);
        }
    }
    if (eng::Sprite* panel = Picture(M::Picture::kCountdownPanel)) {
        countdownPanel = panel;
        placed(panel, at.countdownPanel);
        // Panel and label start hidden and are shown together by StartLowGoldDisplay, then hidden
        // together by timer. The text is only a start value that UpdateGodAndText overwrites.
        panel->setVisible(false);
        addChild(panel);
        countdownLabel = Number("59", M::kGoldNumber);
        if (placed(countdownLabel, at.countdownNumber)) {
            countdownLabel->setColor(darkRed);
            countdownLabel->setVisible(false);
            panel->addChild(countdownLabel);
        }
    }
    // Called here because coinItem and coinSlotLayer must exist before NameControls and addGuide
    // run further down.
    throwCoinAnimation();
    if (eng::Sprite* mark = Picture(M::Picture::kLevelMark)) {
        mark->setScale(static_cast<float>(M::kLevelMarkScale));
        placed(mark, at.levelMark);
        addChild(mark);
    }
    levelLabel = Number(Decimal(profile->GetLv()), M::kLevelNumber);
    if (placed(levelLabel, at.levelNumber)) addChild(levelLabel);
    if (eng::Sprite* bar = Picture(M::Picture::kExpBack)) {
        bar->setAnchorPoint(ToVec(M::kExpBarAnchor));
        placed(bar, at.expBack);
        addChild(bar, M::kExpBackZ);
    }
    expBar = Picture(M::Picture::kExpFill);
    if (expBar != nullptr) {
        expBar->setAnchorPoint(ToVec(M::kExpBarAnchor));
        placed(expBar, at.expFill);
        addChild(expBar, M::kExpFillZ);
    }
    if (eng::Sprite* title = Picture(badge)) {
        title->setScale(static_cast<float>(M::kTitleBadgeScale));
        placed(title, at.titleBadge);
        // AddHuodeChenghaoUI finds the badge by this tag and copies its scale and position to the
        // next one. Without the tag a new title would neither change the badge nor show its
        // banner.
        addChild(title, 0, M::kTitleBadgeTag);
    }
    NameControls();

    // After the controls: the bar's full rectangle, the guide of a first play, the low-gold display.
    if (expBar != nullptr) expBarFullRect = expBar->getTextureRect();
    // The full rectangle has to be recorded before this first cut, since SetExpPart computes each
    // later width from it. The bar stays empty until onEnter calls updateExp.
    SetExpPart(0);
    if (profile->GetPlayCount() == 0) {
        guideActive = true;
        addGuide();
    }
    // Cleared before the call below, which sets it again. Here the display starts without the
    // blink; a coin paid at low gold starts the blink.
    countdownShown = false;
    if (profile->GetMoney() < rules::kLowGoldDisplayBelow) StartLowGoldDisplay(false);
}

void GrabLayer::NameControls() {
    struct Named {
        eng::Node* node;
        const char* name;
    };
    eng::Node* mainMenu = getChildByTag(M::kMenuTag);
    eng::Node* back = nullptr;
    eng::Node* book = nullptr;
    // Needs both children, since back and collection are taken by index. With fewer, the two stay
    // null and are left out of the naming below.
    if (mainMenu != nullptr && mainMenu->getChildrenCount() >= 2) {
        back = mainMenu->getChildren()[0];
        book = mainMenu->getChildren()[1];
    }
    for (const Named& n : {Named{coinItem, "coin"}, Named{grabItem, "grab"}, Named{patItem, "pat"}, Named{back, "back"},
                           Named{handItem, "hand"}, Named{gloveItem, "glove"}, Named{exchangeItem, "exchange"},
                           Named{book, "book"}})
        if (n.node != nullptr) n.node->setControlName(n.name);
}

void GrabLayer::throwCoinAnimation() {
    namespace C = M::CoinSlot;
    // The slot's parts sit in a layer of their own so that they bob as one, and so that the guide
    // can raise the whole slot above its shade with a single reorder.
    coinSlotLayer = eng::Layer::create();
    coinSlotLayer->setAnchorPoint(eng::Vec2{0, 0});
    coinSlotLayer->setPosition(0, 0);
    addChild(coinSlotLayer, M::kCoinSlotZ);

    coinItem = SceneSprites::Button("ui_toubikou-01.png", "ui_toubikou-02.png", "", this,
                                    menu_selector(GrabLayer::throwCoin));
    if (coinItem != nullptr) {
        // The menu carries the position and the item stays at its origin. That is why the guides
        // take the coin button's target from the layout, while the grab and glove buttons can use
        // ItemRect.
        coinItem->setPosition(0, 0);
        eng::Menu* menu = eng::Menu::createWithItem(coinItem);
        menu->setAnchorPoint(eng::Vec2{0, 0});
        menu->setPosition(ToVec(C::kMenu));
        coinSlotLayer->addChild(menu, C::kButtonZ);
    }
    if (eng::Sprite* slot = Picture(M::Picture::kSlot)) {
        slot->setPosition(ToVec(C::kSlot));
        coinSlotLayer->addChild(slot, C::kSlotZ);
        if (auto* loop = Looping(SceneSprites::Frames([](int n) { return Format("ui_toubikou-0%d.png", n); }, 1, 2, 0.2f)))
            slot->runAction(loop);
    }
    if (eng::Sprite* coin = Picture(M::Picture::kCoin)) {
        coin->setPosition(ToVec(C::kCoinStart));
        coinSlotLayer->addChild(coin, C::kCoinZ);
        // The coin moves down to the low point and back up, a quarter second each way, on top of
        // the movement of the whole layer below.
        coin->runAction(eng::RepeatForever::create(eng::Sequence::create(
            eng::MoveTo::create(0.25f, ToVec(C::kCoinLow)), eng::MoveTo::create(0.25f, ToVec(C::kCoinHigh)), nullptr)));
    }
    if (eng::Sprite* front = Picture(M::Picture::kSlotFront)) {
        front->setPosition(ToVec(C::kFront));
        coinSlotLayer->addChild(front, C::kFrontZ);
    }
    if (eng::Sprite* sign = Picture(M::Picture::kCoinSign)) {
        sign->setPosition(ToVec(C::kSign));
        coinSlotLayer->addChild(sign, C::kSignZ);
    }
    // One round takes half a second: a quarter second to height 0 and a quarter second to kBob.
    // The position of this layer is owned by the action, so setting it elsewhere would not last.
    coinSlotLayer->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::MoveTo::create(0.25f, eng::Vec2{0, 0}), eng::MoveTo::create(0.25f, eng::Vec2{0, static_cast<float>(C::kBob)}),
        nullptr)));
}

void GrabLayer::startHandAnimation(float) {
    // Switches between two heights, one change per call, so a full bob takes two calls. Any height
    // other than the low one goes to the low one first, including the place AddUI gave the button.
    // It also runs while the button is hidden.
    if (grabItem == nullptr) return;
    grabItem->setPositionY(grabItem->getPositionY() == M::kGrabBobLow ? static_cast<float>(M::kGrabBobHigh)
                                                                       : static_cast<float>(M::kGrabBobLow));
}

// ---- the pond ----

void GrabLayer::BuildStrips(eng::Layer* layer, const std::string& name) {
    // A strip whose picture is missing keeps height 0 and is skipped below, while the others are
    // still placed. The bottoms can only be computed once all four heights are known, hence the
    // two loops.
    std::array<double, 4> heights = {0, 0, 0, 0};
    std::array<eng::Sprite*, 4> strips = {};
    for (std::size_t i = 0; i < M::kStrips.size(); ++i) {
        char picture[96];
        std::snprintf(picture, sizeof picture, M::kStrips[i].picture, name.c_str());
        strips[i] = Picture(picture);
        if (strips[i] != nullptr) heights[i] = strips[i]->getContentSize().height;
    }
    const std::array<double, 4> bottoms = M::stripBottoms(heights);
    for (std::size_t i = 0; i < strips.size(); ++i) {
        if (strips[i] == nullptr) continue;
        strips[i]->setPosition(0, static_cast<float>(bottoms[i]));
        // The tag lets changeBackGround find the first strip again. Old and new pond use the same
        // tags without mixing, because each has its own parent layer.
        layer->addChild(strips[i], M::kStrips[i].z, M::kStrips[i].tag);
    }
}

// Replaces the whole pond with that of curScenery. Runs once from init and then from each scenery
// change, which must have set curScenery and made its own box roll before. An index outside the
// list leaves the present pond untouched.
void GrabLayer::AddBackGround() {
    // 1. A valid scenery.
    if (curScenery < 0 || curScenery >= static_cast<int>(sceneryNames.size())) return;
    // 2. The old pond goes.
    sceneryLayer->removeAllChildrenWithCleanup(true);
    // 3. The layout's box roll, after any box of the scenery change.
    if (rules::LayoutBoxRoll(boxBonus, Luck()->GetNewPlayer(), PublicTool::rng())) {
        // A hit here overrides the hole changeBackGround may have chosen: the box then waits in
        // hole 1. A miss changes nothing, so a box from the scenery change stays where it was put.
        boxPending = true;
        boxHole = 1;
    }
    // 4. The last layout's sprites.
    for (auto* list : {&idleSprites, &dropSprites}) {
        // Gives back the list's own reference; removing the children above only dropped the
        // parent's. The list must be cleared right after, or the destructor would release the same
        // sprites again.
        for (eng::Sprite* sprite : *list)
            if (sprite != nullptr) sprite->release();
        list->clear();
    }
    ClearGrabbed();
    caughtCount = 0;
    // 5. The strips.
    BuildStrips(sceneryLayer, sceneryNames[static_cast<std::size_t>(curScenery)]);
    // 6. A fresh layout.
    rareShown = false;
    // The draw counts, the species and the boss flag describe one layout only. They are reset
    // before LayOutLoaches fills the next one, so nothing of the last pond limits or alters the
    // new draw. -1 marks a hole without a species.
    kind5Drawn = kind4Drawn = 0;
    PublicTool::InitRandomSeed();
    for (int& species : holeSpecies) species = -1;
    bossRound = false;
    // 7. The loaches.
    LayOutLoaches();
}

void GrabLayer::ClearGrabbed() {
    for (eng::Sprite* sprite : grabbedSprites) {
        if (sprite == nullptr) continue;
        // Actions stop first, so none runs on a sprite that is being taken away. The release comes
        // last, because it may give up the final reference and the sprite must not be touched
        // after it.
        sprite->stopAllActions();
        sprite->removeFromParentAndCleanup(true);
        sprite->release();
    }
    grabbedSprites.clear();
}

void GrabLayer::changeBackGround(float) {
    // 1. A different scenery.
    const int count = static_cast<int>(sceneryNames.size());
    // The draw is given the present index so that it can avoid it. prevScenery is stored next,
    // before curScenery is overwritten, since the old pond is rebuilt from it.
    const int next = rules::NextScenery(count, curScenery, PublicTool::rng());
    prevScenery = curScenery;
    curScenery = next;
    // 2. The scenery change's own box roll.
    boxHole = rules::SceneryChangeBoxHole(PublicTool::rng());
    // Hole 0 stands for no box here.
    if (boxHole != 0) boxPending = true;
    // 3. The old pond shows the previous scenery.
    oldSceneryLayer->removeAllChildrenWithCleanup(true);
    // The old layer is filled anew with the scenery just left, without its loaches, and serves
    // only as the picture that slides out.
    if (prevScenery >= 0 && prevScenery < count) {
        BuildStrips(oldSceneryLayer, sceneryNames[static_cast<std::size_t>(prevScenery)]);
        if (auto* bottom = dynamic_cast<eng::Sprite*>(oldSceneryLayer->getChildByTag(M::kStrips[0].tag)))
            if (bottom->getTexture() != nullptr) bottom->getTexture()->setAliasTexParameters();
    }
    // 4. The new pond and its loaches.
    AddBackGround();
    // 5. The slide.
    sceneryLayer->stopAllActions();
    // A slide that is still running would go on moving its layer after the positions below are
    // set, so both are stopped first.
    oldSceneryLayer->stopAllActions();
    // The new pond starts one screen width to the right and the old one at 0. Both then move left
    // by one screen width in the same 0.2 seconds, so they travel edge to edge.
    sceneryLayer->setPosition(Layout::kScreen.w, 0);
    oldSceneryLayer->setPosition(0, 0);
    oldSceneryLayer->runAction(eng::MoveTo::create(kSlide, eng::Vec2{-static_cast<float>(Layout::kScreen.w), 0}));
    sceneryLayer->runAction(eng::MoveTo::create(kSlide, eng::Vec2{0, 0}));
}

// ---- entering and leaving ----

void GrabLayer::onEnter() {
    // Runs again when a scene pushed over the machine, such as the collection book, is popped. The
    // stage steps and the experience bar in EnterScene are thus brought up to date on each return,
    // not just at the first start.
    eng::Layer::onEnter();
    EnterScene();
}

// At most one stage step per entry. A player at stage 2 without a glove stays there until an entry
// with at least one; ShowGloveGuide then stores 3, and the next entry that finds hole 0 without a
// plan makes it 4. Stage 1 is not moved on here.
void GrabLayer::EnterScene() {
    // 1. The new-player stage moves on while hole 0 has no plan; every change is saved at once.
    if (holePlan[0].kind == -1) {
        PayInfo* luck = Luck();
        switch (luck->GetNewPlayer()) {
            case 0:
                luck->SetNewPlayer(1);
                luck->Save();
                break;
            case 2:
                if (Profile()->GetShoutao() >= 1) ShowGloveGuide();
                break;
            case 3:
                luck->SetNewPlayer(4);
                luck->Save();
                break;
            default: break;
        }
    }
    // 2. The experience bar.
    updateExp();
}

void GrabLayer::menuCallback(eng::Ref*) {
    // A caught play's win screen is on its way: leaving now would lose it.
    if (m_won) return;
    Click();
    // If the zone screen could not be made, the machine stays as the running scene.
    if (eng::Scene* next = beiquScene::scene()) eng::Director::getInstance()->replaceScene(next);
    AudioManager::Getinstance()->StopAllEffects();
}

// Goes through the button's handler, so the block while a win screen is on its way holds for the
// key too. The sender is not used there.
void GrabLayer::keyBackClicked() { menuCallback(nullptr); }

void GrabLayer::keyShortcut(eng::KeypadKey key) {
    // The desktop's shortcuts only press the control, as a finger would: not through a guide's shade.
    auto press = [](eng::MenuItem* item) {
        if (item == nullptr || !item->isEnabled()) return false;
        // Walks up to the root, because a button can itself be visible inside a hidden parent. The
        // coin button is such a case whenever the coin slot's layer is hidden.
        for (eng::Node* n = item; n != nullptr; n = n->getParent())
            if (!n->isVisible()) return false;
        if (UIShadeLayer::StopsFingerAt(eng::Director::getInstance()->getRunningScene(), eng::worldCentre(item)))
            return false;
        item->activate();
        return true;
    };
    if (key == eng::KeypadKey::Enter) {
        press(coinItem);
    } else if (key == eng::KeypadKey::Space) {
        // One press of the key triggers at most one control: the grab button gets its turn only
        // when the pat button could not be pressed.
        if (!press(patItem)) press(grabItem);
    }
}

void GrabLayer::reward(eng::Ref*) {
    Click();
    if (eng::Scene* book = RewardLayer::scene()) eng::Director::getInstance()->pushScene(book);
}

// ---- coins ----

void GrabLayer::throwCoin(eng::Ref*) {
    // 1. Full, or the boss's one coin paid; and no coin between the grab and the slot's re-arming.
    if (!rules::AcceptsCoin(coinCount, bossRound)) return;
    // Between a grab and setThrowCoin the coin count still belongs to the play being settled, so a
    // coin taken now would be counted into it and then wiped by the reset.
    if (m_state == State::Grabbing || m_state == State::Resolving) return;
    // 2. The coin sound, even for a refused coin.
    AudioManager::Getinstance()->PlayeEffect("Toubi.wav", false);
    // 3. The price.
    UserInfo* profile = Profile();
    const int gold = profile->GetMoney();
    const int price = rules::CoinPrice(CoinValue(), bossRound);
    // The exact price is enough: 20 gold pays a price of 20 and leaves 0. With 19 the method ends
    // here, and gold, holes and the scenery timer stay as they were.
    if (gold - price < 0) return;
    // 4. No scenery change while coins are in.
    unschedule(schedule_selector(GrabLayer::changeBackGround));
    // 5. The rescue, judged on the gold before paying.
    if (rules::ArmsRescue(gold, profile->GetLowToTwentyCount(), rescueActive)) {
        // The flag is handed to ArmsRescue above, so that rule knows when a rescue is already on.
        // The count is saved together with it and outlasts this screen.
        rescueActive = true;
        profile->SetLowToTwentyCount(profile->GetLowToTwentyCount() + 1);
        profile->Save();
    }
    // 6. Paid through the one locked update, so the free-gold timer's gold is never overwritten.
    const int left = profile->AddMoneyAndSave(-price);
    // Shown at once with the amount the update returned, instead of waiting for the next refresh.
    if (goldLabel != nullptr) goldLabel->setString(Decimal(left));
    // 7. Low gold.
    if (left < rules::kLowGoldDisplayBelow) StartLowGoldDisplay(true);
    // 8. The spent-gold counter.
    profile->SetUseMoneyCount(profile->GetUseMoneyCount() + price);
    profile->Save();
    // 9. The paid hole's loach jumps out.
    const int hole = coinCount;
    // The coins already in give the index of the hole paid now: the first coin pays hole 0, the
    // fifth hole 4. The count and the state are raised before the jump starts, so code it calls
    // sees this coin as paid.
    coinCount = hole + 1;
    m_state = State::Loaded;
    niQiuJumpUpAnimationWithHoleId(hole);
    // 10. Grab and change hand.
    if (grabItem != nullptr) grabItem->setVisible(true);
    // While the guide is on, GuideCoinStep below hides both buttons again until enough coins are
    // in, so it has to run after these lines.
    if (handItem != nullptr) handItem->setVisible(true);
    // 11. The guide's coin step.
    if (guideActive) GuideCoinStep();
}

// Shows the countdown to the next free gold. AddUI calls it without the blink, a paid coin with
// it. timer undoes both once the gold is back at the limit.
void GrabLayer::StartLowGoldDisplay(bool blink) {
    if (countdownPanel != nullptr) countdownPanel->setVisible(true);
    if (countdownLabel != nullptr) countdownLabel->setVisible(true);
    countdownShown = true;
    if (blink && goldLabel != nullptr) {
        // Stopping the old blink first keeps several coins paid in a row from stacking several
        // blinks on the label. The new one blinks ten times in ten seconds, over and over.
        goldLabel->stopAllActions();
        goldLabel->runAction(eng::RepeatForever::create(eng::Blink::create(10, 10)));
    }
}

void GrabLayer::timer(float) {
    // Does nothing while gold is low. Once there is enough, from whatever source, it ends the
    // low-gold display.
    if (Profile()->GetMoney() < rules::kLowGoldDisplayBelow) return;
    if (goldLabel != nullptr) {
        goldLabel->stopAllActions();
        // A blink can be stopped in its dark half, which would leave the number hidden, so it is
        // shown again explicitly.
        goldLabel->setVisible(true);
    }
    if (countdownShown) {
        if (countdownPanel != nullptr) countdownPanel->setVisible(false);
        if (countdownLabel != nullptr) countdownLabel->setVisible(false);
        countdownShown = false;
    }
}

void GrabLayer::setThrowCoin(float) {
    // Makes the slot ready for the next play. Count and state go back together: throwCoin refuses
    // coins both on a full count and in the grabbing and resolving states, so resetting just one
    // would keep the slot shut.
    coinCount = 0;
    m_state = State::Idle;
    if (coinItem != nullptr) coinItem->setVisible(true);
    if (coinSlotLayer != nullptr) coinSlotLayer->setVisible(true);
}

// ---- hands, gloves, exchange ----

void GrabLayer::changeHand(eng::Ref*) {
    PublicTool* hub = Hub();
    // The hands are taken in the table's order, and NextHand picks from that list by the present
    // hand.
    std::vector<int32_t> hands;
    for (const auto& [position, hand] : hub->handTable) hands.push_back(hand);
    const int32_t next = rules::NextHand(hands.data(), static_cast<int>(hands.size()), handType);
    // Both advantages are cleared before the new hand sets its own, so the last hand's bonus
    // cannot carry over to a hand that has none.
    boxBonus = 0;
    oldManHand = false;
    handType = static_cast<SHOUTYPE>(next);
    if (handType == SHOUTYPE_NVREN) boxBonus = hub->nvrenBoxBonus;
    if (handType == SHOUTYPE_LAOREN) oldManHand = true;
    // Saved right away; init reads this value when the next machine is built.
    Luck()->SetNowManHand(handType);
    Luck()->Save();
    SetGrabPictures();
    if (grabMenu != nullptr) reorderChild(grabMenu, M::kGrabMenuZ);
}

void GrabLayer::SetGrabPictures() {
    if (grabItem == nullptr) return;
    const std::string hand = PublicTool::getHandString(handType);
    SceneSprites::SetNormalPicture(grabItem, hand + "_niqiu_youxi_02_1.png");
    // The pressed picture is replaced only if it was found; otherwise the button keeps the one it
    // has.
    if (eng::Sprite* pressed = Picture(hand + "_niqiu_youxi_02_2.png")) grabItem->setSelectedImage(pressed);
}

void GrabLayer::shoutao(eng::Ref*) {
    Click();
    UserInfo* profile = Profile();
    // The glove guide's shade goes first, so a worn glove can never leave the screen locked behind it.
    auto endGloveGuide = [this] {
        // Finds the shade by tag, so it does nothing when no glove guide is up. The glove's menu
        // goes back to its normal height along with the shade it had been raised above.
        if (eng::Node* shade = getChildByTag(kGloveGuideTag)) {
            shade->removeFromParentAndCleanup(true);
            // The pointer is cleared only if it names this very shade. Otherwise guideShade would
            // point to a removed node, or a different guide's shade would be forgotten.
            if (guideShade == shade) guideShade = nullptr;
            if (gloveMenu != nullptr) reorderChild(gloveMenu, M::kMenuZ);
        }
    };
    // With a glove already worn, or none owned, nothing is spent, but the guide is still closed.
    if (gloveActive || profile->GetShoutao() <= 0) {
        endGloveGuide();
        return;
    }
    Click();
    endGloveGuide();
    // One glove is used up at the moment it is put on, and gloveActive prevents a second press
    // from spending another. The number on the button follows at the next refresh.
    profile->SetShoutao(profile->GetShoutao() - 1);
    gloveActive = true;
    profile->Save();
}

void GrabLayer::duihuan(eng::Ref*) {
    Click();
    UserInfo* profile = Profile();
    // Ten tickets buy one glove per press: 25 tickets become 15 and the gloves go up by one. With
    // 9 or fewer only the click is heard.
    if (profile->GetJiangjuan() < 10) return;
    duihuanOver();
    profile->SetShoutao(profile->GetShoutao() + 1);
    profile->SetJiangjuan(profile->GetJiangjuan() - 10);
    profile->Save();
}

// Changes the glove button's picture at the exchange itself; the next UpdateGodAndText sets it
// again by the number of gloves.
void GrabLayer::duihuanOver() { SceneSprites::SetNormalPicture(gloveItem, "ui_shoutao_01.png"); }

void GrabLayer::UpdateGodAndText(float) {
    // Polls the profile ten times a second and writes the values to the labels. Code that changes
    // gold, level, gloves or tickets therefore needs no display call of its own.
    UserInfo* profile = Profile();
    // Only the seconds within the minute, in two digits: 125 seconds left shows 05, and 60 shows
    // 00.
    if (countdownLabel != nullptr) countdownLabel->setString(Format("%02d", MachineLinks::Countdown() % 60));
    if (goldLabel != nullptr) goldLabel->setString(Decimal(profile->GetMoney()));
    if (levelLabel != nullptr) levelLabel->setString(Decimal(profile->GetLv()));
    if (gloveCountLabel != nullptr) gloveCountLabel->setString(Decimal(profile->GetShoutao()));
    if (ticketCountLabel != nullptr) ticketCountLabel->setString(Decimal(profile->GetJiangjuan()));
    SceneSprites::SetNormalPicture(gloveItem, profile->GetShoutao() > 0 ? "ui_shoutao_04.png" : "ui_shoutao_03.png");
    SceneSprites::SetNormalPicture(exchangeItem, profile->GetJiangjuan() > 9 ? "ui_duihuan.png" : "ui_duihuan_01.png");
    if (profile->GetAndSetIsNewlvShow()) AddHuodeChenghaoUI();
}

// ---- experience and titles ----

void GrabLayer::SetExpPart(float fraction) {
    if (expBar == nullptr) return;
    // Starts from the recorded full rectangle and not from the present one, so cuts do not add up:
    // a part of 0.5 set twice is still half the bar. With a full width of 200, a part of 0.25
    // shows 50.
    eng::Rect rect = expBarFullRect;
    rect.size.width *= fraction;
    // The cut size is also passed as the sprite's own size, so the bar really becomes narrower.
    // The rotation flag is passed on unchanged, since a sheet may hold the picture turned.
    expBar->setTextureRect(rect, expBar->isTextureRectRotated(), rect.size);
}

void GrabLayer::updateExp() {
    UserInfo* profile = Profile();
    // From level 99 on the bar is simply full; below that it shows the profile's fraction for the
    // present level.
    SetExpPart(profile->GetLv() >= 99 ? 1.0f : profile->GetLevExpFromIndex());
}

void GrabLayer::AddHuodeChenghaoUI() {
    namespace B = M::Banner;
    eng::Node* old = getChildByTag(M::kTitleBadgeTag);
    // The old badge supplies the place and scale of the new one. Without it the method ends, and
    // the banner is not shown either.
    if (old == nullptr) return;
    const std::string title = Format(M::Picture::kTitleBadge, Profile()->GetLevNameImgIndex());
    if (eng::Sprite* badge = Picture(title)) {
        // Scale and position are read before the old badge is removed. If the new picture is
        // missing, the old badge stays and the banner still appears.
        badge->setScale(old->getScale());
        badge->setPosition(old->getPosition());
        old->removeFromParentAndCleanup(true);
        addChild(badge, 0, M::kTitleBadgeTag);
    }
    eng::Sprite* banner = Picture("dikuang.png");
    if (banner == nullptr) return;
    auto centred = [](eng::Sprite* s) {
        if (s != nullptr) s->setAnchorPoint(eng::Vec2{0.5f, 0.5f});
        return s;
    };
    centred(banner);
    const Layout::Size bannerSize = SceneSprites::ToSize(banner->getContentSize());
    // Starts at its hidden place, the same one the closing move returns to.
    banner->setPosition(ToVec(B::hidden(bannerSize)));
    addChild(banner, B::kZ, B::kTag);
    if (eng::Sprite* heading = centred(Picture("chenghao01.png"))) {
        const Layout::Size size = SceneSprites::ToSize(heading->getContentSize());
        heading->setPosition(ToVec(B::heading(bannerSize, size)));
        banner->addChild(heading);
        for (Layout::Point at : {B::leftStar(), B::rightStar(size)}) {
            eng::Sprite* star = centred(Picture("xing1.png"));
            if (star == nullptr) continue;
            star->setPosition(ToVec(at));
            heading->addChild(star);
            if (auto* loop = Looping(SceneSprites::Frames([](int n) { return Format("xing%d.png", n); }, 1, 3, 0.2f)))
                star->runAction(loop);
        }
    }
    if (eng::Sprite* frame = centred(Picture("ui_chenghao_button_01.png"))) {
        const Layout::Size size = SceneSprites::ToSize(frame->getContentSize());
        frame->setPosition(ToVec(B::frame(bannerSize, size)));
        banner->addChild(frame);
        if (eng::Sprite* name = centred(Picture(title))) {
            name->setPosition(ToVec(B::title(size)));
            frame->addChild(name);
        }
    }
    // The banner lives about 2.4 seconds: 0.2 to slide in, 2 at rest, 0.2 to slide out. Then it is
    // passed to removeHuodeChenghaoUI, which takes it with its heading, stars and title off the
    // layer.
    banner->runAction(eng::Sequence::create(
        eng::MoveTo::create(0.2f, ToVec(B::shown())), eng::DelayTime::create(2.0f),
        eng::MoveTo::create(0.2f, ToVec(B::hidden(bannerSize))),
        eng::CallFuncN::create(this, callfuncN_selector(GrabLayer::removeHuodeChenghaoUI)), nullptr));
}

void GrabLayer::removeHuodeChenghaoUI(eng::Node* banner) {
    if (banner != nullptr) banner->removeFromParentAndCleanup(true);
}

// ---- guides ----

namespace {
UIShadeLayer* Shade(bool animate, const eng::Rect& target) {
    // Not yet part of the scene: the caller has to add the shade to the layer and to cope with
    // null.
    UIShadeLayer* shade = UIShadeLayer::create(true);
    if (shade == nullptr) return nullptr;
    shade->setIsAnimate(animate);
    shade->SetTargetRect(target);
    return shade;
}
void AddGuidePicture(UIShadeLayer* shade, const char* picture, eng::Vec2 at) {
    if (shade == nullptr) return;
    if (eng::Sprite* guide = Picture(picture)) {
        guide->setPosition(at);
        shade->addChild(guide, kGuidePictureZ, kGuidePictureTag);
    }
}
eng::Rect ItemRect(eng::Node* item) {
    // Position and size as a rectangle with the position as its lower left corner. The position is
    // relative to the item's menu; this fits the layer because the grab and glove menus both sit
    // at 0,0. A missing item gives an empty rectangle.
    if (item == nullptr) return {};
    const eng::Vec2 p = item->getPosition();
    const eng::Size s = item->getContentSize();
    return eng::Rect{p, s};
}
}  // namespace

void GrabLayer::addGuide() {
    // The first guide picture, before any coin. A missing coin button counts as size 0, so the
    // target can still be computed.
    const Layout::Size coin = coinItem ? SceneSprites::ToSize(coinItem->getContentSize()) : Layout::Size{};
    const Layout::Rect r = M::coinGuideTarget(coin);
    guideShade = Shade(true, eng::Rect{{float(r.x), float(r.y)}, {float(r.w), float(r.h)}});
    if (guideShade == nullptr) return;
    addChild(guideShade, kGuideShadeZ);
    AddGuidePicture(guideShade, M::Picture::kCoinGuide, ToVec(M::kCoinGuide));
    // Raised after the shade was added, so that the slot lies over it and its button can be
    // pressed. It stays up there until the fifth coin.
    if (coinSlotLayer != nullptr) reorderChild(coinSlotLayer, kRaisedZ);
}

void GrabLayer::GuideCoinStep() {
    // Runs after each coin of the first play. The previous step's shade goes before a new one is
    // made, so there is never more than one and guideShade always names the present one.
    if (guideShade != nullptr) {
        guideShade->removeFromParentAndCleanup(true);
        guideShade = nullptr;
    }
    // Coins 1 to 4 point at the slot again and keep grab and change hand out of sight, so the
    // player has to go on paying. The fifth coin skips this block, and the guide moves to the grab
    // button.
    if (coinCount <= 4) {
        const Layout::Size coin = coinItem ? SceneSprites::ToSize(coinItem->getContentSize()) : Layout::Size{};
        const Layout::Rect r = M::coinGuideTarget(coin);
        guideShade = Shade(false, eng::Rect{{float(r.x), float(r.y)}, {float(r.w), float(r.h)}});
        if (guideShade != nullptr) {
            addChild(guideShade, kGuideStepZ);
            AddGuidePicture(guideShade, "ui_xinshou_02.png", ToVec(M::kCoinGuide));
        }
        if (grabItem != nullptr) grabItem->setVisible(false);
        if (handItem != nullptr) handItem->setVisible(false);
        return;
    }
    guideShade = Shade(false, ItemRect(grabItem));
    if (guideShade != nullptr) {
        addChild(guideShade, kGuideStepZ);
        AddGuidePicture(guideShade, M::Picture::kGrabGuide, ToVec(M::grabGuide(FrameSize(M::Picture::kGrabGuide))));
    }
    // The raised place changes hands: the slot drops back below the shade, and the grab menu rises
    // above it.
    if (coinSlotLayer != nullptr) reorderChild(coinSlotLayer, M::kCoinSlotZ);
    if (grabMenu != nullptr) reorderChild(grabMenu, kRaisedZ);
    if (grabItem != nullptr) grabItem->setVisible(true);
    if (handItem != nullptr) handItem->setVisible(true);
}

// Undoes the last step: the grab menu returns to its height and the shade goes. With guideActive
// off, later coins no longer call GuideCoinStep.
void GrabLayer::EndGuide() {
    if (grabMenu != nullptr) reorderChild(grabMenu, M::kGrabMenuZ);
    if (guideShade != nullptr) {
        guideShade->removeFromParentAndCleanup(true);
        guideShade = nullptr;
    }
    guideActive = false;
}

// Called from EnterScene at stage 2 with at least one glove. The shade stays until shoutao removes
// it, which happens on a press of the glove button.
void GrabLayer::ShowGloveGuide() {
    // 1. No scenery change until the next judgment.
    unschedule(schedule_selector(GrabLayer::changeBackGround));
    // 2. The shade over everything but the glove button.
    UIShadeLayer* shade = Shade(true, ItemRect(gloveItem));
    // If the shade could not be made, the remaining steps still run: the button is raised and the
    // stage is stored as shown.
    if (shade != nullptr) {
        guideShade = shade;
        const eng::Vec2 button = gloveItem ? gloveItem->getPosition() : eng::Vec2{};
        AddGuidePicture(shade, M::Picture::kGloveGuide,
                        ToVec(M::gloveGuide({button.x, button.y}, FrameSize(M::Picture::kGloveGuide))));
        addChild(shade, kGloveGuideZ, kGloveGuideTag);
    }
    // 3. The glove button above the shade.
    if (gloveMenu != nullptr) reorderChild(gloveMenu, kGloveMenuRaisedZ);
    // 4. Shown once.
    Luck()->SetNewPlayer(3);
    Luck()->Save();
}

// ---- the dump ----

std::string GrabLayer::StateJson() const {
    // Writes an array as JSON numbers with a comma before all but the first, for example [-1,2,0].
    auto ints = [](const int* v, int n) {
        std::string text = "[";
        for (int i = 0; i < n; ++i) text += (i ? "," : "") + std::to_string(v[i]);
        return text + "]";
    };
    // The plans are structs, so their two fields are first split into plain arrays that the helper
    // above can write.
    int planKind[5], planCatch[5];
    for (int i = 0; i < 5; ++i) {
        planKind[i] = holePlan[i].kind;
        planCatch[i] = holePlan[i].catchable ? 1 : 0;
    }
    // An index outside the list is written as an empty scenery name instead of reading past the
    // end.
    const bool validScenery = curScenery >= 0 && curScenery < static_cast<int>(sceneryNames.size());
    std::string json = "{";
    // The text values are fixed names from this code, the state names and the scenery list, so
    // they need no escaping. A free text added here would.
    json += "\"state\":\"" + std::string(StateName(m_state)) + "\"";
    json += ",\"coinCount\":" + std::to_string(coinCount);
    json += ",\"holeSpecies\":" + ints(holeSpecies, 5);
    json += ",\"holeKind\":" + ints(holeKind, 5);
    json += ",\"holeCaught\":" + ints(holeCaught, 5);
    json += ",\"holePlan\":{\"kind\":" + ints(planKind, 5) + ",\"catch\":" + ints(planCatch, 5) + "}";
    json += ",\"cooldown4\":" + std::to_string(cooldown4);
    json += ",\"cooldown5\":" + std::to_string(cooldown5);
    json += ",\"cooldown6\":" + std::to_string(cooldown6);
    json += ",\"missStreak\":" + std::to_string(missStreak);
    json += std::string(",\"rescueActive\":") + (rescueActive ? "true" : "false");
    json += std::string(",\"gloveActive\":") + (gloveActive ? "true" : "false");
    json += std::string(",\"guideActive\":") + (guideActive ? "true" : "false");
    json += std::string(",\"bossRound\":") + (bossRound ? "true" : "false");
    json += ",\"boxHole\":" + std::to_string(boxHole);
    json += ",\"patCount\":" + std::to_string(patCount);
    json += ",\"handType\":" + std::to_string(static_cast<int>(handType));
    json += ",\"scenery\":\"" + (validScenery ? sceneryNames[static_cast<std::size_t>(curScenery)] : std::string()) + "\"";
    json += ",\"zone\":" + std::to_string(Hub()->nowBeiqu);
    json += "}";
    return json;
}
