// --frames N: a run that ends after N frames and says when its first frame was on screen, for measuring.
#pragma once
#include <chrono>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace eng {

class FlagParser;

class FrameLimit {
public:
    // started: when the program began, the origin of the first-frame time.
    explicit FrameLimit(std::chrono::steady_clock::time_point started) : m_started(started) {}

    // Adds --frames N (1 to 10^9).
    void addFlag(FlagParser& parser);
    // With a limit given, schedules the count on the director's scheduler: call it once the
    // director is up, before the launch (a runner's beforeLaunch). Prints "first frame shown
    // T ms after main() began" on standard output at the first frame shown and ends the run
    // once N have been.
    void arm();

    long frames() const { return m_frames; }

private:
    std::chrono::steady_clock::time_point m_started;
    long m_frames = 0;
    RefPtr<Node> m_target;  // the scheduled update's target, kept for the run
};

}  // namespace eng
