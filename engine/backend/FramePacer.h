// The window loop's timing: the seconds each frame passes on, and how long to sleep after it.
#pragma once

namespace eng {

// What the loop knows once a frame is done.
struct FrameOutcome {
    bool presented = true;    // the frame reached the screen
    bool vsync = false;       // presenting waits for the display's refresh
    bool uncapped = false;    // measuring: the next frame follows at once
    double nextWork = 0;      // Director::secondsUntilNextWork(): 0 every frame, +infinity none
    bool arrowsHeld = false;  // input sends samples every frame while held
};

// Seconds from now: the next frame starts no sooner than atLeast (events wait meanwhile)
// and no later than atMost (+infinity: not before an event); an event in between starts it.
struct FrameWait {
    double atLeast = 0;
    double atMost = 0;
};

// Times are a monotonic clock's readings in seconds.
class FramePacer {
public:
    // A stall beyond the wait the loop chose counts as at most this much (a dragged window
    // or a debugger is one slow frame, not a jump).
    static constexpr double kMaxStall = 0.25;

    explicit FramePacer(double now) { restart(now); }

    // The loop stood still (stopped in the background): the next frame counts from now.
    void restart(double now);
    // The seconds the frame starting now passes on: the time since the last frame began, the
    // wait the loop chose in full (timers keep their times across a long sleep), a stall
    // beyond it cut to kMaxStall.
    double beginFrame(double now);
    // How long to wait after the frame (interval: seconds per frame). No wait after a
    // presented frame with vsync that took half an interval or more (the swap paced it), or
    // when uncapped. While frames are due
    // every frame, until the next frame deadline (or the next work, if sooner); deadlines
    // follow one another by the interval so the pace does not drift, and a loop more than a
    // frame behind starts afresh. Otherwise until the next work, an event cutting it short
    // once an interval has passed since the frame began (so events do not outpace the frame
    // rate).
    FrameWait waitAfter(double now, double interval, const FrameOutcome& outcome);

private:
    double m_start = 0;     // when the last frame began
    double m_due = 0;       // the deadline it met, or its start when off the chain
    double m_wakeAt = 0;    // when the loop chose to wake after it at the latest (m_start: no wait)
    double m_next = 0;      // the deadline after it, while m_paced
    double m_interval = 0;  // the interval m_next was set by
    bool m_paced = false;
};

}  // namespace eng
