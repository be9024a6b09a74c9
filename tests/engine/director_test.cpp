// The director: scene changes, pausing the scene below a pushed one, resolution mapping, the frame loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/base/AutoreleasePool.h"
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
    static Watched* create(std::vector<std::string>* log, const char* name) {
        auto* w = new Watched(log, name);
        w->init();
        w->autorelease();
        return w;
    }
    void onEnter() override {
        Layer::onEnter();
        m_log->push_back(m_name + ":enter");
    }
    void onExit() override {
        m_log->push_back(m_name + ":exit");
        Layer::onExit();
    }
    void tick(float) { ++ticks; }
    int ticks = 0;

private:
    Watched(std::vector<std::string>* log, const char* name) : m_log(log), m_name(name) {}
    std::vector<std::string>* m_log;
    std::string m_name;
};

class DirectorTest : public test::FrameTest {
protected:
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
    below->schedule(schedule_selector(Watched::tick), 0.1f);
    below->runAction(MoveBy::create(1, {60, 0}));
    frames(33);  // 5 ticks, 33/60 of the way; 3 frames towards the next tick
    ASSERT_EQ(below->ticks, 5);

    Watched* above;
    Scene* top = sceneWith(above, "above");
    director()->pushScene(top);
    frames(1);  // the push takes effect after this frame's timers: 4 frames towards the next tick
    float x = below->getPositionX();
    EXPECT_NEAR(x, 34, 1e-3);
    frames(120);
    EXPECT_EQ(director()->getRunningScene(), top);
    EXPECT_EQ(below->ticks, 5);
    EXPECT_FLOAT_EQ(below->getPositionX(), x);

    director()->popScene();
    frames(1);  // the pop takes effect after this frame's timers
    frames(1);
    EXPECT_EQ(below->ticks, 5);
    frames(1);
    EXPECT_EQ(below->ticks, 6);
    EXPECT_NEAR(below->getPositionX(), 36, 1e-3);
    frames(24);
    EXPECT_NEAR(below->getPositionX(), 60, 1e-3);
    EXPECT_EQ(below->numberOfRunningActions(), 0u);
    EXPECT_EQ(log, (std::vector<std::string>{"below:enter", "below:exit", "above:enter", "above:exit",
                                             "below:enter"}));
}

TEST_F(DirectorTest, ReplacingCleansUpTheOldSceneAndPoppingTheLastEnds) {
    Watched* first;
    Scene* s1 = sceneWith(first, "first");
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
    EXPECT_EQ(s1->getReferenceCount(), 1u);
    EXPECT_EQ(director()->getSceneCount(), 1u);
    s1->release();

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
    director()->replaceScene(sceneWith(replacement, "replacement"));
    frames(1);
    EXPECT_EQ(director()->getSceneCount(), 2u);
    director()->popScene();
    frames(2);
    EXPECT_TRUE(below->isScheduled(schedule_selector(Watched::tick)));
    EXPECT_EQ(below->ticks, 2);  // the frame before the push and the last one
}

TEST_F(DirectorTest, ExactFitScalesXAndYIndependentlyForAWindowOfAnotherAspect) {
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
    Node* n = Node::create();
    n->setPosition(80, 360);
    Vec2 w = n->convertToWindowSpace({0, 0});
    EXPECT_NEAR(w.x, 250, 1e-3);
    EXPECT_NEAR(w.y, 125, 1e-3);
    Vec2 local = n->convertFromWindowSpace({500, 250});
    EXPECT_NEAR(local.x, 80, 1e-3);
    EXPECT_NEAR(local.y, -120, 1e-3);
}

TEST_F(DirectorTest, DeferredReleasesGoAfterTheFrameIsDrawn) {
    test::RecordingRenderer r;
    director()->setRenderer(&r);
    runScene();
    Node* temp = Node::create();
    temp->retain();  // to watch it
    bool aliveWhileDrawing = false;
    r.onEnd = [&] { aliveWhileDrawing = temp->getReferenceCount() == 2; };
    frames(1);
    EXPECT_TRUE(aliveWhileDrawing);
    EXPECT_EQ(temp->getReferenceCount(), 1u);
    temp->release();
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
    EXPECT_EQ(r.ended, 1);
    director()->startAnimation();
    frames(2);
    EXPECT_EQ(w->ticks, 2);
    EXPECT_EQ(r.ended, 3);
    director()->setRenderer(nullptr);
}

TEST_F(DirectorTest, KeepsTheSettingsTheGameAsksFor) {
    director()->setAnimationInterval(1.0 / 30);
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 30);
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
