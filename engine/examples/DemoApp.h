// A demo of the engine (sprites from a sheet with actions, a menu, a layer's own touch handler).
#pragma once
#include <string>

#include "engine/examples/SpriteField.h"
#include "engine/platform/Application.h"

namespace eng {

// The pond: three fish swim with frame animation (one frame stored rotated), a star turns
// and follows the accelerometer, the layer's touch handler drops a dot under the finger,
// two menu buttons (at (100, 440) and (220, 440) points) change the pond's colour and make
// the fish blink, the back key ends. Its sheet is drawn at start-up; no package is needed.
// With `widgets` it shows the widgets screen instead: labels, a char-map number, nine-slice
// boxes, a scroll view and a text box. With `sprites` above 0 it shows the sprite field
// instead, that many sprites over the whole window at one point a pixel, and counts its frames.
class DemoApp : public Application {
public:
    explicit DemoApp(bool widgets = false, int sprites = 0) : m_widgets(widgets), m_sprites(sprites) {}
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    // The sprite field's frames so far (none in the other modes).
    const demo::FrameStats& frameStats() const { return m_stats; }
    // The line a sprite-field run prints at exit: its sprites, frames and frames per second.
    std::string frameSummary() const;

private:
    bool m_widgets;
    int m_sprites;
    demo::FrameStats m_stats;
};

}  // namespace eng
