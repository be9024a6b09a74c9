// The window title with the frame-rate display: the rate while it is on, the plain title once it goes off.
#pragma once
#include <optional>
#include <string>

namespace eng {

class FrameRateTitle {
public:
    explicit FrameRateTitle(std::string title) : m_title(std::move(title)) {}

    // Called once a frame with the display switch, the frame's seconds, the frames per second
    // and the draw calls of the last frame. Returns the title to show when it changes: the
    // rate every half second while the display is on (the first after half a second), the plain title when it turns off.
    std::optional<std::string> frame(bool display, double dt, float framesPerSecond, int drawCalls);

    static constexpr double kRefreshSeconds = 0.5;

private:
    std::string m_title;
    double m_sinceRefresh = 0;
    bool m_showing = false;
};

}  // namespace eng
