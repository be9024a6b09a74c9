// The control mode's key in the settings store and the radio pair that chooses it.
#include "Scene/ControlMode.h"

#include "Scene/RadioMenu.h"
#include "Scene/SceneSprites.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/MenuItem.h"

namespace ControlMode {

namespace P = Layout::Settings::Picture;

// The number comes back unchecked, so a caller can meet values other than the three modes;
// AddModes treats those as no choice.
int Stored() { return eng::UserDefault::getInstance()->getIntegerForKey(kKey, kNone); }

void Store(int mode) {
    // An absent key reads as kNone, so storing kNone into a fresh store writes nothing.
    if (Stored() != mode) eng::UserDefault::getInstance()->setIntegerForKey(kKey, mode);
}

Pair AddModes(eng::Node* panel, Layout::Size panelSize, Layout::Settings::Modes row, eng::Ref* target,
              eng::SEL_MenuHandler onPat, eng::SEL_MenuHandler onShake) {
    Pair pair;
    eng::MenuItemSprite* pat = SceneSprites::Button(P::kPat, P::kPatChosen, "", target, onPat);
    eng::MenuItemSprite* shake = SceneSprites::Button(P::kShake, P::kShakeChosen, "", target, onShake);
    // Tested before anything joins the panel, so a failure leaves the panel unchanged and
    // ChoiceName answers "" for the empty pair.
    if (panel == nullptr || pat == nullptr || shake == nullptr) return pair;
    const Layout::Size patSize = SceneSprites::ToSize(pat->getContentSize());
    const Layout::Size shakeSize = SceneSprites::ToSize(shake->getContentSize());
    pat->setPosition(SceneSprites::ToVec(Layout::Settings::pat(panelSize, patSize, row)));
    // The pat size goes in as well, because shake's place depends on both buttons.
    shake->setPosition(SceneSprites::ToVec(Layout::Settings::shake(panelSize, patSize, shakeSize, row)));
    pat->setControlName("pat");
    shake->setControlName("shake");
    RadioMenu* menu = RadioMenu::create(pat, shake, nullptr);
    if (menu == nullptr) return pair;
    menu->setAnchorPoint({0, 0});
    menu->setPosition(0, 0);
    panel->addChild(menu);
    const int stored = Stored();
    // A stored value that is neither kPat nor kShake leaves both buttons unchosen.
    eng::MenuItemSprite* chosen = stored == kPat ? pat : stored == kShake ? shake : nullptr;
    if (chosen != nullptr) {
        // Two steps: the group's choice, which ChoiceName reads back, and the highlight on the
        // button itself.
        menu->setSelectedItem_(chosen);
        chosen->selected();
    }
    return {menu, pat, shake};
}

const char* ChoiceName(const Pair& pair) {
    if (pair.menu == nullptr) return "";
    eng::MenuItem* chosen = pair.menu->getSelectedItem_();
    // Whatever is chosen and is not pat counts as shake, which holds only while the group has
    // these two buttons.
    return chosen == nullptr ? "" : chosen == pair.pat ? "pat" : "shake";
}

}  // namespace ControlMode
