// The director: scene changes, pausing the scene below a pushed one, resolution mapping, the frame loop and
// the time until it next has work.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/Touch.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "support/FrameTest.h"
#include "support/RecordingRenderer.h"

namespace eng {
namespace {

using test::kFrame;

// Counts its timer firings and its enter/exit calls.
class Watched : public Layer {
public:
    // The returned layer is autoreleased, so the caller owns nothing: a parent has to take it
    // before the pool drains, as sceneWith does with addChild.
    static Watched* create(std::vector<std::string>* log, const char* name) {
        auto* w = new Watched(log, name);
        w->init();
        w->autorelease();
        return w;
    }
    // Enter is logged after the base call and exit before it, so both entries are written while
    // the layer still counts as entered.
    void onEnter() override {
        Layer::onEnter();
        m_log->push_back(m_name + ":enter");
    }
    void onExit() override {
        m_log->push_back(m_name + ":exit");
        Layer::onExit();
    }
    // Ignores the elapsed time it is passed, so ticks counts firings alone and a late or merged
    // firing would show as a wrong number.
    void tick(float) { ++ticks; }
    int ticks = 0;

private:
    // Private, so that create is the way in and no instance misses init or autorelease. The log is
    // borrowed, not owned, and has to outlive the layer.
    Watched(std::vector<std::string>* log, const char* name) : m_log(log), m_name(name) {}
    std::vector<std::string>* m_log;
    std::string m_name;
};

class DirectorTest : public test::FrameTest {
protected:
    // Hands back two things: the scene as the result and its watched layer through w, which the
    // caller may leave uninitialised. The layer writes to the fixture's log, so entries from
    // several scenes land in one list in the order they happened.
    Scene* sceneWith(Watched*& w, const char* name) {
        Scene* s = Scene::create();
        w = Watched::create(&log, name);
        s->addChild(w);
        return s;
    }
    std::vector<std::string> log;
};

TEST_F(DirectorTest, APushedScenePausesTheOneBelowWhichResumesExactlyWhereItWas) {
    Watched* below;
    director()->runWithScene(sceneWith(below, "below"));
    EXPECT_EQ(director()->getRunningScene(), nullptr);  // takes effect in the next frame
    frames(1, 0);
    // 0.1 s is 6 frames of 1/60 s, so 33 frames give 5 firings (30 frames) with 3 left over. The
    // move covers 60 points in 60 frames, one point a frame, which makes the position a count of
    // the frames the action has run.
    below->schedule(schedule_selector(Watched::tick), 0.1f);
    below->runAction(MoveBy::create(1, {60, 0}));
    frames(33);  // 5 ticks, 33/60 of the way; 3 frames towards the next tick
    ASSERT_EQ(below->ticks, 5);

    Watched* above;
    Scene* top = sceneWith(above, "above");
    director()->pushScene(top);
    frames(1);  // the push takes effect after this frame's timers: 4 frames towards the next tick
    // 33 points before the push plus one for the frame that carried it out. This value is the
    // reference for the 120 frames during which nothing below may move.
    float x = below->getPositionX();
    EXPECT_NEAR(x, 34, 1e-3);
    frames(120);
    EXPECT_EQ(director()->getRunningScene(), top);
    EXPECT_EQ(below->ticks, 5);
    EXPECT_FLOAT_EQ(below->getPositionX(), x);

    director()->popScene();
    // Two frames, yet only the second reaches the layer below: the first still runs with it
    // paused. That second frame is number 5 of the 6 the timer needs, hence still 5 ticks. The
    // next one completes the interval, and the position has then gone from 34 to 36.
    frames(1);  // the pop takes effect after this frame's timers
    frames(1);
    EXPECT_EQ(below->ticks, 5);
    frames(1);
    EXPECT_EQ(below->ticks, 6);
    EXPECT_NEAR(below->getPositionX(), 36, 1e-3);
    // 36 + 24 = 60 frames of running time in all, exactly the action's one second. Had the paused
    // time been counted, the move would have ended long before.
    frames(24);
    EXPECT_NEAR(below->getPositionX(), 60, 1e-3);
    EXPECT_EQ(below->numberOfRunningActions(), 0u);
    // The outgoing scene exits before the incoming one enters, on the push and on the pop alike.
    EXPECT_EQ(log, (std::vector<std::string>{"below:enter", "below:exit", "above:enter", "above:exit",
                                             "below:enter"}));
}

TEST_F(DirectorTest, ReplacingCleansUpTheOldSceneAndPoppingTheLastEnds) {
    Watched* first;
    Scene* s1 = sceneWith(first, "first");
    // The extra reference keeps the scene and its layer alive after the replacement, so that first
    // can still be asked about its actions and timers below.
    s1->retain();
    director()->runWithScene(s1);
    frames(1);
    first->schedule(schedule_selector(Watched::tick), 0);
    first->runAction(MoveBy::create(1, {10, 0}));
    Watched* second;
    director()->replaceScene(sceneWith(second, "second"));
    frames(1);
    EXPECT_EQ(first->numberOfRunningActions(), 0u);
    EXPECT_FALSE(first->isScheduled(schedule_selector(Watched::tick)));
    // One reference left is the test's own: the director has let go of the scene. The release
    // below therefore destroys it, and first must not be used after that.
    EXPECT_EQ(s1->getReferenceCount(), 1u);
    EXPECT_EQ(director()->getSceneCount(), 1u);
    s1->release();

    // A pop is only a request until the next frame, even for the last scene, so shouldQuit turns
    // true after frames(1) and not here.
    director()->popScene();
    EXPECT_FALSE(director()->shouldQuit());
    frames(1);
    EXPECT_TRUE(director()->shouldQuit());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(log.back(), "second:exit");
}

TEST_F(DirectorTest, AScenePushedAndReplacedInOneFrameLeavesTheOneBelowIntact) {
    Watched* below;
    director()->runWithScene(sceneWith(below, "below"));
    frames(1);
    below->schedule(schedule_selector(Watched::tick), 0);
    Watched* pushed;
    Watched* replacement;
    director()->pushScene(sceneWith(pushed, "pushed"));
    // Both requests are made before any frame runs. The replacement has to take the place of the
    // pushed scene, not of the running one, which leaves two on the stack: below and replacement.
    director()->replaceScene(sceneWith(replacement, "replacement"));
    frames(1);
    EXPECT_EQ(director()->getSceneCount(), 2u);
    director()->popScene();
    // The first frame carries out the pop after its timers, with below still paused; the second
    // lets it tick again. With the tick from the frame of the push that makes 2.
    frames(2);
    EXPECT_TRUE(below->isScheduled(schedule_selector(Watched::tick)));
    EXPECT_EQ(below->ticks, 2);  // the frame before the push and the last one
}

TEST_F(DirectorTest, ExactFitScalesXAndYIndependentlyForAWindowOfAnotherAspect) {
    // The scales are 1000 / 320 = 3.125 and 500 / 480 = 1.0417. Pixels count down from the top and
    // points up from the bottom, so pixel (250, 125) becomes x = 250 / 3.125 = 80 and y = (500 -
    // 125) / 1.0417 = 360.
    director()->setFrameSize(1000, 500);  // 2:1 window for a 2:3 design
    EXPECT_EQ(director()->getWinSize(), Size(320, 480));
    EXPECT_FLOAT_EQ(director()->getScaleX(), 1000.f / 320);
    EXPECT_FLOAT_EQ(director()->getScaleY(), 500.f / 480);
    struct Case {
        Vec2 pixel, point;
    } cases[] = {
        {{0, 500}, {0, 0}}, {{1000, 0}, {320, 480}}, {{500, 250}, {160, 240}}, {{250, 125}, {80, 360}}};
    for (const Case& c : cases) {
        Vec2 p = director()->convertToGL(c.pixel);
        EXPECT_NEAR(p.x, c.point.x, 1e-3);
        EXPECT_NEAR(p.y, c.point.y, 1e-3);
        Vec2 back = director()->convertToUI(c.point);
        EXPECT_NEAR(back.x, c.pixel.x, 1e-3);
        EXPECT_NEAR(back.y, c.pixel.y, 1e-3);
    }
    // Window space is in pixels with y down, so the node's origin at point (80, 360) lands on
    // pixel (250, 125). The way back takes pixel (500, 250) to point (160, 240) and subtracts the
    // node's position, giving (80, -120).
    Node* n = Node::create();
    n->setPosition(80, 360);
    Vec2 w = n->convertToWindowSpace({0, 0});
    EXPECT_NEAR(w.x, 250, 1e-3);
    EXPECT_NEAR(w.y, 125, 1e-3);
    Vec2 local = n->convertFromWindowSpace({500, 250});
    EXPECT_NEAR(local.x, 80, 1e-3);
    EXPECT_NEAR(local.y, -120, 1e-3);
}

// Records where each touch of the scene began, moved and ended, in points.
class TouchLog : public Layer {
public:
    bool ccTouchBegan(Touch* t) override { return note("began", t); }
    void ccTouchMoved(Touch* t) override { note("moved", t); }
    void ccTouchEnded(Touch* t) override { note("ended", t); }
    // Returns true so that ccTouchBegan claims the touch; a refused touch would bring no moved or
    // ended calls. One decimal is enough to compare positions as text without rounding noise.
    bool note(const char* what, Touch* t) {
        char line[64];
        std::snprintf(line, sizeof line, "%s %.1f,%.1f", what, t->getLocation().x, t->getLocation().y);
        seen.push_back(line);
        return true;
    }
    std::vector<std::string> seen;
};

TEST_F(DirectorTest, ShowAllKeepsTheDesignAreaWholeCentredWithBarsForEveryWindowShape) {
    struct Case {
        float frameW, frameH;
        float scale;         // pixels per point on both axes
        float left, top;     // the design area's top-left pixel
    };
    // The smaller of the two axis ratios is the scale, and the space left over is halved. For 1000
    // x 500 that is min(3.125, 1.0417), an area 333.3 pixels wide and a bar of (1000 - 333.3) / 2
    // = 333.3, placed at whole pixel 333.
    const Case cases[] = {
        {1000, 500, 500.f / 480, 333, 0},   // landscape: bars left and right
        {480, 480, 1, 80, 0},               // square
        {300, 900, 300.f / 320, 0, 225},    // taller than the design: bars above and below
        {640, 960, 2, 0, 0},                // the design's own shape: no bars
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.frameW)) + "x" + std::to_string(int(c.frameH)));
        director()->setFrameSize(c.frameW, c.frameH);
        director()->setDesignResolutionSize(320, 480, ResolutionPolicy::ShowAll);
        EXPECT_EQ(director()->getWinSize(), Size(320, 480));
        EXPECT_FLOAT_EQ(director()->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(director()->getScaleY(), c.scale);
        const float right = c.left + 320 * c.scale, bottom = c.top + 480 * c.scale;
        struct Map {
            Vec2 pixel, point;
        } maps[] = {
            {{(c.left + right) / 2, (c.top + bottom) / 2}, {160, 240}},  // centre
            {{c.left, c.top}, {0, 480}},                                 // corners of the design area
            {{right, bottom}, {320, 0}},
            {{c.left, bottom}, {0, 0}},
        };
        for (const Map& m : maps) {
            Vec2 p = director()->convertToGL(m.pixel);
            EXPECT_NEAR(p.x, m.point.x, 1e-3);
            EXPECT_NEAR(p.y, m.point.y, 1e-3);
            Vec2 back = director()->convertToUI(m.point);
            EXPECT_NEAR(back.x, m.pixel.x, 1e-3);
            EXPECT_NEAR(back.y, m.pixel.y, 1e-3);
        }
    }
    // A resize fits again instead of stretching.
    director()->setFrameSize(960, 640);
    // Height is now the tighter side: 640 / 480 = 1.333 against 960 / 320 = 3. The policy was not
    // set again, so the resize alone has to bring the new fit.
    EXPECT_FLOAT_EQ(director()->getScaleX(), 640.f / 480);
    EXPECT_FLOAT_EQ(director()->getScaleY(), 640.f / 480);
    // The bar is (960 - 426.7) / 2 = 266.7 pixels, so the edge goes to the nearest whole pixel and
    // is not cut down to 266.
    EXPECT_EQ(director()->convertToUI({0, 480}), Vec2(267, 0));  // 426.7 pixels wide, from the whole pixel 267
}

