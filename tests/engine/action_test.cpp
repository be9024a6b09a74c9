// Actions: exact timing, end states, sequences, repeats, blink, jump, and the action manager.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/scene/Node.h"
#include "support/FrameTest.h"

namespace eng {
namespace {

using test::kFrame;

// Runs actions on a real node in a running scene, stepping the director frame by frame and
// comparing the node's state with values worked out by hand. Sixty default frames make one second,
// so 30 frames are the middle of a one-second action. The fixture places its node at (10, 20), the
// base of the expected positions. The scene keeps that node alive, so tests that take it out
// retain it first, and actions inspected after they finish are retained too.
class ActionTest : public test::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        runScene();
        node = Node::create();
        node->setPosition(10, 20);
        director()->getRunningScene()->addChild(node);
    }
    Node* node = nullptr;
};

// make is a factory, so an action is created only when its case runs, after the node has been
// reset. read turns the property under test into text, which lets one table cover positions,
// scales, angles and opacities.
struct Case {
    const char* name;
    std::function<FiniteTimeAction*()> make;
    std::function<std::string(Node*)> read;
    std::string atHalf, atEnd;
};

// Two decimals hide the small float error left by adding up frame times.
std::string pos(Node* n) {
    char buf[64];
    snprintf(buf, sizeof buf, "%.2f,%.2f", n->getPosition().x, n->getPosition().y);
    return buf;
}
std::string scale(Node* n) {
    char buf[64];
    snprintf(buf, sizeof buf, "%.3f,%.3f", n->getScaleX(), n->getScaleY());
    return buf;
}
// The cast cuts the fraction off instead of rounding, so 224.9 would read as 224.
std::string rot(Node* n) { return std::to_string(static_cast<int>(n->getRotation())); }
std::string opa(Node* n) { return std::to_string(n->getOpacity()); }

// RotateTo from 350 to 10 goes 20 degrees forward, through 360 to 370, not 340 back. FadeIn starts
// from 0 although the node is opaque, hence 128 at half time. JumpTo is at the top of its arc
// there, 20 + 30 = 50, while the double jump has just landed between its two arcs at 20.
TEST_F(ActionTest, IntervalActionsReachTheirEndStateExactlyAtTheirDuration) {
    // Starting state: position (10, 20), scale 1, rotation 0 (350 for RotateTo), opacity 255 (100 for FadeTo).
    const Case cases[] = {
        {"MoveTo", [] { return MoveTo::create(1, {110, 220}); }, pos, "60.00,120.00", "110.00,220.00"},
        {"MoveBy", [] { return MoveBy::create(1, {-10, 40}); }, pos, "5.00,40.00", "0.00,60.00"},
        {"ScaleTo", [] { return ScaleTo::create(1, 3); }, scale, "2.000,2.000", "3.000,3.000"},
        {"ScaleToXY", [] { return ScaleTo::create(1, 2, 0); }, scale, "1.500,0.500", "2.000,0.000"},
        {"ScaleBy", [] { return ScaleBy::create(1, 0.5f, 4); }, scale, "0.750,2.500", "0.500,4.000"},
        {"RotateBy", [] { return RotateBy::create(1, 450); }, rot, "225", "450"},
        {"RotateToShortWay", [] { return RotateTo::create(1, 10); }, rot, "360", "370"},
        {"FadeOut", [] { return FadeOut::create(1); }, opa, "128", "0"},
        {"FadeIn", [] { return FadeIn::create(1); }, opa, "128", "255"},
        {"FadeTo", [] { return FadeTo::create(1, 200); }, opa, "150", "200"},
        {"JumpTo", [] { return JumpTo::create(1, {50, 20}, 30, 1); }, pos, "30.00,50.00", "50.00,20.00"},
        {"JumpBy2", [] { return JumpBy::create(1, {40, 0}, 30, 2); }, pos, "30.00,20.00", "50.00,20.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->stopAllActions();
        node->setPosition(10, 20);
        node->setScale(1);
        node->setRotation(std::string(c.name) == "RotateToShortWay" ? 350 : 0);
        node->setOpacity(std::string(c.name) == "FadeTo" ? 100 : 255);
        Action* a = node->runAction(c.make());
        // The manager lets go of the action when it finishes, and isDone() is still asked after
        // that.
        a->retain();
        frames(30);
        EXPECT_EQ(c.read(node), c.atHalf);
        // This makes 59 of 60 frames, so an action that ends one frame early is caught here and
        // one that ends late is caught after the next.
        frames(29);
        EXPECT_FALSE(a->isDone());
        frames(1);
        EXPECT_TRUE(a->isDone());
        EXPECT_EQ(c.read(node), c.atEnd);
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
        a->release();
    }
}

// Each jump takes 30 frames and rises 40 * 4 * f * (1 - f), f being the fraction of that jump.
// ys[i] is the height after i + 1 frames, so ys[6] has f = 7/30 and is about 48.62.
TEST_F(ActionTest, JumpFollowsAParabolaOfTheGivenHeightPerJump) {
    node->runAction(JumpBy::create(1, {0, 0}, 40, 2));
    std::vector<float> ys;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        ys.push_back(node->getPositionY());
    }
    EXPECT_NEAR(ys[14], 20 + 40, 1e-3);  // top of the first jump at t = 0.25
    EXPECT_NEAR(ys[29], 20, 1e-3);       // back down between the jumps
    EXPECT_NEAR(ys[44], 20 + 40, 1e-3);
    EXPECT_NEAR(ys[6], 20 + 40 * 4 * (7 / 30.f) * (1 - 7 / 30.f), 1e-3);
    EXPECT_FLOAT_EQ(ys[59], 20);
}

