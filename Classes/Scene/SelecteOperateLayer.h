// The control-mode chooser of the first start: pat or shake, then straight to the machine.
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

// Shown instead of the zone selection before the first play; never returns to the title screen,
// it replaces itself with the machine. Main thread only.
class SelecteOperateLayer : public BackgroundLayer, public ScreenState {
public:
    // A new scene (deferred release) holding the chooser; null when it could not be built.
    static eng::Scene* scene();
    // Deferred-release; null when the base layer fails.
    static SelecteOperateLayer* create();
    bool init() override;
    // Releases the settings sheet.
    ~SelecteOperateLayer() override;

    void pat(eng::Ref* sender);
    void shake(eng::Ref* sender);

    const char* ScreenName() const override { return "modes"; }
    std::string StateJson() const override;

protected:
    SelecteOperateLayer() = default;

private:
    void AddUI();
    // Stores the mode and opens the machine.
    void Choose(int mode);

    eng::Sprite* m_panel = nullptr;
    ControlMode::Pair m_modes;  // the pat and shake items, in their radio group
};
