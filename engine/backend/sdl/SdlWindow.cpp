// Window and renderer creation for the desktop backend.
#include "engine/backend/sdl/SdlWindow.h"

#include "engine/base/Log.h"

namespace eng {

namespace {
// GL ES 3 first (vertex arrays, the web build's dialect), then ES 2, then the desktop's own GL.
struct ContextRequest {
    // Passed unchanged to SDL's context attributes; a profile of 0 asks for no particular one.
    int profile, major, minor;
};
constexpr ContextRequest kContextRequests[] = {
    {SDL_GL_CONTEXT_PROFILE_ES, 3, 0}, {SDL_GL_CONTEXT_PROFILE_ES, 2, 0}, {0, 2, 1}};
}  // namespace

// Tries GL on a fresh window per attempt, then falls back to SDL's renderer. The window object
// owns each piece as soon as it is made, so an early nullptr return also cleans up.
std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, int width, int height, std::string& error,
                                           const WindowPlacement* placement, const WindowOptions& options) {
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    // A placement replaces the requested size as well as the centred position.
    if (placement) {
        x = placement->x;
        y = placement->y;
        width = placement->width;
        height = placement->height;
    }
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    std::string why;
    if (options.gl) {
        // On X11, a context through EGL first: its surface can promise to keep the frame across a
        // swap, so a frame that changed in part is drawn in part. GLX next.
        for (const char* forceEgl : {"1", "0"}) {
            // The hint must be set before the window is created, so changing from EGL to GLX takes
            // a new window and not just a new context.
            SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, forceEgl);
            w->m_window = SDL_CreateWindow(title.c_str(), x, y, width, height, flags | SDL_WINDOW_OPENGL);
            if (!w->m_window) {
                why = SDL_GetError();
                continue;
            }
            if (w->openGl(options.vsync, why)) break;
            // Leaves m_window null, so the next pass starts afresh and, after the last one, the
            // plain window below gets made.
            SDL_DestroyWindow(w->m_window);
            w->m_window = nullptr;
        }
        // Keeps the forced choice from applying to windows created later, the fallback one
        // included.
        SDL_ResetHint(SDL_HINT_VIDEO_X11_FORCE_EGL);
    }
    // Set only when openGl succeeded in full; a window without it goes to SDL's renderer.
    const bool gl = w->m_gl != nullptr;
    // A video driver without GL (SDL's dummy one, say) still opens a window for SDL's renderer.
    if (!w->m_window) w->m_window = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
    if (!w->m_window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    if (gl) {
        log("window %dx%d, GL renderer: %s%s, %s", width, height, w->m_gl->describe().c_str(),
            w->m_vsync ? ", vsync" : "",
            w->m_surface->keepsFrames()            ? "frames kept across swaps"
            : w->m_gl->functions().BlitFramebuffer ? "frames kept in a framebuffer of its own"
                                                   : "every frame drawn whole");
    } else {
        if (options.gl) log("no usable GL (%s): drawing with SDL's renderer", why.c_str());
        if (!w->openSdlRenderer(options.vsync, error)) return nullptr;
    }
    // Either branch above has left a renderer in place by now.
    w->renderer().setSkipUnchangedFrames(true);
    return w;
}

// Makes the context, surface and renderer for the current window. On failure it leaves none of the
// three behind, so open can try again with another window.
bool SdlWindow::openGl(bool vsync, std::string& why) {
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    for (const ContextRequest& r : kContextRequests) {
        // SDL reads these when it creates the context, so they are set again for each request; the
        // first that succeeds ends the loop.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, r.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, r.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, r.minor);
        m_context = SDL_GL_CreateContext(m_window);
        if (m_context) break;
        why = SDL_GetError();
    }
    if (!m_context) return false;
    // The swap interval belongs to the current context, which creation has just made current.
    // m_vsync records what was granted, not what was asked.
    m_vsync = vsync && SDL_GL_SetSwapInterval(1) == 0;
    // Set explicitly because a driver may start with vsync on.
    if (!vsync) SDL_GL_SetSwapInterval(0);
    m_surface = std::make_unique<SdlGlSurface>(m_window);
    // Needs the context to be current, as it looks up EGL's current display and surface. Its
    // result may be false; the surface remembers it.
    m_surface->keepFrames();
    m_gl = GlRenderer::create(SDL_GL_GetProcAddress, *m_surface, why);
    if (m_gl) return true;
    SDL_GL_DeleteContext(m_context);
    m_context = nullptr;
    // outputSize takes a non-null m_surface to mean GL is in use, so it must not outlive a failed
    // attempt.
    m_surface.reset();
    return false;
}

bool SdlWindow::openSdlRenderer(bool vsync, std::string& error) {
    // Accelerated first, then software, which is requested without vsync.
    SDL_Renderer* r = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (!r) r = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        error = std::string("cannot make a renderer for the window: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) == 0) {
        // Taken from the renderer itself, since the vsync flag is a request that may not be met.
        m_vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        int w = 0, h = 0;
        SDL_GetWindowSize(m_window, &w, &h);
        log("window %dx%d, renderer %s%s", w, h, info.name, m_vsync ? " with vsync" : "");
    }
    // SdlRenderer now owns r and destroys it.
    m_sdl = std::make_unique<SdlRenderer>(r);
    return true;
}

// Renderers go first, while the context and window they draw through still exist; then the
// context, and the window last.
SdlWindow::~SdlWindow() {
    m_gl.reset();
    m_sdl.reset();
    if (m_context) SDL_GL_DeleteContext(m_context);
    if (m_window) SDL_DestroyWindow(m_window);
}

void SdlWindow::dropDeviceTextures() {
    // Null under GL, where just the invalidation below applies.
    if (m_sdl) m_sdl->dropDeviceTextures();
    renderer().invalidate();
}

bool SdlWindow::isFullscreen() const {
    // The desktop full-screen mask contains the plain full-screen bit, so either kind counts.
    return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlWindow::toggleFullscreen() {
    const bool leaving = isFullscreen();
    // Must be saved before the switch: once full screen, windowedPlacement returns this stored
    // value instead of asking the window.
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

// While full screen, gives the placement the window had before, so a caller never gets the
// full-screen size as the windowed one.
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
        SDL_Rect r;
        // A display whose bounds can't be read is left out, so positions in the result may differ
        // from SDL's display indices.
        if (SDL_GetDisplayUsableBounds(i, &r) == 0) out.push_back({r.x, r.y, r.w, r.h});
    }
    return out;
}

Size SdlWindow::outputSize() const {
    if (m_surface) return m_surface->drawableSize();
    int w = 0, h = 0;
    // Without a GL surface this relies on m_sdl, so a renderer must have been opened.
    SDL_GetRendererOutputSize(m_sdl->sdlRenderer(), &w, &h);
    return Size(float(w), float(h));
}

Vec2 SdlWindow::toOutputPixels(int x, int y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(m_window, &ww, &wh);
    Size out = outputSize();
    // On a high-DPI display the output has more pixels than the window has units: with a 800x600
    // window and 1600x1200 output, (100, 50) becomes (200, 100). A window size of 0 uses a scale
    // of 1 to avoid dividing by zero.
    float sx = ww > 0 ? out.width / float(ww) : 1.f, sy = wh > 0 ? out.height / float(wh) : 1.f;
    return Vec2(float(x) * sx, float(y) * sy);
}

}  // namespace eng
