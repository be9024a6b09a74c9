// Pressing a control the running screen named, as the script command `press` does: exactly one
// shown control of the name, tapped at its centre through the touch dispatch.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Scene/ScreenState.h"
#include "engine/scene/ControlLookup.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace test {

// The one shown control of that name on the running scene; null (a test failure) otherwise.
inline eng::Node* control(const std::string& name) {
    const eng::ControlMatches found = eng::findControls(eng::Director::getInstance()->getRunningScene(), name);
    EXPECT_EQ(found.shown.size(), 1u) << "shown controls named " << name;
    return found.shown.size() == 1 ? found.shown.front() : nullptr;
}

// Touch down and up at the control's centre, then one frame of no length, so a scene change lands.
inline void press(const std::string& name) {
    eng::Node* node = control(name);
    if (node == nullptr) return;
    eng::Director* d = eng::Director::getInstance();
    const eng::Vec2 at = d->convertToUI(eng::worldCentre(node));
    d->handleTouchBegin(0, at);
    d->handleTouchEnd(0, at);
    d->mainLoop(0);
}

// The running screen's name, "" for none.
inline std::string runningScreen() {
    ScreenState* s = RunningScreen();
    return s ? s->ScreenName() : "";
}

}  // namespace test
