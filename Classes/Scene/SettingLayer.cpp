// The settings screen's build and its switches, each stored at once.
#include "Scene/SettingLayer.h"

#include "Common/AudioManager.h"
#include "Common/HostBridge.h"
#include "Data/PublicTool.h"
#include "Scene/Layout/SettingsLayout.h"
#include "Scene/RadioMenu.h"
#include "Scene/SceneSprites.h"
#include "Scene/SharedLayer.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace St = Layout::Settings;
namespace P = Layout::Settings::Picture;
using SceneSprites::ToSize;
using SceneSprites::ToVec;

namespace {

// These are the names the choices are stored under. Renaming one would make a stored "off" read as
// unset, which counts as on.
constexpr const char* kMusicKey = "music";
constexpr const char* kSoundKey = "sound";
// Handed to SharedLayer::scene as plain ints, so they have to agree with SharedType. That function
// turns any value other than SHARED_TENCENT into SHARED_SINA.
constexpr int kShareSinaType = 0, kShareTencentType = 1;

void Click() { AudioManager::Getinstance()->PlayeEffect("UICheck-1.wav", false); }
eng::UserDefault* Settings() { return eng::UserDefault::getInstance(); }
// The switches are on until the player turns them off (the first start stores true).
bool IsOn(const char* key) { return Settings()->getBoolForKey(key, true); }

// Turns the switch over; its button is highlighted while it is off. The new value.
bool Toggle(const char* key, eng::MenuItem* button) {
    // The stored value decides, not the button's look: with true stored, on becomes false, the
    // button is highlighted, and false is both written and returned.
    const bool on = !IsOn(key);
    // A button is null when its picture was missing; the setting is still turned over.
    if (button != nullptr) {
        if (on) button->unselected();
        else button->selected();
    }
    Settings()->setBoolForKey(key, on);
    return on;
}

const char* Bool(bool b) { return b ? "true" : "false"; }

}  // namespace

eng::Scene* SettingLayer::scene() {
    eng::Scene* scene = eng::Scene::create();
    SettingLayer* layer = create();
    if (scene == nullptr || layer == nullptr) return nullptr;
    scene->addChild(layer);
    return scene;
}

