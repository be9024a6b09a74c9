// The scene: a full-screen root node.
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace eng {

// Creates a root node, deleting it when init() fails and otherwise returning it autoreleased, with
// its size read from the Director during init().
Scene* Scene::create() {
    auto* s = new Scene;
    if (!s->init()) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

bool Scene::init() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace eng
