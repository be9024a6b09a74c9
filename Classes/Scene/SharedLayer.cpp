// The share screen: its layout per target, the send through the host and the close on the host's report.
#include "Scene/SharedLayer.h"

#include <cstdio>
#include <string>

#include "Common/ConfigDefaults.h"
#include "Common/GBK2UTF8.h"
#include "Common/HostBridge.h"
#include "Common/JsonText.h"
#include "Data/PublicTool.h"
#include "Scene/Layout/ShareLayout.h"
#include "Scene/SceneSprites.h"
#include "Scene/SpriteManager.h"
#include "engine/platform/Config.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace S = Layout::Share;
using SceneSprites::ToSize;
using SceneSprites::ToVec;

// Shared by all instances and kept after a screen is gone. scene() must set it before create(),
// because init() lays out from it and send() and StateJson() read it again later. Calling create()
// directly reuses the last target.
SharedType SharedLayer::mType = SHARED_SINA;

namespace {

// Indexed by SharedType, so the order must follow the enum: 0 Sina, 1 Tencent.
constexpr const char* kTitles[] = {"分享到新浪微博", "分享到腾讯微博"};
constexpr const char* kInvitation = "我正在玩《Mirefin》，这是一款很有意思的小游戏，现在我已经停不下手了!";
constexpr const char* kFont = "Arial";
constexpr float kFontSize = 16;
constexpr eng::Color3B kTitleColour{95, 94, 94};

Layout::Size ScreenSize() { return ToSize(eng::Director::getInstance()->getWinSize()); }


}  // namespace

eng::Scene* SharedLayer::scene(int type) {
    // Any other number becomes Sina: 1 stays Tencent, while 7 or -1 gives 0. That keeps mType a
    // valid index into the two-entry tables.
    mType = type == SHARED_TENCENT ? SHARED_TENCENT : SHARED_SINA;
    SharedLayer* layer = create();
    if (layer == nullptr) return nullptr;
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(layer);
    return scene;
}