SettingLayer* SettingLayer::create() {
    auto* layer = new SettingLayer();
    // On failure the only reference is dropped here, which destroys the half-built layer.
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool SettingLayer::init() {
    if (!BackgroundLayer::init()) return false;
    // Loaded ahead of AddUI, which finds its pictures only among cached frames.
    PublicTool::sharedPublicTool()->LoadResourceToBatchNode("Settings_Resource");
    AddUI();
    // Needed for keyBackClicked to be called. It is enabled even when AddUI stopped early for want
    // of a panel, so the back key still leaves the screen.
    setKeypadEnabled(true);
    return true;
}

void SettingLayer::AddUI() {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    m_panel = SceneSprites::Picture(P::kPanel);
    if (m_panel == nullptr) return;
    m_panel->setAnchorPoint({0.5f, 0.5f});
    m_panel->setPosition(win.width / 2, win.height / 2);
    addChild(m_panel, St::kPanelZ);
    // The buttons end up inside the panel, so the layout works from the panel's size and not the
    // screen's.
    const Layout::Size panel = ToSize(m_panel->getContentSize());

    // Pairs each button with its control name, so that the loop below can skip missing buttons in
    // one place.
    struct Made {
        eng::MenuItemSprite* item;
        const char* name;
    };
    eng::MenuItemSprite* back = SceneSprites::Button(P::kBack, P::kBackPressed, "", this,
                                                     menu_selector(SettingLayer::menuCallback));
    // The second picture, normally the pressed look, is the "off" picture here. That is why
    // selected() is used to show a switch as off, in Toggle and at the end of this method.
    m_soundItem = SceneSprites::Button(P::kSound, P::kSoundOff, "", this, menu_selector(SettingLayer::sound));
    m_musicItem = SceneSprites::Button(P::kMusic, P::kMusicOff, "", this, menu_selector(SettingLayer::music));
    // The same frame serves as normal and pressed, so a press does not change the button's look.
    eng::MenuItemSprite* sina = SceneSprites::Button(P::kShareSina, P::kShareSina, "", this,
                                                     menu_selector(SettingLayer::shareSina));
    eng::MenuItemSprite* tencent = SceneSprites::Button(P::kShareTencent, P::kShareTencent, "", this,
                                                        menu_selector(SettingLayer::shareTen));
    // A missing button counts as (0, 0), which lets the positions that depend on its size still be
    // computed.
    auto size = [](eng::Node* n) { return n ? ToSize(n->getContentSize()) : Layout::Size{}; };
    if (back) back->setPosition(ToVec(St::back(panel, size(back), getAdBarHeight())));
    if (m_soundItem) m_soundItem->setPosition(ToVec(St::sound(panel, size(m_soundItem))));
    // Music is laid out from the sound button's size as well as its own, so a new sound picture
    // can move it. The Tencent button depends on the Sina button's size in the same way.
    if (m_musicItem) m_musicItem->setPosition(ToVec(St::music(panel, size(m_soundItem), size(m_musicItem))));
    if (sina) sina->setPosition(ToVec(St::shareSina(size(sina))));
    if (tencent) tencent->setPosition(ToVec(St::shareTencent(size(sina))));

    m_modes = ControlMode::AddModes(m_panel, panel, St::kSettingsModes, this, menu_selector(SettingLayer::pat),
                                    menu_selector(SettingLayer::shake));

    eng::Menu* menu = eng::Menu::create();
    if (menu == nullptr) return;
    menu->setAnchorPoint({0, 0});
    // With the menu at the panel's origin, the item positions computed above are panel
    // coordinates.
    menu->setPosition(0, 0);
    for (const Made& m : {Made{back, "back"}, Made{m_soundItem, "sound"}, Made{m_musicItem, "music"},
                          Made{sina, "sina"}, Made{tencent, "tencent"}}) {
        if (m.item == nullptr) continue;
        m.item->setControlName(m.name);
        menu->addChild(m.item);
    }
    m_panel->addChild(menu);
    // A highlighted switch is off.
    if (m_soundItem && !IsOn(kSoundKey)) m_soundItem->selected();
    if (m_musicItem && !IsOn(kMusicKey)) m_musicItem->selected();
}

void SettingLayer::menuCallback(eng::Ref*) {
    Click();
    eng::Director::getInstance()->popScene();
}

// Null is fine as the sender because menuCallback ignores it.
void SettingLayer::keyBackClicked() { menuCallback(nullptr); }

void SettingLayer::sound(eng::Ref*) {
    // The click still sounds as the effects were.
    Click();
    // Toggle writes the setting and returns the new value, which goes straight to the audio
    // manager, so the stored switch and the effects change together.
    AudioManager::Getinstance()->SetEffect(Toggle(kSoundKey, m_soundItem));
}

void SettingLayer::music(eng::Ref*) {
    Click();
    AudioManager::Getinstance()->SetMusic(Toggle(kMusicKey, m_musicItem));
}

void SettingLayer::pat(eng::Ref*) {
    Click();
    // Only stores the mode; this handler does not touch the highlight of the radio items.
    ControlMode::Store(ControlMode::kPat);
}

void SettingLayer::shake(eng::Ref*) {
    Click();
    ControlMode::Store(ControlMode::kShake);
}

void SettingLayer::shareSina(eng::Ref*) {
    // Pushed, not replaced, so that the share screen's popScene comes back here. When the share
    // screen cannot be built, the settings simply stay up.
    if (eng::Scene* share = SharedLayer::scene(kShareSinaType)) eng::Director::getInstance()->pushScene(share);
}

void SettingLayer::shareTen(eng::Ref*) {
    if (eng::Scene* share = SharedLayer::scene(kShareTencentType)) eng::Director::getInstance()->pushScene(share);
}

std::string SettingLayer::StateJson() const {
    // Reads the button's highlight and not the setting, so the dump can be used to compare them:
    // music on should go with musicHighlighted false. A missing button reports false.
    auto lit = [](const eng::MenuItem* item) { return item != nullptr && item->isSelected(); };
    return std::string("{\"music\":") + Bool(IsOn(kMusicKey)) + ",\"sound\":" + Bool(IsOn(kSoundKey)) +
           ",\"OperationType\":" + std::to_string(ControlMode::Stored()) + ",\"musicHighlighted\":" +
           Bool(lit(m_musicItem)) + ",\"soundHighlighted\":" + Bool(lit(m_soundItem)) + ",\"mode\":\"" +
           ControlMode::ChoiceName(m_modes) + "\"}";
}
