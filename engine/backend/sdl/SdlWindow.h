// The desktop window: an SDL window with a vsynced renderer, resizable, in window pixels.
#pragma once
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/platform/WindowPlacement.h"

namespace eng {

class SdlWindow {
public:
    // Opens a resizable window of width × height pixels with an accelerated, vsynced renderer
    // (SDL's software renderer when none is available). nullptr with a message on failure.
    // SDL's video subsystem must be initialised. A placement, when given, sets the place and
    // size instead (centred at width × height otherwise).
    static std::unique_ptr<SdlWindow> open(const std::string& title, int width, int height, std::string& error,
                                           const WindowPlacement* placement = nullptr);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* sdlWindow() const { return m_window; }
    SdlRenderer& renderer() { return *m_renderer; }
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
    SDL_Window* m_window = nullptr;
    std::unique_ptr<SdlRenderer> m_renderer;
    bool m_vsync = false;
    WindowPlacement m_beforeFullscreen;
};

}  // namespace eng