TEST_F(ActionTest, BlinkTogglesWithPeriodDurationOverCountAndRestoresVisibility) {
    node->runAction(Blink::create(1.2f, 4));  // period 0.3 s = 18 frames: 9 hidden, then 9 shown
    std::string seen;
    for (int i = 0; i < 72; ++i) {
        frames(1);
        if (i % 9 == 4) seen += node->isVisible() ? 'v' : '-';  // the middle of each half
    }
    EXPECT_EQ(seen, "-v-v-v-v");
    EXPECT_TRUE(node->isVisible());

    node->setVisible(false);
    // The period is 0.5 s, 15 frames hidden and 15 shown. After 20 frames the node is in a shown
    // half, so being hidden afterwards can only come from the stop.
    Action* b = node->runAction(Blink::create(1, 2));
    frames(20);
    node->stopAction(b);
    EXPECT_FALSE(node->isVisible());  // stopped early: back to hidden
}

// The frame counter still holds the old total while actions run, so a callback in the first frame
// logs start + 0. The 0.5 s move ends in the 30th frame and logs 29; the next two parts of 15
// frames each give 44 and 59.
TEST_F(ActionTest, SequenceSplitsTimeExactlyAndRunsInstantPartsOnce) {
    std::vector<std::string> log;
    auto mark = [&](const char* what) {
        return CallFunc::create([&log, what] {
            log.push_back(std::string(what) + "@" + std::to_string(Director::getInstance()->getTotalFrames()));
        });
    };
    unsigned long start = director()->getTotalFrames();
    node->runAction(Sequence::create(mark("a"), MoveBy::create(0.5f, {30, 0}), mark("b"),
                                     DelayTime::create(0.25f), mark("c"), MoveBy::create(0.25f, {0, 10}),
                                     mark("d"), nullptr));
    frames(30);
    EXPECT_EQ(pos(node), "40.00,20.00");
    // Runs 15 frames past the end, so a callback fired twice would show up as an extra log entry.
    frames(45);
    auto at = [&](const char* w, unsigned long k) { return std::string(w) + "@" + std::to_string(start + k); };
    EXPECT_EQ(log, (std::vector<std::string>{at("a", 0), at("b", 29), at("c", 44), at("d", 59)}));
    EXPECT_EQ(pos(node), "40.00,30.00");
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, AFrameLongerThanPartsOfASequenceStillRunsEveryPart) {
    int calls = 0;
    node->runAction(Sequence::create(MoveTo::create(0.1f, {0, 0}), CallFunc::create([&] { ++calls; }),
                                     MoveTo::create(0.1f, {5, 5}), nullptr));
    // One frame of a whole second, five times the sequence's 0.2 s: the first move and the
    // callback are passed over within it but must still take effect in order.
    frames(1, 1.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(pos(node), "5.00,5.00");
}

// The fade is done at frame 30 while the move is only half way, 10 + 30 = 40; the spawn counts as
// done when the longer move is.
TEST_F(ActionTest, SpawnRunsTogetherAndLastsAsLongAsTheLongest) {
    Action* s = node->runAction(Spawn::create(MoveBy::create(1, {60, 0}), FadeTo::create(0.5f, 0), nullptr));
    s->retain();
    frames(30);
    EXPECT_EQ(pos(node), "40.00,20.00");
    EXPECT_EQ(node->getOpacity(), 0);
    frames(30);
    EXPECT_TRUE(s->isDone());
    EXPECT_EQ(pos(node), "70.00,20.00");
    s->release();
}

// Three rounds of 15 frames fill 45. Each round moves on from where the last one ended, 14, 18,
// 22, and the 30 frames after that must add nothing.
TEST_F(ActionTest, RepeatRunsTheActionNTimesBackToBack) {
    int calls = 0;
    node->runAction(Repeat::create(
        Sequence::create(MoveBy::create(0.25f, {4, 0}), CallFunc::create([&] { ++calls; }), nullptr), 3));
    frames(15);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(pos(node), "14.00,20.00");
    frames(30);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(pos(node), "22.00,20.00");
    frames(30);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);

    int instant = 0;
    // Rounds without duration do not wait for a frame each: all four run in one.
    node->runAction(Repeat::create(CallFunc::create([&] { ++instant; }), 4));
    frames(1);
    EXPECT_EQ(instant, 4);
}

