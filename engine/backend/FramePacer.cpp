// Frame timing for the window loop, kept apart from SDL so that a made-up clock can drive it.
#include "engine/backend/FramePacer.h"

#include <algorithm>
#include <limits>

namespace eng {

void FramePacer::restart(double now) {
    m_start = m_due = m_wakeAt = now;
    m_paced = false;
}

double FramePacer::beginFrame(double now) {
    const double chosen = std::max(0.0, m_wakeAt - m_start);
    const double dt = std::clamp(now - m_start, 0.0, chosen + kMaxStall);
    m_due = m_paced && now - m_next <= m_interval ? m_next : now;
    m_start = m_wakeAt = now;
    m_paced = false;
    return dt;
}

FrameWait FramePacer::waitAfter(double now, double interval, const FrameOutcome& outcome) {
    if (outcome.uncapped) return {};
    // The swap paced the frame, unless it came back at once: a display that only claims vsync
    // (a virtual X server, SDL's dummy driver) is paced here like one without.
    if (outcome.presented && outcome.vsync && now - m_start >= interval / 2) return {};
    // Timers count time from the frame's start, as the frame times add up.
    double wakeAt = outcome.nextWork > 0 ? m_start + outcome.nextWork : std::numeric_limits<double>::infinity();
    double earliest;
    if (outcome.nextWork <= 0 || outcome.arrowsHeld) {
        m_next = m_due + interval;
        m_interval = interval;
        m_paced = true;
        wakeAt = earliest = std::min(wakeAt, m_next);
    } else {
        earliest = std::min(wakeAt, m_start + interval);
    }
    m_wakeAt = std::max(wakeAt, m_start);
    return {std::max(0.0, earliest - now), std::max(0.0, wakeAt - now)};
}

}  // namespace eng
