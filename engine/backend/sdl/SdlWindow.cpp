// Window and renderer creation for the desktop backend.
#include "engine/backend/sdl/SdlWindow.h"

#include "engine/base/Log.h"

namespace eng {

// Opens the desktop window with the renderer that draws into it, and handles full screen,
// placement and sizes. Opening makes the window first, because the SDL renderer is created for it,
// and then hands that renderer to the SdlRenderer that owns it. A failed step fills the error text
// and returns nullptr, and the half-built object's destructor cleans up. Sizes come in two units,
// window coordinates and output pixels, and mouse positions are scaled from the first to the
// second.
std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, int width, int height, std::string& error,
                                           const WindowPlacement* placement) {
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (placement) {
        x = placement->x;
        y = placement->y;
        width = placement->width;
        height = placement->height;
    }
    w->m_window = SDL_CreateWindow(title.c_str(), x, y, width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->m_window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateRenderer(w->m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(w->m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        error = std::string("cannot make a renderer for the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) == 0) {
        // Vsync was only requested, so the flag is read back from the renderer that was made; it
        // stays false when the query fails.
        w->m_vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        log("window %dx%d, renderer %s%s", width, height, info.name, w->m_vsync ? " with vsync" : "");
    }
    w->m_renderer = std::make_unique<SdlRenderer>(r);
    return w;
}

SdlWindow::~SdlWindow() {
    // The renderer must go while its window still exists; left to member destruction, it would be
    // freed after this body had destroyed the window.
    m_renderer.reset();
    if (m_window) SDL_DestroyWindow(m_window);
}

bool SdlWindow::isFullscreen() const {
    // The desktop flag contains the plain full-screen bit, so this test is true for either kind of
    // full screen.
    return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlWindow::toggleFullscreen() {
    const bool leaving = isFullscreen();
    // Saved before the switch, since windowedPlacement() can read the live geometry only while the
    // window is not full screen.
    if (!leaving) m_beforeFullscreen = windowedPlacement();
    if (SDL_SetWindowFullscreen(m_window, leaving ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        logError("cannot %s full screen: %s", leaving ? "leave" : "go", SDL_GetError());
    else
        log("full screen %s", leaving ? "off" : "on");
    // Back where it was: some window managers (and none at all) leave the full-screen size.
    if (leaving) {
        SDL_SetWindowSize(m_window, m_beforeFullscreen.width, m_beforeFullscreen.height);
        SDL_SetWindowPosition(m_window, m_beforeFullscreen.x, m_beforeFullscreen.y);
    }
}

WindowPlacement SdlWindow::windowedPlacement() const {
    if (isFullscreen()) return m_beforeFullscreen;
    WindowPlacement p;
    SDL_GetWindowPosition(m_window, &p.x, &p.y);
    SDL_GetWindowSize(m_window, &p.width, &p.height);
    return p;
}

std::vector<WindowPlacement> SdlWindow::displays() {
    std::vector<WindowPlacement> out;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        // A display whose bounds cannot be read is skipped, so a position in the result need not
        // equal SDL's display index.
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(i, &r) == 0) out.push_back({r.x, r.y, r.w, r.h});
    }
    return out;
}

Size SdlWindow::outputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer->sdlRenderer(), &w, &h);
    return Size(float(w), float(h));
}

Vec2 SdlWindow::toOutputPixels(int x, int y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(m_window, &ww, &wh);
    Size out = outputSize();
    // With a window 800 wide and an output of 1600, sx is 2 and mouse x 100 becomes 200. A zero
    // window size gives scale 1 instead of a division by zero.
    float sx = ww > 0 ? out.width / float(ww) : 1.f, sy = wh > 0 ? out.height / float(wh) : 1.f;
    return Vec2(float(x) * sx, float(y) * sy);
}

}  // namespace eng