// A lap is 6 frames, so 60 frames make ten. The long frame of 0.35 s is 3.5 laps: the count goes
// to 13 and x to 20 + 3.5 = 23.5. Dropping the time left over at a lap's end would lose the later
// laps.
TEST_F(ActionTest, RepeatForeverCarriesLeftoverTimeIntoTheNextRun) {
    int laps = 0;
    node->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.1f, {1, 0}), CallFunc::create([&] { ++laps; }), nullptr)));
    frames(60);
    EXPECT_EQ(laps, 10);
    EXPECT_EQ(pos(node), "20.00,20.00");
    frames(1, 0.35f);  // three more laps and half of one
    EXPECT_EQ(laps, 13);
    EXPECT_EQ(pos(node), "23.50,20.00");
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

TEST_F(ActionTest, InstantActionsShowHideCallBackAndRemove) {
    Node* seen = nullptr;
    node->setVisible(false);
    // RemoveSelf makes the scene give up its reference, and the node is still examined afterwards.
    node->retain();
    node->runAction(Sequence::create(Show::create(), DelayTime::create(0.1f), Hide::create(),
                                     CallFuncN::create([&](Node* n) { seen = n; }), RemoveSelf::create(), nullptr));
    frames(1);
    EXPECT_TRUE(node->isVisible());
    frames(6);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(seen, node);
    EXPECT_EQ(node->getParent(), nullptr);
    // Only the test's own reference is left, so neither the scene nor the finished sequence still
    // holds the node.
    EXPECT_EQ(node->getReferenceCount(), 1u);
    node->release();
}

// Records calls made through member function selectors; last keeps the node handed to the
// callback, which is the one running the action and not this target.
class Target : public Node {
public:
    void hit() { ++hits; }
    void hitN(Node* n) { last = n; }
    int hits = 0;
    Node* last = nullptr;
};

TEST_F(ActionTest, SelectorCallBacksRetainTheirTargetUntilTheActionGoes) {
    auto* t = new Target;
    node->runAction(Sequence::create(CallFunc::create(t, callfunc_selector(Target::hit)),
                                     CallFuncN::create(t, callfuncN_selector(Target::hitN)), nullptr));
    // One reference from new and one from each of the two callback actions.
    EXPECT_EQ(t->getReferenceCount(), 3u);
    frames(2);
    EXPECT_EQ(t->hits, 1);
    EXPECT_EQ(t->last, node);
    EXPECT_EQ(t->getReferenceCount(), 1u);
    t->release();
}

