// The zone selection's build, its gold display and the moves to the machine and the title screen.
#include "Scene/beiquScene.h"

#include <cstddef>
#include <string>

#include "Common/AudioManager.h"
#include "Common/HostBridge.h"
#include "Data/PublicTool.h"
#include "Data/UserInfo.h"
#include "Scene/BeginLayer.h"
#include "Scene/GrabLayer.h"
#include "Scene/Layout/ZoneLayout.h"
#include "Scene/SceneSprites.h"
#include "Scene/beiquSprite.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelAtlas.h"
#include "engine/ui/Menu.h"

namespace Z = Layout::Zones;
using SceneSprites::Picture;
using SceneSprites::ToSize;
using SceneSprites::ToVec;

namespace {

// Lets the player pick a zone, stores its number in the shared hub and replaces the scene with the
// machine. The sheets are loaded before the controls are built, because the pictures come from
// them. The return button and the back key share one handler that goes to the title screen. The
// gold is read from the player's data when the label is made and again each time the screen is
// entered, and the state report reads its values back from the live nodes.
constexpr int kReturnMenuZ = 1;
constexpr eng::Color3B kGoldTint{97, 27, 45};
constexpr const char* kZoneNames[] = {"zone0", "zone1", "zone2", "zone3"};

void Click() { AudioManager::Getinstance()->PlayeEffect("UICheck-1.wav", false); }

Layout::Size ScreenSize() { return ToSize(eng::Director::getInstance()->getWinSize()); }

// With anchor and position at zero, the items' positions inside the menu are plain screen
// coordinates.
eng::Menu* CornerMenu() {
    eng::Menu* menu = eng::Menu::create();
    if (menu == nullptr) return nullptr;
    menu->setAnchorPoint({0, 0});
    menu->setPosition(0, 0);
    return menu;
}

}  // namespace

eng::Scene* beiquScene::scene() {
    eng::Scene* scene = eng::Scene::create();
    beiquScene* layer = create();
    // Either one may be missing, so both are tested before they are joined.
    if (scene == nullptr || layer == nullptr) return nullptr;
    scene->addChild(layer);
    return scene;
}

