// Reference counting and deferred release, the smart pointer, geometry and the log capture.
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "support/FrameTest.h"

namespace eng {
namespace {

// Sets a flag when destroyed.
class Tracked : public Ref {
public:
    // The flag is held by pointer and written in the destructor, so it must outlive the object.
    // The tests declare it before the object for that reason.
    explicit Tracked(bool* gone) : m_gone(gone) {}
    ~Tracked() override { *m_gone = true; }

private:
    bool* m_gone;
};

class BaseTest : public test::FrameTest {};

TEST_F(BaseTest, AnAutoreleasedObjectLivesUntilTheEndOfTheFrameUnlessRetained) {
    bool goneA = false, goneB = false;
    auto* a = new Tracked(&goneA);
    auto* b = new Tracked(&goneB);
    a->autorelease();
    b->autorelease();
    b->retain();
    // A new object starts with one reference, and autorelease leaves that one to the pool to drop
    // at the end of the frame. Object b has 2 after its retain and keeps 1 after the frame; a goes
    // from 1 to 0 and is destroyed.
    EXPECT_EQ(AutoreleasePool::instance().pendingCount(a), 1u);
    EXPECT_FALSE(goneA);
    frames(1);
    EXPECT_TRUE(goneA);
    EXPECT_FALSE(goneB);
    EXPECT_EQ(b->getReferenceCount(), 1u);
    b->release();
    EXPECT_TRUE(goneB);
}

TEST_F(BaseTest, ANodeAddedToTheSceneSurvivesTheFrameAndGoesWithItsParent) {
    Scene* scene = runScene();
    bool gone = false;
    struct Child : Node {
        bool* gone;
        ~Child() override { *gone = true; }
    };
    auto* c = new Child;
    c->gone = &gone;
    c->autorelease();
    scene->addChild(c);
    frames(3);
    EXPECT_FALSE(gone);
    // After the first frame the pool has let go, so the scene holds the last reference and removal
    // destroys the child at once, without waiting for another frame.
    scene->removeChild(c);
    EXPECT_TRUE(gone);
}

TEST_F(BaseTest, RefPtrHoldsOneReferenceAcrossCopiesMovesAndResets) {
    bool gone = false;
    auto* t = new Tracked(&gone);
    {
        RefPtr<Tracked> p(t);
        t->release();  // p holds the only reference now
        RefPtr<Tracked> q = p;
        EXPECT_EQ(t->getReferenceCount(), 2u);
        // A move hands the reference over and empties q, so the count stays 2, where a copy would
        // make it 3.
        RefPtr<Tracked> r = std::move(q);
        EXPECT_FALSE(q);
        EXPECT_EQ(t->getReferenceCount(), 2u);
        r.reset();
        RefPtr<Tracked>& self = p;
        // Here p holds the last reference. An assignment that released the old object before
        // retaining the new one would destroy it.
        p = self;  // self-assignment keeps it
        EXPECT_EQ(t->getReferenceCount(), 1u);
        EXPECT_FALSE(gone);
    }
    EXPECT_TRUE(gone);
}

TEST(Geometry, RectsCountEdgesAsInsideAndTransformsInvertAndConcatenate) {
    Rect r(10, 20, 30, 40);
    // The rectangle spans x from 10 to 40 and y from 20 to 60, so the points include two opposite
    // corners.
    for (Vec2 p : {Vec2{10, 20}, Vec2{40, 60}, Vec2{25, 20}}) EXPECT_TRUE(r.containsPoint(p));
    for (Vec2 p : {Vec2{9.9f, 30}, Vec2{40.1f, 30}, Vec2{20, 60.1f}}) EXPECT_FALSE(r.containsPoint(p));
    // Touching at the single corner (40, 60) counts as intersecting; starting at x 41 leaves a gap
    // of 1.
    EXPECT_TRUE(r.intersectsRect({40, 60, 5, 5}));
    EXPECT_FALSE(r.intersectsRect({41, 0, 5, 100}));

    AffineTransform move{1, 0, 0, 1, 5, -3};
    AffineTransform turn = AffineTransform::IDENTITY.rotated(90);
    Vec2 p{2, 1};
    // The point (2, 1) moves to (7, -2) and then turns to (-2, -7). Turning first would give
    // another point, so this pins the order of concat.
    Vec2 both = move.concat(turn).apply(p);  // move first, then turn
    Vec2 expected = turn.apply(move.apply(p));
    EXPECT_NEAR(both.x, expected.x, 1e-4);
    EXPECT_NEAR(both.y, expected.y, 1e-4);
    EXPECT_NEAR(both.x, -2, 1e-4);  // (7, -2) turned clockwise a quarter
    EXPECT_NEAR(both.y, -7, 1e-4);
    Vec2 back = move.concat(turn).invert().apply(both);
    EXPECT_NEAR(back.x, p.x, 1e-4);
    EXPECT_NEAR(back.y, p.y, 1e-4);
    // A matrix with determinant 0 has no inverse; the identity comes back instead of a division by
    // zero.
    EXPECT_EQ((AffineTransform{0, 0, 0, 0, 1, 1}.invert()), AffineTransform::IDENTITY);
}

TEST(Log, CaptureRecordsFormattedLinesAndMarksErrors) {
    LogCapture outer;
    log("plain %d", 1);
    {
        LogCapture inner;
        logError("broken %s\n", "thing");
        // The trailing newline is dropped. Captures nest: the line reaches the inner one and also
        // the outer one, checked below.
        EXPECT_EQ(inner.lines(), std::vector<std::string>{"broken thing"});
    }
    std::string longLine(1500, 'x');  // longer than the formatter's first buffer
    log("%s", longLine.c_str());
    EXPECT_EQ(outer.lines(), (std::vector<std::string>{"plain 1", "broken thing", longLine}));
    EXPECT_EQ(outer.errors(), std::vector<std::string>{"broken thing"});
    EXPECT_TRUE(outer.contains("plain"));
}

// A quiet terminal (a window run without --verbose) still shows errors; the capture, like the
// system log, sees every line either way.
TEST(Log, AQuietTerminalShowsOnlyErrors) {
    ASSERT_TRUE(logsToTerminal());
    LogCapture capture;
    testing::internal::CaptureStderr();
    setLogToTerminal(false);
    log("quiet line");
    logError("loud line");
    // The setting is global, so turning it on again also restores it for later tests.
    setLogToTerminal(true);
    log("shown line");
    const std::string terminal = testing::internal::GetCapturedStderr();
    // The "error: " prefix belongs to the terminal output; the captured lines do not have it.
    EXPECT_EQ(terminal, "error: loud line\nshown line\n");
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"quiet line", "loud line", "shown line"}));
}

}  // namespace
}  // namespace eng
