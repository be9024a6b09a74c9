// A GL ES context without a display (EGL on Mesa's surfaceless platform) drawing into a framebuffer
// of its own, so the GL renderer can run headless and be read back.
#pragma once
#include <memory>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlSurface.h"

namespace eng {

class GlOffscreen final : public GlSurface {
public:
    // A width × height target and a GL renderer over it; nullptr with the reason when the
    // machine has no EGL display or GL ES 2 context to give.
    static std::unique_ptr<GlOffscreen> create(int width, int height, std::string& error);
    ~GlOffscreen();
    GlOffscreen(const GlOffscreen&) = delete;
    GlOffscreen& operator=(const GlOffscreen&) = delete;

    GlRenderer& renderer() { return *m_renderer; }
    // The context's entry point lookup, for another renderer over this context.
    static GlProcLookup procLookup();
    // Makes this context the current one (each is current once made; drawing through two at once
    // needs a switch before each).
    bool makeCurrent();
    // The pixels of the last frame drawn.
    Image captureFrame() { return m_renderer->readPixels(); }

    Size drawableSize() override { return Size(float(m_width), float(m_height)); }
    unsigned framebuffer() override { return m_framebuffer; }
    void present() override;
    bool keepsFrames() override { return true; }

private:
    GlOffscreen() = default;
    struct Egl;
    std::unique_ptr<Egl> m_egl;
    std::unique_ptr<GlRenderer> m_renderer;
    int m_width = 0, m_height = 0;
    unsigned m_framebuffer = 0, m_colour = 0;
};

}  // namespace eng
