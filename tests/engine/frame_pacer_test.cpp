// The window loop's timing on a made-up clock: waits, frame deadlines, and the time frames pass on.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/backend/FramePacer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"
#include "support/FrameTest.h"

namespace eng {
namespace {

constexpr double kInterval = 1.0 / 64;  // exact in binary, so sums of it compare exactly
// As nextWork it means no timer is pending, and as atMost it means the loop may sleep until an
// event arrives.
constexpr double kNever = std::numeric_limits<double>::infinity();

TEST(FramePacerTest, TheWaitAfterAFrameFollowsWhatIsDue) {
    // 0.015625 - 0.004 = 0.011625 s, the part of the interval left once the frame's work is done.
    const double toDeadline = kInterval - 0.004;  // the frame began at 10 and it is now 10.004
    struct Case {
        const char* name;
        FrameOutcome outcome;
        // An event may end the wait only after atLeast seconds; with none, the loop wakes by
        // itself after atMost. Equal values make the wait fixed.
        double atLeast, atMost;
    };
    // nextWork counts from the frame's start, so the 0.004 s already spent comes off: 2 becomes
    // 1.996 and 0.005 becomes 0.001, while 0.003 has passed and gives 0. A timer due before the
    // frame deadline pulls atLeast down with it.
    const Case cases[] = {
        {"presented with vsync, the swap back at once: paced as without",
         {.presented = true, .vsync = true, .nextWork = 0}, toDeadline, toDeadline},
        {"uncapped", {.presented = false, .uncapped = true, .nextWork = kNever}, 0, 0},
        {"every frame, not presented", {.presented = false, .vsync = true, .nextWork = 0}, toDeadline, toDeadline},
        {"every frame without vsync", {.presented = true, .nextWork = 0}, toDeadline, toDeadline},
        {"arrows held", {.presented = false, .nextWork = kNever, .arrowsHeld = true}, toDeadline, toDeadline},
        {"arrows held and a timer later", {.presented = false, .nextWork = 2, .arrowsHeld = true}, toDeadline,
         toDeadline},
        {"nothing due: an event, not sooner than a frame", {.presented = false, .nextWork = kNever}, toDeadline,
         kNever},
        {"a timer in 2 s, counted from the frame's start", {.presented = false, .nextWork = 2}, toDeadline, 1.996},
        {"a timer due before a frame's time", {.presented = false, .nextWork = 0.005}, 0.001, 0.001},
        {"a timer already due", {.presented = false, .nextWork = 0.003}, 0, 0},
    };
    for (const Case& c : cases) {
        // A new pacer for each case, so no deadline or chosen wait carries over from the one
        // before.
        FramePacer pacer(9.99);
        pacer.beginFrame(10);
        const FrameWait wait = pacer.waitAfter(10.004, kInterval, c.outcome);
        EXPECT_NEAR(wait.atLeast, c.atLeast, 1e-9) << c.name;
        // Infinity needs an exact comparison: EXPECT_NEAR would subtract it from itself, get NaN
        // and fail.
        if (c.atMost == kNever)
            EXPECT_EQ(wait.atMost, kNever) << c.name;
        else
            EXPECT_NEAR(wait.atMost, c.atMost, 1e-9) << c.name;
    }
    // A swap that waited for the display paced the frame itself.
    FramePacer pacer(9.99);
    pacer.beginFrame(10);
    // The same outcome as the first case, but a whole interval has gone by since the frame began,
    // so nothing is left to wait.
    const FrameWait wait = pacer.waitAfter(10 + kInterval, kInterval, {.presented = true, .vsync = true, .nextWork = 0});
    EXPECT_EQ(wait.atMost, 0);
}

// The time passed on is capped at the end of the chosen wait plus kMaxStall, so timers get a long
// sleep in full while a hang does not make the scene jump.
TEST(FramePacerTest, AWaitTheLoopChosePassesWholeWhileAStallBeyondItIsCut) {
    struct Case {
        const char* name;
        FrameOutcome outcome;
        double wokeAfter;  // seconds after the frame began
        double dt;
    };
    const Case cases[] = {
        {"a 5 s timer, woken on time", {.presented = true, .nextWork = 5}, 5, 5},
        {"woken a second late", {.presented = true, .nextWork = 5}, 6, 5 + FramePacer::kMaxStall},
        {"woken early by an event", {.presented = true, .nextWork = 5}, 1.5, 1.5},
        {"an idle wait for events", {.presented = false, .nextWork = kNever}, 600, 600},
        {"no wait chosen: a long frame is a stall", {.presented = true, .uncapped = true, .nextWork = 0}, 3,
         FramePacer::kMaxStall},
    };
    for (const Case& c : cases) {
        FramePacer pacer(99);
        pacer.beginFrame(100);
        // The result is not used, but the call is needed: it tells the pacer how long a gap the
        // next beginFrame should accept. The allowance runs from the frame's start, so waking
        // after 6 s on a 5 s timer gives 5 + kMaxStall, with the 0.002 s of work already inside
        // the 5.
        pacer.waitAfter(100.002, kInterval, c.outcome);
        EXPECT_DOUBLE_EQ(pacer.beginFrame(100 + c.wokeAfter), c.dt) << c.name;
    }
}

class FramePacerLoopTest : public test::FrameTest {};

TEST_F(FramePacerLoopTest, ATimerFiresOnTimeWithItsElapsedTimeWhenTheLoopSleepsUntilIt) {
    struct Fire {
        // The loop's clock when the callback ran, kept beside the elapsed time the scheduler
        // reported so the two can be checked separately.
        double at;
        float elapsed;
    };
    std::vector<Fire> fires;
    double clock = 0;
    Scheduler scheduler;
    scheduler.schedule([&](float elapsed) { fires.push_back({clock, elapsed}); }, Node::create(), "gold", 5,
                       kRepeatForever, 0, false);
    FramePacer pacer(clock);
    for (int frame = 0; frame < 4; ++frame) {
        scheduler.update(float(pacer.beginFrame(clock)));
        clock += 0.003;  // the frame's work
        // Asked after update, so it counts from this frame's start; waitAfter then takes off the
        // 0.003 s of work and the clock lands on 5, 10 and 15.
        const FrameOutcome outcome{.presented = false, .nextWork = scheduler.secondsUntilNextWork()};
        clock += pacer.waitAfter(clock, kInterval, outcome).atMost;  // nothing else wakes it
    }
    // Four frames give three firings, as the first frame runs at time 0 with nothing due.
    ASSERT_EQ(fires.size(), 3u);
    for (std::size_t i = 0; i < fires.size(); ++i) {
        EXPECT_NEAR(fires[i].at, 5.0 * double(i + 1), 1e-6) << i;
        EXPECT_NEAR(fires[i].elapsed, 5, 1e-5) << i;
    }
}

TEST(FramePacerTest, FrameDeadlinesDoNotDriftAndALoopFarBehindStartsAfresh) {
    FramePacer pacer(0);
    double clock = 0;
    const FrameOutcome everyFrame{.presented = false, .nextWork = 0};
    double lastStart = 0;
    for (int frame = 0; frame < 100; ++frame) {
        lastStart = clock;
        pacer.beginFrame(clock);
        clock += 0.004;
        const FrameWait wait = pacer.waitAfter(clock, kInterval, everyFrame);
        EXPECT_EQ(wait.atLeast, wait.atMost) << frame;  // events wait for the deadline
        clock += wait.atMost + 0.0007;                   // each wake a little late
    }
    // Deadlines step from the previous deadline and not from the late start. Otherwise frame 99
    // would begin 99 × 0.0007 = 0.0693 s late instead of 0.0007.
    EXPECT_NEAR(lastStart, 99 * kInterval + 0.0007, 1e-9);  // the lateness does not add up

    // A frame three intervals long: the next one follows at once, then the pace resumes from
    // it instead of rushing to catch up.
    pacer.beginFrame(clock);
    clock += 3 * kInterval;
    EXPECT_EQ(pacer.waitAfter(clock, kInterval, everyFrame).atMost, 0);
    pacer.beginFrame(clock);
    clock += 0.004;
    // A full interval from this frame's own start: keeping the old deadlines would shorten the
    // wait by the 0.0007 s of lateness, or to 0 while catching up.
    EXPECT_NEAR(pacer.waitAfter(clock, kInterval, everyFrame).atMost, kInterval - 0.004, 1e-9);
}

}  // namespace
}  // namespace eng
