// The page's pointer and keyboard events as the engine's input: fingers and the mouse as touches, Escape
// as the back key.
#pragma once
#include <functional>

#include "engine/base/Geometry.h"

namespace eng {

// Listens on the canvas (fingers, mouse) and the window (keys) while it lives. Main thread.
class WebInput {
public:
    // Maps a position in CSS pixels from the canvas's top-left to the director's frame pixels.
    using PixelMapper = std::function<Vec2(double x, double y)>;

    WebInput(const char* canvasSelector, PixelMapper toPixels);
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // The touch id of a browser finger: every finger keeps its own, apart from the mouse's.
    static int touchId(long identifier) { return int(identifier & 0x3fffffff) + 1; }
    static constexpr int kMouseTouchId = 0;

private:
    friend struct WebInputEvents;  // the browser's callbacks
    const char* m_canvas;
    PixelMapper m_toPixels;
    bool m_mouseDown = false;
    Vec2 m_lastMouse;
};

}  // namespace eng
