// The zone button's pictures and plate, and its own drawing of the pressed state.
#include "Scene/beiquSprite.h"

#include <string>

#include "Common/GBK2UTF8.h"
#include "Data/PublicTool.h"
#include "Scene/Layout/ZoneLayout.h"
#include "Scene/SceneSprites.h"
#include "engine/render/Sprite.h"
#include "engine/text/LabelTTF.h"

namespace Z = Layout::Zones;
using SceneSprites::Picture;
using SceneSprites::ToVec;

namespace {

constexpr const char* kPlateFont = "Arial";
constexpr float kPlateFontSize = 14;
constexpr eng::Color3B kWhite{255, 255, 255};
constexpr eng::Color3B kCoinColour{255, 165, 48};
constexpr int kNormalZ = 1, kSelectedZ = 0, kPlateZ = 0;

}  // namespace

beiquSprite* beiquSprite::create(const char* icon, const char* highlight, eng::Ref* target,
                                 eng::SEL_MenuHandler selector, int zone) {
    auto* item = new beiquSprite();
    if (!item->initWithZone(icon, highlight, target, selector, zone)) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool beiquSprite::initWithZone(const char* icon, const char* highlight, eng::Ref* target,
                               eng::SEL_MenuHandler selector, int zone) {
    eng::Sprite* glow = Picture(highlight ? highlight : "");
    eng::Sprite* iconPicture = Picture(icon ? icon : "");
    if (glow == nullptr || iconPicture == nullptr) return false;
    const Layout::Size glowSize = SceneSprites::ToSize(glow->getContentSize());

    // The normal image is an empty box a little lower than the highlight, the icon centred in it.
    eng::Sprite* normal = eng::Sprite::create();
    if (normal == nullptr) return false;
    const Layout::Size box = Z::buttonSize(glowSize);
    normal->setContentSize({static_cast<float>(box.w), static_cast<float>(box.h)});
    iconPicture->setAnchorPoint({0.5f, 0.5f});
    iconPicture->setPosition(ToVec(Z::iconOnButton(glowSize)));
    normal->addChild(iconPicture);

    m_zone = zone;
    if (!initWithNormalSprite(normal, glow, nullptr, target, selector, nullptr)) return false;
    // The engine's image button puts its images at the corner, side by side in drawing order: the
    // icon goes in front, the highlight centred on the icon behind it.
    reorderChild(normal, kNormalZ);
    reorderChild(glow, kSelectedZ);
    glow->setAnchorPoint({0.5f, 0.5f});
    glow->setPosition(ToVec(Z::iconOnButton(glowSize)));
    AddPlate(glowSize.w);
    ShowImages();
    return true;
}

void beiquSprite::AddPlate(double highlightWidth) {
    eng::Sprite* plate = Picture(Z::kPlate);
    if (plate == nullptr) return;
    const Layout::Size plateSize = SceneSprites::ToSize(plate->getContentSize());
    plate->setPosition(ToVec(Z::plateOnButton({highlightWidth, 0}, plateSize)));
    addChild(plate, kPlateZ);

    m_coinValue = PublicTool::sharedPublicTool()->getBeiquData(BEIQU_KEY_COIN, m_zone);
    const std::string texts[] = {GBK2UTF8("支持"), std::to_string(m_coinValue), GBK2UTF8(" 倍投币")};
    const eng::Color3B colours[] = {kWhite, kCoinColour, kWhite};
    float x = static_cast<float>(Z::kPlateText.x);
    for (int i = 0; i < 3; ++i) {
        eng::LabelTTF* label = eng::LabelTTF::create(texts[i], kPlateFont, kPlateFontSize);
        if (label == nullptr) continue;
        label->setAnchorPoint({0, 0});
        label->setPosition(x, static_cast<float>(Z::kPlateText.y));
        label->setColor(colours[i]);
        plate->addChild(label);
        x += label->getContentSize().width;
    }
}

void beiquSprite::selected() {
    eng::MenuItem::selected();
    ShowImages();
}

void beiquSprite::unselected() {
    eng::MenuItem::unselected();
    ShowImages();
}

void beiquSprite::setEnabled(bool enabled) {
    eng::MenuItem::setEnabled(enabled);
    ShowImages();
}

void beiquSprite::ShowImages() {
    eng::Node* normal = getNormalImage();
    eng::Node* glow = getSelectedImage();
    eng::Node* disabled = getDisabledImage();
    const bool off = !isEnabled() && disabled != nullptr;
    if (normal) normal->setVisible(!off);
    if (disabled) disabled->setVisible(off);
    // The highlight only lights up behind the icon, which stays in front.
    if (glow) glow->setVisible(!off && isSelected());
}
