// What a screen tells scripts and the state dump: its name and the state it is in.
#pragma once

#include <string>

namespace eng {
class Scene;
}

class ScreenState {
public:
    virtual ~ScreenState() = default;
    // The name `dump` gives the running screen: "machine", "win", ...
    virtual const char* ScreenName() const = 0;
    // The screen's own section of the dump as a JSON object; empty for none.
    virtual std::string StateJson() const { return {}; }
};

// The screen of the scene: its first child (or that child's first child) that is a ScreenState;
// null when the scene shows none.
ScreenState* ScreenOf(eng::Scene* scene);
// The screen of the director's running scene.
ScreenState* RunningScreen();