TEST_F(DirectorTest, ATouchBegunInABarTouchesNothingWhileOneBegunInsideMayLeaveIt) {
    // 1000 × 500 pixels: the design area spans x 333 to 666.3, bars on either side.
    director()->setFrameSize(1000, 500);
    director()->setDesignResolutionSize(320, 480, ResolutionPolicy::ShowAll);
    Scene* scene = runScene();
    auto* log = new TouchLog;
    log->init();
    log->autorelease();
    log->setTouchEnabled(true);
    scene->addChild(log);
    // The x values 332 and 334, 665 and 668 sit close to the two edges. A press that counts leaves
    // two entries, began and ended; one in a bar leaves none, not even the end.
    struct Press {
        Vec2 pixel;
        bool touches;
    } presses[] = {
        {{10, 250}, false}, {{332, 250}, false}, {{668, 10}, false}, {{999, 499}, false},
        {{334, 1}, true},   {{500, 250}, true},  {{665, 499}, true},
    };
    for (const Press& p : presses) {
        log->seen.clear();
        director()->handleTouchBegin(0, p.pixel);
        director()->handleTouchEnd(0, p.pixel);
        EXPECT_EQ(log->seen.size(), p.touches ? 2u : 0u) << p.pixel.x << "," << p.pixel.y;
    }
    // A drag from inside into a bar keeps going and ends there.
    log->seen.clear();
    // With the edge at 333 and 1.0417 pixels per point, x = 458 gives 125 / 1.0417 = 120 and x =
    // 233 gives -100 / 1.0417 = -96. The position is not clamped to the design area.
    director()->handleTouchBegin(1, {458, 250});
    director()->handleTouchMove(1, {233, 250});
    director()->handleTouchEnd(1, {233, 250});
    EXPECT_EQ(log->seen, (std::vector<std::string>{"began 120.0,240.0", "moved -96.0,240.0", "ended -96.0,240.0"}));
}

