// The zone selection: four zone buttons over the pond picture, each with its coin value, the
// player's gold along the top and the way back to the title screen.
#pragma once

#include <string>

#include "Scene/ScreenState.h"
#include "engine/scene/Layer.h"

namespace eng {
class LabelAtlas;
class Ref;
class Scene;
}  // namespace eng

// Entered by replacing the running scene; leaves the same way, to the machine or the title screen.
// Main thread only.
class beiquScene : public eng::Layer, public ScreenState {
public:
    // A new scene (deferred release) holding the screen; null when it could not be built.
    static eng::Scene* scene();
    // The screen, built; deferred-release; null when the base layer fails.
    static beiquScene* create();
    bool init() override;

    // Builds every element, in drawing order.
    void AddUI();
    // A zone button was pressed: store its zone as the current one and open the machine.
    void MenuCallBack(eng::Ref* item);
    // Back to the title screen.
    void MenuReturnBack(eng::Ref* item);

    void keyBackClicked() override;
    // Shows the gold held now: it may have changed while the screen was away.
    void onEnter() override;

    const char* ScreenName() const override { return "zones"; }
    std::string StateJson() const override;

protected:
    beiquScene() = default;

private:
    eng::LabelAtlas* m_goldLabel = nullptr;  // a child of the gold plate
};
