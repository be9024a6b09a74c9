// Timers and per-frame updates: firing times, elapsed values, one-shots, pause and resume, the time until
// the next work, the main-thread queue and its wake hook.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

#include "engine/action/TransformActions.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"
#include "support/FrameTest.h"

namespace eng {
namespace {

using test::kFrame;

// Records every firing of its handlers as (frame, elapsed).
class Ticker : public Node {
public:
    // The pool owns the new ticker, so a test that neither adds it to a parent nor retains it can
    // use it just until the pool is next drained.
    static Ticker* create() {
        auto* t = new Ticker;
        t->autorelease();
        return t;
    }
    void tickA(float dt) { a.push_back({frame(), dt}); }
    void tickB(float dt) { b.push_back({frame(), dt}); }
    // Unschedules its own selector while that timer is firing. The count goes up first, so a
    // second firing would show as 2 in `stops`.
    void stopSelf(float) {
        ++stops;
        unschedule(schedule_selector(Ticker::stopSelf));
    }
    void update(float dt) override { updates.push_back(dt); }

    // `frame` is the director's total as read inside the handler, and `elapsed` is the dt the
    // timer passed, which can exceed its interval.
    struct Fire {
        unsigned long frame;
        float elapsed;
    };
    std::vector<Fire> a, b;
    std::vector<float> updates;
    int stops = 0;

private:
    static unsigned long frame() { return Director::getInstance()->getTotalFrames(); }
};

class SchedulerTest : public test::FrameTest {
protected:
    // Needs a running scene, so call runScene() first. The scene then keeps the autoreleased
    // ticker alive, and the returned pointer is borrowed.
    Ticker* addTicker() {
        Ticker* t = Ticker::create();
        director()->getRunningScene()->addChild(t);
        return t;
    }
};

TEST_F(SchedulerTest, RepeatingTimersFireWhenTheIntervalIsReachedAndPassTheElapsedTime) {
    runScene();
    Ticker* t = addTicker();
    t->schedule(schedule_selector(Ticker::tickA), 0.1f);  // 6 frames of 1/60 s
    t->schedule(schedule_selector(Ticker::tickB), 0.25f);
    unsigned long start = director()->getTotalFrames();
    // 30 frames make 0.5 s, enough for five firings at 0.1 s and two at 0.25 s.
    frames(30);
    ASSERT_EQ(t->a.size(), 5u);
    for (std::size_t i = 0; i < t->a.size(); ++i) {
        // The first frame run still reads `start`, so the sixth reads start + 5, and the five
        // firings fall at start + 5, 11, 17, 23 and 29.
        EXPECT_EQ(t->a[i].frame, start + 6 * i + 5) << i;  // counted before the frame ends
        EXPECT_NEAR(t->a[i].elapsed, 0.1f, 1e-5) << i;
    }
    ASSERT_EQ(t->b.size(), 2u);  // 0.25 s = 15 frames
    EXPECT_EQ(t->b[0].frame, start + 14);
    EXPECT_EQ(t->b[1].frame, start + 29);
    EXPECT_NEAR(t->b[1].elapsed, 0.25f, 1e-5);
}

TEST_F(SchedulerTest, ALongFramePassesAllOfItsTimeToTheHandler) {
    runScene();
    Ticker* t = addTicker();
    t->schedule(schedule_selector(Ticker::tickA), 0.1f);
    // 0.35 s covers three intervals but gives a single firing. The 0.25 s beyond the first
    // interval is dropped: if it were carried over, the next 0.05 s frame would fire again.
    frames(1, 0.35f);
    frames(1, 0.05f);
    ASSERT_EQ(t->a.size(), 1u);
    EXPECT_FLOAT_EQ(t->a[0].elapsed, 0.35f);
}

TEST_F(SchedulerTest, OneShotAndCountedTimersStopThemselves) {
    runScene();
    Ticker* t = addTicker();
    t->scheduleOnce(schedule_selector(Ticker::tickA), 0.5f);
    // The arguments after the interval are the repeat count and the delay. Two repeats follow the
    // first firing, making three in all, and the delay stands in for the first interval instead of
    // adding to it.
    t->schedule(schedule_selector(Ticker::tickB), 0.1f, 2, 0.3f);  // at 0.3, 0.4, 0.5
    // 120 frames are 2 s, well past the last expected firing at 0.5 s, so a timer that failed to
    // stop would be caught.
    frames(120);
    ASSERT_EQ(t->a.size(), 1u);
    EXPECT_NEAR(t->a[0].elapsed, 0.5f, 1e-5);
    EXPECT_FALSE(t->isScheduled(schedule_selector(Ticker::tickA)));
    ASSERT_EQ(t->b.size(), 3u);
    EXPECT_NEAR(t->b[0].elapsed, 0.3f, 1e-5);
    EXPECT_NEAR(t->b[1].elapsed, 0.1f, 1e-5);
    // Two intervals of 0.1 s at 6 frames each.
    EXPECT_EQ(t->b[2].frame - t->b[0].frame, 12u);
}

TEST_F(SchedulerTest, IntervalZeroFiresEveryFrameAndUnschedulingInsideTheHandlerIsSafe) {
    runScene();
    Ticker* t = addTicker();
    t->schedule(schedule_selector(Ticker::tickA));
    // Removes itself in the first frame while tickA is also due every frame, so tickA's four
    // firings show that the removal did not disturb its neighbour.
    t->schedule(schedule_selector(Ticker::stopSelf), 0);
    t->scheduleUpdate();
    frames(4);
    EXPECT_EQ(t->a.size(), 4u);
    EXPECT_EQ(t->stops, 1);
    ASSERT_EQ(t->updates.size(), 4u);
    EXPECT_FLOAT_EQ(t->updates[0], kFrame);
    // Covers the per-frame update as well as the selector timers: both counts below stay at 4.
    t->unscheduleAllSelectors();
    frames(2);
    EXPECT_EQ(t->a.size(), 4u);
    EXPECT_EQ(t->updates.size(), 4u);
}

TEST_F(SchedulerTest, KeyedTimersAreSeparateFromSelectorTimersOfTheSameNode) {
    runScene();
    Ticker* t = addTicker();
    int keyed = 0;
    t->schedule([&](float) { ++keyed; }, "k", 0.1f);
    t->schedule(schedule_selector(Ticker::tickA), 0.1f);
    frames(12);
    // Both timers fire twice in the first 12 frames. Removing the key must leave the selector
    // timer running, so `keyed` stays at 2 while tickA reaches 4.
    t->unschedule("k");
    frames(12);
    EXPECT_EQ(keyed, 2);
    EXPECT_EQ(t->a.size(), 4u);
}

TEST_F(SchedulerTest, PausedTargetsKeepTheirAccumulatedTime) {
    runScene();
    Ticker* t = addTicker();
    t->schedule(schedule_selector(Ticker::tickA), 0.1f);
    frames(4);  // 4 of the 6 frames
    t->pauseSchedulerAndActions();
    // These 30 paused frames would be enough for five firings. None of their time may count, so
    // after the resume the timer still needs two frames to complete its six.
    frames(30);
    EXPECT_TRUE(t->a.empty());
    t->resumeSchedulerAndActions();
    frames(1);
    EXPECT_TRUE(t->a.empty());
    frames(1);
    ASSERT_EQ(t->a.size(), 1u);
    EXPECT_NEAR(t->a[0].elapsed, 0.1f, 1e-5);
}

TEST_F(SchedulerTest, SchedulingOnAPausedTargetKeepsItPausedUntilResumed) {
    runScene();
    Ticker* t = addTicker();
    t->schedule(schedule_selector(Ticker::tickA), 0);
    frames(1);
    t->pauseSchedulerAndActions();
    // The pause belongs to the target and not to the timers it had at the time, so a timer and an
    // update added now must wait for the resume too.
    t->schedule(schedule_selector(Ticker::tickB), 0);
    t->scheduleUpdate();
    frames(3);
    EXPECT_EQ(t->a.size(), 1u);
    EXPECT_TRUE(t->b.empty());
    EXPECT_TRUE(t->updates.empty());
    t->resumeSchedulerAndActions();
    frames(1);
    EXPECT_EQ(t->a.size(), 2u);
    EXPECT_EQ(t->b.size(), 1u);
    EXPECT_EQ(t->updates.size(), 1u);

    // Paused before it had any timer or action.
    Ticker* fresh = addTicker();
    // Nothing is registered for this node yet, so the pause has to be remembered until the timer
    // and the action arrive.
    fresh->pauseSchedulerAndActions();
    fresh->schedule(schedule_selector(Ticker::tickA), 0);
    fresh->runAction(MoveBy::create(1, {60, 0}));
    frames(3);
    EXPECT_TRUE(fresh->a.empty());
    EXPECT_EQ(fresh->getPositionX(), 0);
    fresh->resumeSchedulerAndActions();
    frames(1);
    EXPECT_EQ(fresh->a.size(), 1u);
    // 60 units in 1 s is 1 unit per frame. A value of 1 also shows that the three paused frames
    // did not advance the action.
    EXPECT_FLOAT_EQ(fresh->getPositionX(), 1);
}

TEST_F(SchedulerTest, NodesOutsideTheRunningSceneDoNotTick) {
    runScene();
    Ticker* t = Ticker::create();
    // The ticker has no parent yet and is autoreleased. This reference keeps it alive through the
    // frames before addChild and again after its removal, until the release at the end.
    t->retain();
    t->schedule(schedule_selector(Ticker::tickA), 0);
    t->scheduleUpdate();
    frames(3);
    EXPECT_TRUE(t->a.empty());
    EXPECT_TRUE(t->updates.empty());
    // Entering the running scene is what starts the timer and update scheduled earlier; neither is
    // scheduled again.
    director()->getRunningScene()->addChild(t);
    frames(1);
    EXPECT_EQ(t->a.size(), 1u);
    EXPECT_EQ(t->updates.size(), 1u);
    t->removeFromParentAndCleanup(true);
    frames(2);
    EXPECT_EQ(t->a.size(), 1u);
    t->release();
}

TEST_F(SchedulerTest, UpdatesRunByPriorityBeforeTimers) {
    Scheduler& s = *director()->getScheduler();
    Ticker* owner = Ticker::create();
    std::vector<int> order;
    // Registered first but expected last: updates go before timers whatever the order of
    // registration, and among updates the lower priority number goes first, here -1 before 5.
    s.schedule([&](float) { order.push_back(100); }, owner, "timer", 0, kRepeatForever, 0, false);
    s.scheduleUpdate([&](float) { order.push_back(5); }, owner, 5, false);
    Ticker* other = Ticker::create();
    s.scheduleUpdate([&](float) { order.push_back(-1); }, other, -1, false);
    s.update(kFrame);
    EXPECT_EQ(order, (std::vector<int>{-1, 5, 100}));
    // The callbacks hold references to the local `order`, and the director's scheduler outlives
    // this test, so they must be removed before the function returns.
    s.unscheduleAllForTarget(owner);
    s.unscheduleAllForTarget(other);
}

TEST_F(SchedulerTest, NextWorkIsNowForAnUpdateElseTheNearestUnpausedTimer) {
    // Infinity is the answer for no work at all. EXPECT_DOUBLE_EQ accepts two equal infinities, so
    // one comparison serves every case.
    const double never = std::numeric_limits<double>::infinity();
    const Scheduler::Callback nop = [](float) {};
    // `ignored` stands for the action manager, whose update the query is told to skip.
    struct Case {
        const char* name;
        std::function<void(Scheduler&, Ref* target, Ref* ignored)> setup;
        double expected;
    };
    const Case cases[] = {
        {"nothing scheduled", [](Scheduler&, Ref*, Ref*) {}, never},
        {"an update", [&](Scheduler& s, Ref* t, Ref*) { s.scheduleUpdate(nop, t, 0, false); }, 0},
        {"only the ignored update", [&](Scheduler& s, Ref*, Ref* i) { s.scheduleUpdate(nop, i, 0, false); }, never},
        {"a paused update", [&](Scheduler& s, Ref* t, Ref*) { s.scheduleUpdate(nop, t, 0, true); }, never},
        {"a removed update",
         [&](Scheduler& s, Ref* t, Ref*) {
             s.scheduleUpdate(nop, t, 0, false);
             s.unscheduleUpdate(t);
         },
         never},
        {"a timer", [&](Scheduler& s, Ref* t, Ref*) { s.schedule(nop, t, "k", 2, kRepeatForever, 0, false); }, 2},
        {"a timer of every frame",
         [&](Scheduler& s, Ref* t, Ref*) { s.schedule(nop, t, "k", 0, kRepeatForever, 0, false); }, 0},
        {"time accumulated",
         [&](Scheduler& s, Ref* t, Ref*) {
             s.schedule(nop, t, "k", 2, kRepeatForever, 0, false);
             // 0.5 s of the 2 s interval is used up, leaving 1.5.
             s.update(0.5f);
         },
         1.5},
        {"the delay before the first firing",
         [&](Scheduler& s, Ref* t, Ref*) { s.schedule(nop, t, "k", 1, kRepeatForever, 3, false); }, 3},
        {"the interval after the delay",
         [&](Scheduler& s, Ref* t, Ref*) {
             s.schedule(nop, t, "k", 1, kRepeatForever, 3, false);
             // Uses up the whole delay and fires once. From then on the 1 s interval counts, not
             // the 3 s delay.
             s.update(3);
         },
         1},
        {"an interval shortened below the time accumulated",
         [&](Scheduler& s, Ref* t, Ref*) {
             s.schedule(nop, t, "k", 2, kRepeatForever, 0, false);
             s.update(1.5f);
             // Scheduling the same key again changes the interval but keeps the 1.5 s already
             // accumulated. The plain difference would be 1 - 1.5 = -0.5, and the result is held
             // at 0.
             s.schedule(nop, t, "k", 1, kRepeatForever, 0, false);
         },
         0},
        {"the nearest of several",
         [&](Scheduler& s, Ref* t, Ref* i) {
             s.schedule(nop, t, "a", 2, kRepeatForever, 0, false);
             s.schedule(nop, t, "b", 0.75f, kRepeatForever, 0, false);
             s.schedule(nop, i, "c", 0.5f, kRepeatForever, 0, false);  // only its update is ignored
         },
         0.5},
        {"a paused timer",
         [&](Scheduler& s, Ref* t, Ref* i) {
             // Nearer than the other timer, but paused, so the 4 s one decides the answer.
             s.schedule(nop, t, "a", 0.5f, kRepeatForever, 0, true);
             s.schedule(nop, i, "b", 4, kRepeatForever, 0, false);
         },
         4},
        {"a one-shot that fired",
         [&](Scheduler& s, Ref* t, Ref*) {
             // Interval 0, no repeats and a delay of 1 s: the update below fires it once, after
             // which nothing is left to wait for.
             s.schedule(nop, t, "k", 0, 0, 1, false);
             s.update(1);
         },
         never},
        {"time running twice as fast",
         [&](Scheduler& s, Ref* t, Ref*) {
             // The answer is in unscaled seconds: 3 s of scheduler time at double speed pass in
             // 1.5 s.
             s.setTimeScale(2);
             s.schedule(nop, t, "k", 3, kRepeatForever, 0, false);
         },
         1.5},
        {"time standing still",
         [&](Scheduler& s, Ref* t, Ref*) {
             // With a scale of 0 no scheduler time passes, so the timer is not due at any finite
             // time.
             s.setTimeScale(0);
             s.schedule(nop, t, "k", 3, kRepeatForever, 0, false);
         },
         never},
    };
    for (const Case& c : cases) {
        // A new scheduler per case keeps timers, accumulated time and the time scale from leaking
        // into the next one.
        Scheduler s;
        Ticker* target = Ticker::create();
        Ticker* ignored = Ticker::create();
        c.setup(s, target, ignored);
        EXPECT_DOUBLE_EQ(s.secondsUntilNextWork(ignored), c.expected) << c.name;
    }
}

TEST_F(SchedulerTest, APostFromAnotherThreadCallsTheWakeHandlerWithTheTaskAlreadyQueued) {
    MainThreadQueue& queue = MainThreadQueue::instance();
    std::atomic<int> wakes{0};
    std::atomic<std::size_t> pendingSeen{0};
    std::thread::id wokenOn;
    // The handler calls back into the queue from inside post(), so a queue that held a
    // non-recursive lock during this call would deadlock here.
    queue.setWakeHandler([&] {
        pendingSeen = queue.pendingCount();
        wokenOn = std::this_thread::get_id();
        ++wakes;
    });
    std::thread::id poster;
    std::thread thread([&] {
        poster = std::this_thread::get_id();
        queue.post([] {});
    });
    // Besides ending the post, the join makes the plain thread ids written on the other thread
    // safe to read below.
    thread.join();
    EXPECT_EQ(wakes.load(), 1);
    EXPECT_EQ(pendingSeen.load(), 1u);  // a loop woken now finds the work
    EXPECT_EQ(wokenOn, poster);
    // The handler refers to locals of this test while the queue is a singleton, so it has to be
    // cleared before they go out of scope.
    queue.setWakeHandler(nullptr);
    std::thread([&] { queue.post([] {}); }).join();
    EXPECT_EQ(wakes.load(), 1);
    // Both tasks are still queued, including the one posted with no handler set. Running them also
    // leaves the shared queue empty for later tests.
    EXPECT_EQ(queue.runPending(), 2u);
}

TEST_F(SchedulerTest, MainThreadQueueRunsPostsFromOtherThreadsAtTheStartOfTheNextFrame) {
    runScene();
    Ticker* t = addTicker();
    std::vector<std::string> order;
    t->schedule([&](float) { order.push_back("timer"); }, "k", 0);
    std::atomic<int> posted{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            for (int j = 0; j < 50; ++j) {
                MainThreadQueue::instance().post([&] { ++posted; });
            }
        });
    // Joining first puts all 4 × 50 = 200 increments in the queue ahead of the task posted next.
    for (auto& th : threads) th.join();
    MainThreadQueue::instance().post([&] {
        order.push_back("task");
        // Posted while running: waits for the next frame.
        MainThreadQueue::instance().post([&] { order.push_back("later"); });
    });
    // Posting just queues: nothing has run until a frame does.
    EXPECT_EQ(posted.load(), 0);
    frames(1);
    EXPECT_EQ(posted.load(), 200);
    EXPECT_EQ(order, (std::vector<std::string>{"task", "timer"}));
    frames(1);
    // The second frame runs the task left over from the first before its timer, which gives
    // "later" and then "timer".
    EXPECT_EQ(order, (std::vector<std::string>{"task", "timer", "later", "timer"}));
}

}  // namespace
}  // namespace eng
