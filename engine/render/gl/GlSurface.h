// What the GL renderer draws into: a context made current by its owner (a window, a canvas, an
// offscreen buffer), its size, its framebuffer and how a finished frame is shown.
#pragma once
#include "engine/base/Geometry.h"

namespace eng {

class GlSurface {
public:
    // The drawable's size in pixels.
    virtual Size drawableSize() = 0;
    // The framebuffer to draw into (0: the context's own).
    virtual unsigned framebuffer() { return 0; }
    // Shows the frame drawn (swaps buffers, or only finishes drawing offscreen).
    virtual void present() = 0;
    // Whether the framebuffer still holds the last frame when the next is drawn (an offscreen
    // buffer does; a window's back buffer after a swap need not, so the renderer keeps its own).
    virtual bool keepsFrames() { return false; }

protected:
    ~GlSurface() = default;
};

}  // namespace eng
