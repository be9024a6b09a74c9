// The window title with the frame-rate display.
#include "engine/backend/FrameRateTitle.h"

#include <cstdio>

namespace eng {

// Adds up frame time while the display is on and returns a title only when the window's text has
// to change, so the caller can skip the other frames.
std::optional<std::string> FrameRateTitle::frame(bool display, double dt, float framesPerSecond, int drawCalls) {
    if (!display) {
        m_sinceRefresh = 0;
        // Switched off before the first refresh, the plain title is still up and nothing needs
        // changing.
        if (!m_showing) return std::nullopt;
        m_showing = false;
        return m_title;
    }
    m_sinceRefresh += dt;
    if (m_sinceRefresh < kRefreshSeconds) return std::nullopt;
    // The excess is dropped: after a refresh at 0.6 s, the next still waits a full 0.5 s.
    m_sinceRefresh = 0;
    m_showing = true;
    char rate[64];
    std::snprintf(rate, sizeof rate, "  %.1f fps  %d draw calls", double(framesPerSecond), drawCalls);
    return m_title + rate;
}

}  // namespace eng
