// The scroll view: offsets set directly and by dragging, clipping, and menus inside it.
#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "support/FrameTest.h"
#include "support/RecordingRenderer.h"

namespace eng {
namespace {

// A 100 × 100 view at (20, 40) on a 320 × 480 screen over content 100 × 300, showing
// the content's top; a 40 × 20 button sits in the content at (30, 250).
class ScrollViewTest : public test::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        scene = Scene::create();
        view = ScrollView::create(Size(100, 100));
        view->setContentSize(Size(100, 300));
        view->setPosition(20, 40);
        view->setContentOffset(Vec2(0, -200));
        item = MenuItem::create([this](Ref*) { ++activated; });
        item->setContentSize(Size(40, 20));
        item->setAnchorPoint(Vec2::ZERO);
        item->setPosition(30, 250);
        Menu* menu = Menu::create(item, nullptr);
        menu->setPosition(0, 0);
        view->addChild(menu);
        scene->addChild(view);
        director()->runWithScene(scene);
        frame();
    }

    static void frame(float dt = test::kFrame) { frames(1, dt); }
    // Points to window pixels (same size, y down).
    static Vec2 px(float x, float y) { return {x, 480 - y}; }
    void drag(std::initializer_list<Vec2> points, bool release = true) {
        auto it = points.begin();
        Director::getInstance()->handleTouchBegin(1, px(it->x, it->y));
        for (++it; it != points.end(); ++it) Director::getInstance()->handleTouchMove(1, px(it->x, it->y));
        if (release) {
            const Vec2 last = *(points.end() - 1);
            Director::getInstance()->handleTouchEnd(1, px(last.x, last.y));
        }
    }

    Scene* scene = nullptr;
    ScrollView* view = nullptr;
    MenuItem* item = nullptr;
    int activated = 0;
};

TEST_F(ScrollViewTest, OffsetSetAtOnceOrSlidingThere) {
    view->setContentOffset(Vec2(0, -120));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -120));
    // Taken as given, even beyond what a drag could reach.
    view->setContentOffset(Vec2(0, 50));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 50));

    view->setContentOffset(Vec2(0, -100), true);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 50)) << "an animated move starts from where it is";
    frame(0.05f);
    const float mid = view->getContentOffset().y;
    EXPECT_LT(mid, 50);
    EXPECT_GT(mid, -100);
    for (int i = 0; i < 20; ++i) frame(0.05f);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -100));
    // A direct set stops a slide in progress.
    view->setContentOffset(Vec2(0, 0), true);
    frame(0.05f);
    view->setContentOffset(Vec2(0, -150));
    for (int i = 0; i < 10; ++i) frame(0.05f);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -150));
}

TEST_F(ScrollViewTest, DraggingScrollsVerticallyWithinTheContent) {
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, -200));
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));

    drag({{60, 60}, {62, 63}});  // below the threshold: no scroll
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -200));

    drag({{60, 60}, {60, 70}, {75, 110}});  // up 50 in two moves; sideways ignored
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -150));

    drag({{60, 130}, {60, 60}});  // dragging down past the top stops at the top
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -200));
    for (int i = 0; i < 4; ++i) drag({{60, 45}, {60, 138}});
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0)) << "and at the bottom";
}

TEST_F(ScrollViewTest, TouchesOutsideTheViewDoNotScroll) {
    drag({{200, 60}, {200, 120}});  // right of the view
    drag({{60, 150}, {60, 220}});   // above it
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -200));
    view->setVisible(false);
    drag({{60, 60}, {60, 120}});
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -200));
}

TEST_F(ScrollViewTest, AMenuInsideGetsTapsButNotDrags) {
    // The button shows at content (30..70, 250..270) - 200 + 40 → screen (50..90, 90..110).
    drag({{60, 100}});
    EXPECT_EQ(activated, 1) << "a tap presses the button";

    drag({{60, 100}, {61, 102}});
    EXPECT_EQ(activated, 2) << "a wobble under the threshold is still a tap";

    // After scrolling, the button is hit where it now shows: screen (50..90, 110..130).
    view->setContentOffset(Vec2(0, -180));
    drag({{60, 120}});
    EXPECT_EQ(activated, 3);

    // Dragging down 20 carries the button along under the finger; releasing on it must
    // not press it.
    drag({{60, 120}, {60, 100}});
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -200));
    EXPECT_EQ(activated, 3);
    EXPECT_FALSE(view->isDragging());
}

TEST_F(ScrollViewTest, AButtonScrolledOutOfTheViewCannotBePressed) {
    // Offset -120: the button shows at screen (50..90, 170..190), above the view's top (140).
    view->setContentOffset(Vec2(0, -120));
    int outside = 0;
    MenuItem* other = MenuItem::create([&](Ref*) { ++outside; });
    other->setContentSize(Size(20, 20));
    other->setAnchorPoint(Vec2::ZERO);
    other->setPosition(95, 195);
    Menu* menu = Menu::create(other, nullptr);
    menu->setPosition(0, 0);
    scene->addChild(menu);  // a button of the screen lying over the clipped content
    frame();

    drag({{60, 180}});
    drag({{60, 180}, {61, 181}});
    EXPECT_EQ(activated, 0) << "the hidden button stays unpressed";
    drag({{100, 200}});
    EXPECT_EQ(outside, 1) << "a menu outside the view is not disturbed";
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -120));
    view->setContentOffset(Vec2(0, -200));
    drag({{60, 100}});
    EXPECT_EQ(activated, 1) << "back in view it works again";
}

TEST_F(ScrollViewTest, ClipsItsChildrenToTheView) {
    test::RecordingRenderer r;
    r.beginFrame(Color4B::BLACK);
    scene->visit(r);
    ASSERT_EQ(r.pushed.size(), 1u);
    EXPECT_EQ(r.pushed[0], Rect(20, 40, 100, 100));
    EXPECT_TRUE(r.clipStack.empty()) << "every clip is popped";

    view->setScale(2);  // scales about the view's centre
    r.pushed.clear();
    scene->visit(r);
    EXPECT_EQ(r.pushed[0], Rect(-30, -10, 200, 200));
}

}  // namespace
}  // namespace eng
