// The settings screen over the pond: music and sound switches, the control mode and the two
// share buttons.
#pragma once

#include <string>

#include "Scene/BackgroundLayer.h"
#include "Scene/ControlMode.h"
#include "Scene/ScreenState.h"

namespace eng {
class MenuItemSprite;
class Ref;
class Scene;
class Sprite;
}  // namespace eng

// Pushed over the title screen; pops back to it. Every switch is stored in the settings store at
// once. A highlighted music or sound button means "off". Main thread only.
class SettingLayer : public BackgroundLayer, public ScreenState {
public:
    // A new scene (deferred release) holding the screen; null when it could not be built.
    static eng::Scene* scene();
    // Deferred-release; null when the base layer fails.
    static SettingLayer* create();
    bool init() override;

    void menuCallback(eng::Ref* sender);  // back
    void sound(eng::Ref* sender);
    void music(eng::Ref* sender);
    void pat(eng::Ref* sender);
    void shake(eng::Ref* sender);
    void shareSina(eng::Ref* sender);
    void shareTen(eng::Ref* sender);

    void keyBackClicked() override;

    const char* ScreenName() const override { return "settings"; }
    std::string StateJson() const override;

protected:
    SettingLayer() = default;

private:
    void AddUI();

    eng::Sprite* m_panel = nullptr;
    ControlMode::Pair m_modes;  // the pat and shake items, in their radio group
    eng::MenuItemSprite* m_musicItem = nullptr;
    eng::MenuItemSprite* m_soundItem = nullptr;
};