// After 15 frames the move is stopped at x = 25 and the rotation stands at 15. The 30 paused
// frames change nothing, and the scale added meanwhile waits as well. The 15 frames after resuming
// bring the rotation to 30 and the half-second scale to its middle, 1.5.
TEST_F(ActionTest, ManagerStopsByTagAndAllAndPausesWithTheNode) {
    Action* a = MoveBy::create(1, {60, 0});
    a->setTag(7);
    node->runAction(a);
    node->runAction(RotateBy::create(1, 60));
    EXPECT_EQ(node->getActionByTag(7), a);
    frames(15);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    node->pauseSchedulerAndActions();
    node->runAction(ScaleTo::create(0.5f, 2));  // a paused node stays paused
    frames(30);
    EXPECT_FLOAT_EQ(node->getRotation(), 15);
    EXPECT_FLOAT_EQ(node->getScale(), 1);
    node->resumeSchedulerAndActions();
    frames(15);
    EXPECT_FLOAT_EQ(node->getRotation(), 30);
    EXPECT_FLOAT_EQ(node->getScale(), 1.5f);
    node->stopAllActions();
    frames(30);
    EXPECT_FLOAT_EQ(node->getRotation(), 30);
    EXPECT_EQ(pos(node), "25.00,20.00");
}

// The callback stops the very sequence that is calling it, along with a second action on the same
// node, while the manager is still going through them. The position is read only after that frame,
// so either order of the two actions passes.
TEST_F(ActionTest, AnActionMayStopEveryActionOfItsNodeMidFrame) {
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([this] { node->stopAllActions(); }),
                                     nullptr));
    node->runAction(MoveBy::create(1, {60, 0}));
    frames(6);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    float x = node->getPositionX();
    frames(10);
    EXPECT_FLOAT_EQ(node->getPositionX(), x);
}

TEST_F(ActionTest, RemovingANodeWithCleanupStopsItsActionsAndWithoutKeepsThemPaused) {
    // Between removal and being added again no scene holds the node, so this reference keeps it
    // alive.
    node->retain();
    node->runAction(MoveBy::create(1, {60, 0}));
    frames(30);
    node->removeFromParentAndCleanup(false);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    // Frames spent outside the scene do not count: the move stays at 40 and needs its remaining 30
    // frames once the node is back.
    frames(10);
    EXPECT_EQ(pos(node), "40.00,20.00");
    director()->getRunningScene()->addChild(node);
    frames(30);
    EXPECT_EQ(pos(node), "70.00,20.00");
    node->runAction(MoveBy::create(1, {60, 0}));
    node->removeFromParentAndCleanup(true);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    node->release();
}

TEST_F(ActionTest, ANodeDestroyedWithRunningActionsDropsThemUntouched) {
    bool gone = false;
    // A local struct cannot reach the test's variables, so it gets a pointer to the flag its
    // destructor sets.
    struct Doomed : Node {
        bool* gone;
        ~Doomed() override { *gone = true; }
    };
    auto* d = new Doomed;
    d->gone = &gone;
    director()->getRunningScene()->addChild(d);
    d->release();  // the scene holds the only reference
    Action* blink = d->runAction(Sequence::create(Blink::create(1, 3), RemoveSelf::create(), nullptr));
    blink->retain();
    frames(5);
    // Removal drops the last reference, so the node is destroyed while its sequence is still
    // running. Blink sets visibility and RemoveSelf detaches the node, so either would touch freed
    // memory if the action kept its target.
    d->removeFromParentAndCleanup(false);
    EXPECT_TRUE(gone);
    EXPECT_EQ(blink->getTarget(), nullptr);
    // Long enough to pass the sequence's one second, when RemoveSelf would have been due.
    frames(60);
    blink->release();
}

}  // namespace
}  // namespace eng
