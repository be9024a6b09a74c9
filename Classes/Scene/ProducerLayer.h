// The credits screen: one full picture and a back button.
#pragma once

#include "Scene/BackgroundLayer.h"
#include "Scene/ScreenState.h"

namespace eng {
class Scene;
}

// Pushed over the title screen; pops itself. Main thread only.
class ProducerLayer : public BackgroundLayer, public ScreenState {
public:
    // A new scene (deferred release) holding a new screen; null when it could not be made.
    static eng::Scene* scene();
    // Deferred-release, or null.
    static ProducerLayer* create();
    // Loads the credits' sheet and puts the picture with its back button over the pond.
    bool init() override;

    // Back: the click and the pop.
    void menuCallback(eng::Ref* sender);
    void keyBackClicked() override;

    const char* ScreenName() const override { return "credits"; }

private:
    ProducerLayer() = default;

    bool closing = false;  // popped already: a second press in the same frame would pop the title
};
