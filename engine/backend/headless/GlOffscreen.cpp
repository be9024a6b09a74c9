// EGL set-up for headless GL: a surfaceless display (no X server needed), a GL ES context, a texture
// as the colour buffer.
#include "engine/backend/headless/GlOffscreen.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace eng {

// Builds a GL ES 2 context bound to no surface and gives it a texture-backed framebuffer as its
// drawing target. Creation runs in a fixed order: display, API, config, current context, GL entry
// points, texture and framebuffer, then the renderer, which is handed this object as its surface.
// The display and context handles kept here are what later switches of context and the teardown
// work on. Teardown goes the other way, with the context current while GL objects are deleted.
struct GlOffscreen::Egl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
};

namespace {
void* lookup(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

// eglGetError also resets the stored code, so call this right after the failing call and once
// only. A code of 0x3009 gives "what (EGL error 0x3009)".
std::string eglFailure(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", unsigned(eglGetError()));
    return std::string(what) + " (EGL error " + code + ")";
}

// The surfaceless platform where the EGL has it (Mesa), else the default display.
EGLDisplay openDisplay() {
    // Without a display this asks for the client extensions; an EGL that cannot answer returns
    // null, hence the test before strstr.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (extensions && std::strstr(extensions, "EGL_MESA_platform_surfaceless") && getPlatformDisplay) {
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY) return d;
    }
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}
}  // namespace

// On a failed step the early return destroys the half-built object, and the destructor releases
// whatever had been made by then.
std::unique_ptr<GlOffscreen> GlOffscreen::create(int width, int height, std::string& error) {
    std::unique_ptr<GlOffscreen> o(new GlOffscreen());
    o->m_egl = std::make_unique<Egl>();
    o->m_width = width;
    o->m_height = height;
    Egl& egl = *o->m_egl;
    egl.display = openDisplay();
    EGLint major = 0, minor = 0;
    if (egl.display == EGL_NO_DISPLAY || !eglInitialize(egl.display, &major, &minor)) {
        error = eglFailure("no EGL display");
        // Marks the display as not initialised, so the destructor returns at once instead of
        // terminating it.
        egl.display = EGL_NO_DISPLAY;
        return nullptr;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        error = eglFailure("EGL has no GL ES");
        return nullptr;
    }
    // The context draws into a framebuffer of its own: any surface type will do (the default
    // asks for windows, which a surfaceless display has none of).
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_RED_SIZE, 8,
                                       EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // The call succeeds even when no config matches, so the count is checked too.
    if (!eglChooseConfig(egl.display, configAttributes, &config, 1, &configs) || configs < 1) {
        error = eglFailure("no EGL config for GL ES 2 with 8-bit RGBA");
        return nullptr;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    egl.context = eglCreateContext(egl.display, config, EGL_NO_CONTEXT, contextAttributes);
    if (egl.context == EGL_NO_CONTEXT || !eglMakeCurrent(egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl.context)) {
        error = eglFailure("cannot make a current GL ES context without a surface");
        return nullptr;
    }
    GlFunctions gl;
    // Needs the context made current above, as do the GL calls that follow.
    if (!gl.load(lookup, error)) return nullptr;
    gl.GenTextures(1, &o->m_colour);
    gl.BindTexture(GL_TEXTURE_2D, o->m_colour);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Null pixels reserve width × height RGBA storage without filling it.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.GenFramebuffers(1, &o->m_framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, o->m_framebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, o->m_colour, 0);
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the offscreen framebuffer is incomplete";
        return nullptr;
    }
    // Comes last, once the size and framebuffer that the surface reports are set.
    o->m_renderer = GlRenderer::create(lookup, *o, error);
    if (!o->m_renderer) return nullptr;
    return o;
}

GlProcLookup GlOffscreen::procLookup() { return lookup; }

bool GlOffscreen::makeCurrent() {
    return eglMakeCurrent(m_egl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_egl->context) == EGL_TRUE;
}

GlOffscreen::~GlOffscreen() {
    if (!m_egl || m_egl->display == EGL_NO_DISPLAY) return;
    makeCurrent();  // its objects go with its own context
    if (m_renderer) {
        const GlFunctions& gl = m_renderer->functions();
        if (m_framebuffer) gl.DeleteFramebuffers(1, &m_framebuffer);
        if (m_colour) gl.DeleteTextures(1, &m_colour);
        // Ends the function table that gl refers to, so the deletions above come first.
        m_renderer.reset();
    }
    // A context that is still current would outlive eglDestroyContext, so it is released first.
    eglMakeCurrent(m_egl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (m_egl->context != EGL_NO_CONTEXT) eglDestroyContext(m_egl->display, m_egl->context);
    eglTerminate(m_egl->display);
}

// There is no surface to swap; Finish waits until the drawing is complete.
void GlOffscreen::present() { m_renderer->functions().Finish(); }

}  // namespace eng