TEST_F(DirectorTest, DeferredReleasesGoAfterTheFrameIsDrawn) {
    test::RecordingRenderer r;
    director()->setRenderer(&r);
    runScene();
    Node* temp = Node::create();
    temp->retain();  // to watch it
    bool aliveWhileDrawing = false;
    // Two references while drawing are the pool's and the test's. Seeing 1 here would mean the
    // pool was drained before the renderer finished.
    r.onEnd = [&] { aliveWhileDrawing = temp->getReferenceCount() == 2; };
    frames(1);
    EXPECT_TRUE(aliveWhileDrawing);
    EXPECT_EQ(temp->getReferenceCount(), 1u);
    temp->release();
    // The renderer is a local of this test, so the director must drop it before it goes out of
    // scope.
    director()->setRenderer(nullptr);
}

TEST_F(DirectorTest, AStoppedLoopRunsNothingAndRestartsWhereItWas) {
    test::RecordingRenderer r;
    director()->setRenderer(&r);
    Watched* w;
    director()->runWithScene(sceneWith(w, "w"));
    frames(1);
    w->schedule(schedule_selector(Watched::tick), 0);
    director()->stopAnimation();
    frames(5);
    EXPECT_EQ(w->ticks, 0);
    // The one finished drawing is from the frame before the stop; the five stopped frames add
    // neither ticks nor drawings. After the restart two frames make it 3.
    EXPECT_EQ(r.ended, 1);
    director()->startAnimation();
    frames(2);
    EXPECT_EQ(w->ticks, 2);
    EXPECT_EQ(r.ended, 3);
    director()->setRenderer(nullptr);
}

