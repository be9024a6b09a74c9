// WebGL context creation on the page's canvas, its drawing-buffer size kept to the shown size, and the
// context's loss and return passed to the renderer.
#include "engine/backend/web/WebGlCanvas.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/backend/web/WebGlLookup.h"
#include "engine/base/Log.h"

namespace eng {

namespace {

// The user data is the WebGlCanvas that create registered. It can be used here without a check
// because the destructor takes both callbacks off before it drops the renderer.
EM_BOOL onContextLost(int, const void*, void* canvas) {
    static_cast<WebGlCanvas*>(canvas)->renderer().contextLost();
    log("WebGL: the context was lost");
    return EM_TRUE;  // the browser may restore it
}

EM_BOOL onContextRestored(int, const void*, void* canvas) {
    std::string error;
    // A failed restore is only logged: the canvas keeps its renderer, and the event still counts
    // as handled.
    if (!static_cast<WebGlCanvas*>(canvas)->renderer().contextRestored(error))
        logError("WebGL: the restored context cannot draw: %s", error.c_str());
    return EM_TRUE;
}

}  // namespace

// Works in a fixed order: context, made current, buffer sized, renderer, loss callbacks. Any early
// return destroys the half-built canvas, and the destructor copes with a missing context or
// renderer.
std::unique_ptr<WebGlCanvas> WebGlCanvas::create(const std::string& selector, std::string& error) {
    std::unique_ptr<WebGlCanvas> c(new WebGlCanvas());
    c->m_selector = selector;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // Opaque: the frame covers the canvas, bars included, so the page never shows through.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_TRUE;
    // Handles are positive, so zero or less means this version was refused and the next is tried.
    // m_version stays 0 if both fail.
    for (int version : {2, 1}) {
        attributes.majorVersion = version;
        c->m_context = emscripten_webgl_create_context(selector.c_str(), &attributes);
        if (c->m_context > 0) {
            c->m_version = version;
            break;
        }
    }
    if (c->m_context <= 0) {
        error = "the browser gives no WebGL context on " + selector;
        return nullptr;
    }
    if (emscripten_webgl_make_context_current(c->m_context) != EMSCRIPTEN_RESULT_SUCCESS) {
        error = "the WebGL context cannot be made current";
        return nullptr;
    }
    c->fitToShownSize();
    c->m_renderer = GlRenderer::create(webGlProcAddress, *c, error);
    if (!c->m_renderer) return nullptr;
    // The callbacks get the object's own address, which stays valid after the return because only
    // the unique_ptr moves.
    emscripten_set_webglcontextlost_callback(selector.c_str(), c.get(), EM_FALSE, onContextLost);
    emscripten_set_webglcontextrestored_callback(selector.c_str(), c.get(), EM_FALSE, onContextRestored);
    return c;
}

// The renderer is reset by hand because members are destroyed after this body, when the context
// its GL objects live in would already be gone.
WebGlCanvas::~WebGlCanvas() {
    if (m_context <= 0) return;
    emscripten_set_webglcontextlost_callback(m_selector.c_str(), nullptr, EM_FALSE, nullptr);
    emscripten_set_webglcontextrestored_callback(m_selector.c_str(), nullptr, EM_FALSE, nullptr);
    m_renderer.reset();
    emscripten_webgl_destroy_context(m_context);
}

// False means either unchanged or unmeasurable; in the second case the previous CSS size is kept.
bool WebGlCanvas::fitToShownSize() {
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size(m_selector.c_str(), &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS)
        return false;
    // Stored before the comparison below, so pointer mapping follows the CSS size even when the
    // pixel size comes out the same.
    m_cssWidth = cssWidth;
    m_cssHeight = cssHeight;
    const double ratio = emscripten_get_device_pixel_ratio();
    // For example, 333 CSS pixels at a ratio of 1.5 give 499.5, rounded to 500. A collapsed canvas
    // measures 0 and still gets 1 pixel.
    const int width = std::max(1, int(std::lround(cssWidth * ratio)));
    const int height = std::max(1, int(std::lround(cssHeight * ratio)));
    int oldWidth = 0, oldHeight = 0;
    emscripten_get_canvas_element_size(m_selector.c_str(), &oldWidth, &oldHeight);
    // Setting a canvas's size clears it even when the numbers are the same, so an unchanged size
    // must not be set again.
    if (oldWidth == width && oldHeight == height) return false;
    emscripten_set_canvas_element_size(m_selector.c_str(), width, height);
    return true;
}

// Asks for the drawing buffer, not the canvas element's size, since a browser may allocate a
// smaller buffer than was requested.
Size WebGlCanvas::drawableSize() {
    int width = 0, height = 0;
    emscripten_webgl_get_drawing_buffer_size(m_context, &width, &height);
    return Size(float(width), float(height));
}

}  // namespace eng