beiquScene* beiquScene::create() {
    auto* layer = new beiquScene();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool beiquScene::init() {
    if (!eng::Layer::init()) return false;
    PublicTool* hub = PublicTool::sharedPublicTool();
    hub->LoadResourceToBatchNode("Beiqu_Resource");
    hub->LoadResourceToBatchNode("Grab_Resource");
    setKeypadEnabled(true);
    AddUI();
    AudioManager::Getinstance()->PlayeMusic("JIngjiBack.mp3", true);
    return true;
}

void beiquScene::AddUI() {
    const Layout::Size screen = ScreenSize();
    const double adBar = getAdBarHeight();

    // 1. The background.
    if (eng::Sprite* background = Picture(Z::kBackground)) {
        background->setAnchorPoint({0.5f, 0.5f});
        background->setPosition(static_cast<float>(screen.w / 2), static_cast<float>(screen.h / 2));
        addChild(background);
    }

    // 2. The return button in the top-left corner.
    Layout::Point returnAt{Z::kReturnX, screen.h};
    // The gold plate is placed from the return button's position and size. If that button cannot
    // be made, the size stays zero and the position stays at the top edge, so the plate still has
    // a row to follow.
    Layout::Size returnSize{};
    if (eng::MenuItemSprite* back = SceneSprites::Button(Z::kReturn, Z::kReturnPressed, "", this,
                                                        menu_selector(beiquScene::MenuReturnBack))) {
        // The size is needed first, since the button's position is worked out from it.
        returnSize = ToSize(back->getContentSize());
        returnAt = Z::returnButton(returnSize, adBar, screen);
        back->setPosition(ToVec(returnAt));
        back->setControlName("back");
        if (eng::Menu* menu = CornerMenu()) {
            menu->addChild(back);
            addChild(menu, kReturnMenuZ);
        }
    }

    // 3. and 4. The gold plate at the top right, on the return button's row, with the gold in it.
    if (eng::Sprite* plate = Picture(Z::kGoldPlate)) {
        const Layout::Size plateSize = ToSize(plate->getContentSize());
        plate->setPosition(ToVec(Z::goldPlate(plateSize, returnAt, returnSize, screen)));
        addChild(plate);
        // The digits come from an image strip whose first cell is '0', so '7' is drawn from the
        // eighth cell.
        m_goldLabel = eng::LabelAtlas::create(std::to_string(UserInfo::GetUserInfo()->GetMoney()), Z::kGoldDigits,
                                              static_cast<float>(Z::kGoldDigit.w),
                                              static_cast<float>(Z::kGoldDigit.h), '0');
        if (m_goldLabel != nullptr) {
            m_goldLabel->setAnchorPoint({0, 0});
            m_goldLabel->setPosition(ToVec(Z::goldNumber(plateSize)));
            m_goldLabel->setColor(kGoldTint);
            // A child of the plate, so its position is relative to the plate and it moves along
            // with it.
            plate->addChild(m_goldLabel);
        }
    }

    // 5. The four zone buttons, in zone order: the menu's drawing order is the zone.
    eng::Menu* zones = CornerMenu();
    if (zones == nullptr) return;
    for (std::size_t zone = 0; zone < Z::kZones.size(); ++zone) {
        beiquSprite* button = beiquSprite::create(Z::kZones[zone].icon, Z::kHighlight, this,
                                                  menu_selector(beiquScene::MenuCallBack), static_cast<int>(zone));
        // A button that could not be made is left out without shifting the others: if zone 2
        // fails, the rest still carry 0, 1 and 3.
        if (button == nullptr) continue;
        button->setPosition(ToVec(Z::centre(Z::kZones[zone], adBar, screen)));
        button->setControlName(kZoneNames[zone]);
        zones->addChild(button);
    }
    addChild(zones);
}

void beiquScene::onEnter() {
    eng::Layer::onEnter();
    // The gold may have changed between building the screen and entering it; the label is null
    // when the plate or the digits could not be made.
    if (m_goldLabel != nullptr) m_goldLabel->setString(std::to_string(UserInfo::GetUserInfo()->GetMoney()));
}

void beiquScene::MenuCallBack(eng::Ref* item) {
    Click();
    // The zone the pressed button was made for, whatever its place among the menu's items.
    auto* button = dynamic_cast<beiquSprite*>(item);
    if (button == nullptr) return;
    // Set before the machine scene is made, so whatever runs while it is being built already sees
    // the new zone.
    PublicTool::sharedPublicTool()->nowBeiqu = button->GetZone();
    // If the machine cannot be made, this screen stays, but the chosen zone remains stored.
    if (eng::Scene* machine = GrabLayer::scene()) eng::Director::getInstance()->replaceScene(machine);
    // Runs whether or not the scene was replaced, and cuts off the click started above along with
    // the other effects.
    AudioManager::Getinstance()->StopAllEffects();
}

void beiquScene::MenuReturnBack(eng::Ref*) {
    Click();
    if (eng::Scene* title = BeginLayer::scene()) eng::Director::getInstance()->replaceScene(title);
    AudioManager::Getinstance()->StopAllEffects();
}

// The handler ignores its argument, so null will do.
void beiquScene::keyBackClicked() { MenuReturnBack(nullptr); }

std::string beiquScene::StateJson() const {
    std::string coins = "[";
    for (eng::Node* child : getChildren())
        if (auto* menu = dynamic_cast<eng::Menu*>(child))
            for (eng::Node* item : menu->getChildren())
                if (auto* button = dynamic_cast<beiquSprite*>(item))
                    coins += (coins.size() > 1 ? "," : "") + std::to_string(button->GetCoinValue());
    coins += "]";
    const std::string gold = m_goldLabel != nullptr ? m_goldLabel->getString() : std::string("0");
    // The label's text is written without quotes, as a number, so an empty text has to become 0
    // for the JSON to stay valid.
    return "{\"gold\":" + (gold.empty() ? std::string("0") : gold) + ",\"coinValues\":" + coins + "}";
}