TEST_F(DirectorTest, NextWorkIsNowForWhatIsDueEveryFrameElseTheNextTimer) {
    const double never = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::function<void(Watched&)> setup;
        double expected;
    };
    // Each row gives the setup done on a fresh running scene and the wait expected right after it:
    // 0 for work due in the next frame, infinity when nothing will come by itself.
    const Case cases[] = {
        {"nothing", [](Watched&) {}, never},
        {"a running action", [](Watched& w) { w.runAction(MoveBy::create(1, {10, 0})); }, 0},
        {"an action on a paused node",
         [](Watched& w) {
             // Pausing comes first, so the action is added to a node that is already paused and
             // must not count as running.
             w.pauseSchedulerAndActions();
             w.runAction(MoveBy::create(1, {10, 0}));
         },
         never},
        {"an action that has finished",
         [](Watched& w) {
             // The delay lasts one frame and two are run, so the action is over and must no longer
             // keep the loop awake.
             w.runAction(DelayTime::create(kFrame));
             frames(2);
         },
         never},
        {"a queued task", [](Watched&) { MainThreadQueue::instance().post([] {}); }, 0},
        {"a per-frame update", [](Watched& w) { w.scheduleUpdate(); }, 0},
        {"only a 2 s timer", [](Watched& w) { w.scheduleOnce(schedule_selector(Watched::tick), 2); }, 2},
        {"a timer while the director is paused",
         [](Watched& w) {
             w.scheduleOnce(schedule_selector(Watched::tick), 2);
             director()->pause();
         },
         never},
        {"a scene change", [](Watched&) { director()->replaceScene(Scene::create()); }, 0},
        {"an end", [](Watched&) { director()->end(); }, 0},
    };
    for (const Case& c : cases) {
        // Starting over for each row keeps a pause, an end or a pending scene change from deciding
        // the result of the next.
        resetDirector(320, 480);
        Watched* w;
        runScene(sceneWith(w, "w"));
        c.setup(*w);
        EXPECT_DOUBLE_EQ(director()->secondsUntilNextWork(), c.expected) << c.name;
    }
}

TEST_F(DirectorTest, KeepsTheSettingsTheGameAsksFor) {
    director()->setAnimationInterval(1.0 / 30);
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 30);
    // An interval of zero leaves the earlier 1/30 in force.
    director()->setAnimationInterval(0);  // refused
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 30);
    director()->setAnimationInterval(1.0 / 60);
    director()->setDisplayStats(true);
    EXPECT_TRUE(director()->isDisplayStats());
    director()->setDisplayStats(false);
    director()->setContentScaleFactor(2);
    EXPECT_FLOAT_EQ(director()->getContentScaleFactor(), 2);
    director()->setContentScaleFactor(1);
}

}  // namespace
}  // namespace eng
