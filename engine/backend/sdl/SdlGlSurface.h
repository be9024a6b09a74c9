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

private:
    SDL_Window* m_window;
};

}  // namespace eng