SharedLayer* SharedLayer::create() {
    auto* layer = new SharedLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool SharedLayer::init() {
    // A report left over from a share made while no share screen was shown.
    setShareDone(false);
    // The text box's background is in the pond's sheet: the launch loads it, but this screen does not
    // count on that (nor do the pond strips under it).
    PublicTool::sharedPublicTool()->LoadResourceToBatchNode(S::kTextBackSheet);
    if (!BackgroundLayer::init()) return false;
    addControtWithType(mType);
    // addControtWithType returns nothing, so a null box is how its failure shows. A missing frame,
    // title or button is tolerated, but without the box there is no text to send.
    if (editBox == nullptr) return false;
    setKeypadEnabled(true);
    scheduleUpdate();
    return true;
}

SharedLayer::~SharedLayer() {
    setShareDone(false);
    eng::TextureCache::getInstance()->removeUnusedTextures();
}

std::string SharedLayer::DefaultMessage() {
    const std::string key(ConfigDefaults::kShareLink);
    const std::string fallback(ConfigDefaults::defaultFor(ConfigDefaults::kShareLink));
    const std::string link = eng::Config::getInstance()->getString(key, fallback);
    // The built-in link is a loopback placeholder: no friend could open it, so a text without a link
    // of the operator's own carries the invitation alone.
    return (link == fallback ? std::string() : link) + GBK2UTF8(kInvitation);
}

void SharedLayer::addControtWithType(SharedType type) {
    // Narrowed again because this method is public and can be called without scene(); target
    // indexes both kTitles and kTargets.
    const int target = type == SHARED_TENCENT ? SHARED_TENCENT : SHARED_SINA;
    const Layout::Size screen = ScreenSize();
    const double adBar = getAdBarHeight();
    SpriteManager* sprites = Singleton<SpriteManager>::getInstance();

    if (eng::Sprite* frame = sprites->getSpriteByCache(S::Picture::kFrame)) {
        frame->setAnchorPoint({0.5f, 0.5f});
        frame->setPosition(ToVec(S::frame(adBar, screen)));
        addChild(frame);
    }

    if (eng::LabelTTF* title = eng::LabelTTF::create(GBK2UTF8(kTitles[target]), kFont, kFontSize)) {
        title->setColor(kTitleColour);
        title->setAnchorPoint({0.5f, 0.5f});
        title->setPosition(ToVec(S::title(ToSize(title->getContentSize()), adBar, screen)));
        addChild(title);
    }

    const S::Picture::Target& pictures = S::Picture::kTargets[target];
    eng::MenuItemSprite* cancelItem = sprites->createMenuItemWithSpriteName(
        pictures.cancel, S::Picture::kCancelPressed, this, menu_selector(SharedLayer::cancel));
    eng::MenuItemSprite* sendItem = sprites->createMenuItemWithSpriteName(
        pictures.send, S::Picture::kSendPressed, this, menu_selector(SharedLayer::send));
    std::vector<eng::MenuItem*> items;
    // The send button is placed relative to this size. If the cancel item could not be made, 0 x 0
    // stands in and send is still laid out.
    const Layout::Size cancelSize = cancelItem ? ToSize(cancelItem->getContentSize()) : Layout::Size{};
    if (cancelItem != nullptr) {
        cancelItem->setAnchorPoint({0, 0});
        cancelItem->setPosition(ToVec(S::cancel(cancelSize, adBar, screen)));
        cancelItem->setControlName("cancel");
        items.push_back(cancelItem);
    }
    if (sendItem != nullptr) {
        sendItem->setAnchorPoint({0, 0});
        sendItem->setPosition(ToVec(S::send(ToSize(sendItem->getContentSize()), cancelSize, adBar, screen)));
        sendItem->setControlName("send");
        items.push_back(sendItem);
    }
    eng::Menu* menu = eng::Menu::createWithArray(items);
    menu->setAnchorPoint({0, 0});
    // With the menu at the origin, the item positions computed above are layer coordinates.
    menu->setPosition(0, 0);
    addChild(menu, S::kControlsZ);

    const Layout::Rect insets = S::kTextCapInsets;
    eng::Scale9Sprite* back = eng::Scale9Sprite::createWithSpriteFrameName(
        S::Picture::kTextBack, eng::Rect(static_cast<float>(insets.x), static_cast<float>(insets.y),
                                         static_cast<float>(insets.w), static_cast<float>(insets.h)));
    const eng::Size boxSize(static_cast<float>(S::kTextBox.w), static_cast<float>(S::kTextBox.h));
    editBox = eng::EditBox::create(boxSize, back);
    // Leaves editBox null, which init() checks after the call.
    if (editBox == nullptr) return;
    editBox->setAnchorPoint({0.5f, 0.5f});
    editBox->setPosition(ToVec(S::textBox(adBar, screen)));
    editBox->setFont(kFont, kFontSize);
    editBox->setFontColor(eng::Color3B::BLACK);
    editBox->setText(DefaultMessage());
    editBox->setControlName("text");
    addChild(editBox, S::kControlsZ);
}

void SharedLayer::cancel(eng::Ref*) { Close(); }

void SharedLayer::send(eng::Ref*) {
    // Once Close() has run, a further press in the same frame must not start a share. A send does
    // not set closing, so the player can press again while no report has come.
    if (closing || editBox == nullptr) return;
    shareWeiboByType(mType, editBox->getText().c_str());
}

void SharedLayer::keyBackClicked() { cancel(nullptr); }

void SharedLayer::update(float) {
    if (!isShareDone()) return;
    // The report is consumed before closing, so one report closes one screen.
    setShareDone(false);
    Close();
}

void SharedLayer::Close() {
    // If Cancel and a report fall in one frame, the first call pops this screen and the second
    // stops here; otherwise it would pop the settings screen below as well.
    if (closing) return;
    closing = true;
    unscheduleUpdate();
    eng::Director::getInstance()->popScene();
}

// The player's text goes through JsonString, which also supplies its quotes. With Tencent and the
// text hi, the result is {"type":1,"text":"hi","closing":false}; a null box gives an empty text.
std::string SharedLayer::StateJson() const {
    return "{\"type\":" + std::to_string(static_cast<int>(mType)) +
           ",\"text\":" + JsonString(editBox ? editBox->getText() : std::string()) +
           ",\"closing\":" + (closing ? "true" : "false") + "}";
}
