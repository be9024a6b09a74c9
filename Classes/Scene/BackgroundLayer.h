// The pond background of the secondary screens: four stacked strips from the "Chitang_Resource" sheet.
#pragma once

#include "engine/scene/Layer.h"

// The base of the secondary screens, whose own initialisation first runs this one.
class BackgroundLayer : public eng::Layer {
public:
    // Deferred-release, or null.
    static BackgroundLayer* create();
    // Initialises the layer and adds the strips; true.
    bool init() override;

protected:
    BackgroundLayer() = default;
};
