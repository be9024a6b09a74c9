// Finding the screen a scene shows.
#include "Scene/ScreenState.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

// Tests each child before that child's own children, in child order, and goes no deeper than
// grandchildren, so a screen nested further down is not found and gives null.
ScreenState* ScreenOf(eng::Scene* scene) {
    if (scene == nullptr) return nullptr;
    for (eng::Node* child : scene->getChildren()) {
        if (auto* screen = dynamic_cast<ScreenState*>(child)) return screen;
        for (eng::Node* grandchild : child->getChildren())
            if (auto* screen = dynamic_cast<ScreenState*>(grandchild)) return screen;
    }
    return nullptr;
}

ScreenState* RunningScreen() { return ScreenOf(eng::Director::getInstance()->getRunningScene()); }
