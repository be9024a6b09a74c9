// The page's canvas as a GL surface: a WebGL 2 context (WebGL 1 where the browser has no 2), and the GL
// renderer over it.
#pragma once
#include <memory>
#include <string>

#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlSurface.h"

namespace eng {

class WebGlCanvas final : public GlSurface {
public:
    // Over the canvas the CSS selector names ("#canvas"); nullptr with the reason when the browser
    // gives no WebGL context or the renderer refuses it.
    static std::unique_ptr<WebGlCanvas> create(const std::string& selector, std::string& error);
    ~WebGlCanvas();
    WebGlCanvas(const WebGlCanvas&) = delete;
    WebGlCanvas& operator=(const WebGlCanvas&) = delete;

    GlRenderer& renderer() { return *m_renderer; }
    int webGlVersion() const { return m_version; }

    // Sizes the drawing buffer to the canvas's shown size in device pixels (CSS pixels times the
    // device pixel ratio); true when that changed its size.
    bool fitToShownSize();
    // The shown size in CSS pixels, for mapping pointer positions.
    double shownWidth() const { return m_cssWidth; }
    double shownHeight() const { return m_cssHeight; }

    Size drawableSize() override;
    // The browser shows what was drawn when the frame's callback returns.
    void present() override {}

private:
    WebGlCanvas() = default;
    std::string m_selector;
    int m_context = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    int m_version = 0;
    double m_cssWidth = 0, m_cssHeight = 0;
    std::unique_ptr<GlRenderer> m_renderer;
};

}  // namespace eng
