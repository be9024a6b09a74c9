// A fixture for the scene tests: a fresh director running an empty scene, stepped by hand, and buttons to put on it.
#pragma once

#include <string>

#include "engine/scene/Scene.h"
#include "engine/ui/MenuItem.h"
#include "support/FrameTest.h"

namespace test {

class SceneTest : public FrameTest {
protected:
    // Resets the director onto a window of the given pixels over a 320 × 480 point design, and runs an
    // empty scene for one frame.
    void startScene(float frameWidth, float frameHeight) {
        resetDirector(frameWidth, frameHeight);
        scene = runScene();
    }
    static void frame(float dt) { frames(1, dt); }

    // A 60 × 40 point button centred at the point, whose images are plain nodes; activated, it adds its
    // letter to the log.
    static eng::MenuItemSprite* button(eng::Vec2 at, char letter, std::string& log) {
        eng::MenuItemSprite* item = eng::MenuItemSprite::create(image(), image(), image(),
                                                                [&log, letter](eng::Ref*) { log += letter; });
        item->setPosition(at);
        return item;
    }

    eng::Scene* scene = nullptr;

private:
    static eng::Node* image() {
        eng::Node* n = eng::Node::create();
        n->setContentSize({60, 40});
        return n;
    }
};

}  // namespace test
