// Preserved swaps through EGL, where the window's context came from it.
#include "engine/backend/sdl/SdlGlSurface.h"

#include <EGL/egl.h>

namespace eng {

bool SdlGlSurface::keepFrames() {
    const EGLDisplay display = eglGetCurrentDisplay();
    const EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE) return m_keeps = false;
    m_keeps = eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) == EGL_TRUE;
    return m_keeps;
}

}  // namespace eng
