// Nodes: drawing order and z ties, transforms and conversions, opacity cascade, enter/exit, clean-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "support/FrameTest.h"
#include "support/RecordingRenderer.h"

namespace eng {
namespace {

// Records its name, world origin and displayed opacity when drawn.
class Mark : public Node {
public:
    // The log is borrowed, not owned, so it has to outlive the mark. The mark is autoreleased:
    // retain it or give it a parent to keep it past the next pool drain.
    static Mark* create(std::string name, std::vector<std::string>* log) {
        auto* m = new Mark;
        m->m_name = std::move(name);
        m->m_log = log;
        m->autorelease();
        return m;
    }
    // Puts nothing on the renderer: the order of names in the log is the drawing order, and the
    // transform and opacity are kept for the test to read after the visit.
    void draw(Renderer&, const AffineTransform& t) override {
        m_log->push_back(m_name);
        world = t;
        opacity = getDisplayedOpacity();
    }
    void onEnter() override {
        Node::onEnter();
        ++enters;
    }
    void onExit() override {
        Node::onExit();
        ++exits;
    }
    AffineTransform world;
    uint8_t opacity = 0;
    int enters = 0, exits = 0;

private:
    std::string m_name;
    std::vector<std::string>* m_log = nullptr;
};

using Log = std::vector<std::string>;

class NodeTest : public test::FrameTest {
protected:
    Log draw(Node* root) {
        // Emptied first, so that the result holds this visit alone; the copy returned survives the
        // next one.
        log.clear();
        root->visit(renderer);
        return log;
    }
    Mark* mark(const char* name) { return Mark::create(name, &log); }
    test::RecordingRenderer renderer;
    Log log;
};

TEST_F(NodeTest, DrawsNegativeZThenTheNodeThenTheRestWithTiesInOrderOfAddition) {
    Mark* root = mark("root");
    Mark* b = mark("b0");
    root->addChild(b, 0);
    root->addChild(mark("c-1"), -1);
    root->addChild(mark("d2"), 2);
    root->addChild(mark("e0"), 0);
    root->addChild(mark("f-1"), -1);
    Mark* g = mark("g0");
    root->addChild(g, 0);
    EXPECT_EQ(draw(root), (Log{"c-1", "f-1", "root", "b0", "e0", "g0", "d2"}));
    // A reordered child counts as the latest added among its new equals.
    b->setZOrder(0);
    EXPECT_EQ(draw(root), (Log{"c-1", "f-1", "root", "e0", "g0", "b0", "d2"}));
    // g joins the -1 group after c-1 and f-1, and is now drawn before root.
    g->setZOrder(-1);
    EXPECT_EQ(draw(root), (Log{"c-1", "f-1", "g0", "root", "e0", "b0", "d2"}));
    EXPECT_EQ(root->getChildren().front()->getZOrder(), -1);
}

TEST_F(NodeTest, AnInvisibleNodeHidesItsSubtree) {
    Mark* root = mark("root");
    Mark* hidden = mark("hidden");
    hidden->addChild(mark("inside"));
    root->addChild(hidden);
    root->addChild(mark("shown"));
    hidden->setVisible(false);
    EXPECT_EQ(draw(root), (Log{"root", "shown"}));
}

TEST_F(NodeTest, TransformsComposeAnchorScaleRotationAndParents) {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize({20, 10});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 10);
    // For (20, 5): less the anchor (10, 5) it is (10, 0), turned it is (0, -10), at the child's
    // position (10, 0), doubled by the parent (20, 0), and moved by (100, 50) it lands on (120,
    // 50).
    child->setRotation(90);  // clockwise
    parent->addChild(child);
    struct Case {
        Vec2 local, world;
    } cases[] = {
        {{10, 5}, {120, 70}},  // the anchor sits at the position
        {{20, 5}, {120, 50}},  // +x in the child turns to -y (clockwise)
        {{10, 10}, {130, 70}},
    };
    for (const Case& c : cases) {
        Vec2 w = child->convertToWorldSpace(c.local);
        EXPECT_NEAR(w.x, c.world.x, 1e-3);
        EXPECT_NEAR(w.y, c.world.y, 1e-3);
        Vec2 back = child->convertToNodeSpace(c.world);
        EXPECT_NEAR(back.x, c.local.x, 1e-3);
        EXPECT_NEAR(back.y, c.local.y, 1e-3);
    }
    // This variant measures from the anchor point, whose world place is (120, 70).
    Vec2 ar = child->convertToNodeSpaceAR({120, 70});
    EXPECT_NEAR(ar.x, 0, 1e-3);
    EXPECT_NEAR(ar.y, 0, 1e-3);
    // In the parent's space, so the parent's scale of 2 plays no part: centred on (10, 10), the
    // box spans x 5..15 and y 0..20.
    Rect box = child->boundingBox();  // rotated a quarter turn: 10 wide, 20 high
    EXPECT_NEAR(box.origin.x, 5, 1e-3);
    EXPECT_NEAR(box.origin.y, 0, 1e-3);
    EXPECT_NEAR(box.size.width, 10, 1e-3);
    EXPECT_NEAR(box.size.height, 20, 1e-3);
}

TEST_F(NodeTest, IgnoringTheAnchorForPositionPlacesTheCornerButScalesAboutTheAnchor) {
    Node* n = Node::create();
    n->setContentSize({100, 200});
    n->setAnchorPoint({0.5f, 0.5f});
    n->ignoreAnchorPointForPosition(true);
    n->setPosition(10, 20);
    EXPECT_EQ(n->convertToWorldSpace({0, 0}), Vec2(10, 20));
    // The anchor (50, 100) stays at (60, 120) while the corner halves its distance to it: 60 - 25
    // = 35 and 120 - 50 = 70.
    n->setScale(0.5f);
    EXPECT_EQ(n->convertToWorldSpace({0, 0}), Vec2(35, 70));
    EXPECT_EQ(n->convertToWorldSpace({50, 100}), Vec2(60, 120));
}

TEST_F(NodeTest, DrawPassesTheWorldTransformAndTheCascadedOpacity) {
    Mark* root = mark("root");
    root->setPosition(5, 5);
    root->setOpacity(128);
    Mark* child = mark("child");
    child->setPosition(1, 2);
    child->setOpacity(128);
    root->addChild(child);
    draw(root);
    EXPECT_EQ(child->world.apply(Vec2{0, 0}), Vec2(6, 7));
    EXPECT_EQ(root->opacity, 128);
    // 128 × 128 / 255 is about 64.3, kept as 64.
    EXPECT_EQ(child->opacity, 64);
    root->setOpacity(0);
    // The value is worked out here without another draw, and a parent at 0 overrides the child's
    // own 128.
    EXPECT_EQ(child->updateDisplayedOpacity(), 0);
}

TEST_F(NodeTest, EnterAndExitFollowTheRunningScene) {
    Scene* scene = runScene();
    Mark* a = mark("a");
    Mark* b = mark("b");
    a->addChild(b);
    EXPECT_FALSE(b->isRunning());
    scene->addChild(a);
    EXPECT_TRUE(b->isRunning());
    EXPECT_EQ(b->enters, 1);
    // Holds the subtree while it has no parent; released once the scene has it again.
    a->retain();
    a->removeFromParentAndCleanup(false);
    EXPECT_FALSE(b->isRunning());
    EXPECT_EQ(b->exits, 1);
    scene->addChild(a);
    a->release();
    EXPECT_EQ(b->enters, 2);
}

TEST_F(NodeTest, ChildrenAreRetainedFoundByTagAndRefusedASecondParent) {
    Node* p = Node::create();
    Node* q = Node::create();
    Node* c = Node::create();
    p->addChild(c, 3, 42);
    // One reference from creation, waiting in the autorelease pool, and one from the parent.
    EXPECT_EQ(c->getReferenceCount(), 2u);
    EXPECT_EQ(p->getChildByTag(42), c);
    EXPECT_EQ(c->getZOrder(), 3);
    LogCapture capture;
    // The refusal is logged as an error and changes neither side: c stays with p and q stays
    // empty.
    q->addChild(c);
    EXPECT_EQ(capture.errors().size(), 1u);
    EXPECT_EQ(c->getParent(), p);
    EXPECT_EQ(q->getChildrenCount(), 0u);
    p->removeChildByTag(42);
    EXPECT_EQ(c->getReferenceCount(), 1u);
    EXPECT_EQ(c->getParent(), nullptr);
    EXPECT_EQ(p->getChildByTag(42), nullptr);
}

TEST_F(NodeTest, CleanupStopsTimersAndActionsOfTheWholeSubtree) {
    Scene* scene = runScene();
    Node* a = Node::create();
    Node* b = Node::create();
    a->addChild(b);
    scene->addChild(a);
    int ticks = 0;
    b->schedule([&](float) { ++ticks; }, "t");
    frames(2);
    // Kept through both removals and dropped only after the last addChild.
    a->retain();
    // Without cleanup the timer is only paused: two frames outside add nothing, and one frame back
    // inside takes ticks from 2 to 3.
    a->removeFromParentAndCleanup(false);
    frames(2);
    EXPECT_EQ(ticks, 2);  // paused while out of the scene
    scene->addChild(a);
    frames(1);
    EXPECT_EQ(ticks, 3);
    // This removal does clean up, down to the timer on b, a grandchild of the scene.
    scene->removeAllChildren();
    scene->addChild(a);
    a->release();
    frames(2);
    EXPECT_EQ(ticks, 3);  // cleaned up: gone for good
    EXPECT_FALSE(b->isScheduled("t"));
}

}  // namespace
}  // namespace eng
