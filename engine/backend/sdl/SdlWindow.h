// The desktop window: an SDL window drawn by the GL renderer (SDL's renderer where GL is not to be
// had), vsynced, resizable, in window pixels.
#pragma once
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlGlSurface.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/platform/WindowPlacement.h"
#include "engine/render/gl/GlRenderer.h"

namespace eng {

struct WindowOptions {
    // The batched GL renderer over a GL ES 3 / ES 2 / desktop GL context; when none can be made,
    // or false, SDL's renderer (accelerated, else software).
    bool gl = true;
    // Presenting waits for the display's refresh.
    bool vsync = true;
};

class SdlWindow {
public:
    // Opens a resizable window of width × height pixels drawn as the options say. nullptr with
    // a message on failure. SDL's video subsystem must be initialised. A placement, when given,
    // sets the place and size instead (centred at width × height otherwise). A frame that would
    // show exactly what is on screen is not drawn again (see BatchingRenderer).
    static std::unique_ptr<SdlWindow> open(const std::string& title, int width, int height, std::string& error,
                                           const WindowPlacement* placement = nullptr,
                                           const WindowOptions& options = {});
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* sdlWindow() const { return m_window; }
    BatchingRenderer& renderer() { return m_gl ? static_cast<BatchingRenderer&>(*m_gl) : *m_sdl; }
    // Whether the GL renderer draws (else SDL's renderer, which this returns).
    bool drawsWithGl() const { return m_gl != nullptr; }
    SdlRenderer* sdlRenderer() { return m_sdl.get(); }
    // Forgets every device copy of a texture (SDL reported its render device reset).
    void dropDeviceTextures();
    // True when presenting waits for the display's refresh.
    bool hasVsync() const { return m_vsync; }
    // The drawing surface's size in pixels (may exceed the window size on high-density screens).
    Size outputSize() const;
    // Window coordinates of the mouse to output pixels.
    Vec2 toOutputPixels(int x, int y) const;

    // Between a window and full screen at the desktop's resolution.
    void toggleFullscreen();
    bool isFullscreen() const;
    // The window's place and size out of full screen (as it was before it went full screen).
    WindowPlacement windowedPlacement() const;
    // The usable area of every display.
    static std::vector<WindowPlacement> displays();

private:
    SdlWindow() = default;
    bool openGl(bool vsync, std::string& why);
    bool openSdlRenderer(bool vsync, std::string& error);

    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    std::unique_ptr<SdlGlSurface> m_surface;
    std::unique_ptr<GlRenderer> m_gl;
    std::unique_ptr<SdlRenderer> m_sdl;
    bool m_vsync = false;
    WindowPlacement m_beforeFullscreen;
};

}  // namespace eng
