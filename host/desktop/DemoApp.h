// A demo of the engine (sprites from a sheet with actions, a menu, a layer's own touch handler).
#pragma once
#include "engine/platform/Application.h"

namespace eng {

// The pond: three fish swim with frame animation (one frame stored rotated), a star turns
// and follows the accelerometer, the layer's touch handler drops a dot under the finger,
// two menu buttons (at (100, 440) and (220, 440) points) change the pond's colour and make
// the fish blink, the back key ends. Its sheet is drawn at start-up; no package is needed.
// With `widgets` it shows the widgets screen instead: labels, a char-map number, nine-slice
// boxes, a scroll view and a text box.
class DemoApp : public Application {
public:
    explicit DemoApp(bool widgets = false) : m_widgets(widgets) {}
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

private:
    bool m_widgets;
};

}  // namespace eng
