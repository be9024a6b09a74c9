// An SDL window's GL context as the GL renderer's surface: its drawable size and buffer swap.
#pragma once
#include <SDL.h>

#include "engine/render/gl/GlSurface.h"

namespace eng {

class SdlGlSurface final : public GlSurface {
public:
    explicit SdlGlSurface(SDL_Window* window) : m_window(window) {}

    Size drawableSize() override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(m_window, &w, &h);
        return Size(float(w), float(h));
    }
    void present() override { SDL_GL_SwapWindow(m_window); }
    bool keepsFrames() override { return m_keeps; }

    // Asks the context's EGL surface, when SDL made it through EGL, to keep its buffer across a
    // swap; true when it will. A GLX context cannot say: the renderer keeps frames itself then.
    bool keepFrames();

private:
    SDL_Window* m_window;
    bool m_keeps = false;
};

}  // namespace eng
