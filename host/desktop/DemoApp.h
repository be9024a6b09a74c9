// A demo of the engine (sprites from a sheet with actions, a menu, a layer's own touch handler).
#pragma once
#include "engine/platform/Application.h"

namespace eng {

// The pond: three fish swim with frame animation (one frame stored rotated), a star turns
// and follows the accelerometer, the layer's touch handler drops a dot under the finger,
// two menu buttons (at (100, 440) and (220, 440) points) change the pond's colour and make
// the fish blink, the back key ends. Its sheet is drawn at start-up; no package is needed.
class DemoApp : public Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

}  // namespace eng
