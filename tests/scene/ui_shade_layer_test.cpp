// The dimming shade: touches inside its rectangle reach the controls below, others are claimed; its fade.
#include <gtest/gtest.h>

#include <string>

#include "Scene/UIShadeLayer.h"
#include "engine/input/Touch.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Menu.h"
#include "support/SceneTest.h"

namespace {

class Shade : public test::SceneTest {
protected:
    void SetUp() override {
        pressed.clear();
        startScene(640, 960);  // two pixels a point: rectangles are in points all the same
        // Two buttons, 60×40 centred at (50, 100) and (250, 100).
        eng::MenuItem* items[2];
        for (int i = 0; i < 2; ++i) items[i] = button({50.f + 200 * i, 100}, static_cast<char>('A' + i), pressed);
        eng::Menu* menu = eng::Menu::create(items[0], items[1], nullptr);
        menu->setPosition(0, 0);
        scene->addChild(menu);
        frame(0);
    }
    void Tap(eng::Vec2 at) {
        eng::Vec2 view = director()->convertToUI(at);
        director()->handleTouchBegin(0, view);
        director()->handleTouchEnd(0, view);
    }
    UIShadeLayer* AddShade(bool swallow, bool animate = false) {
        UIShadeLayer* shade = UIShadeLayer::create(swallow);
        shade->setIsAnimate(animate);
        shade->SetTargetRect(eng::Rect{{20, 80}, {60, 40}});  // button A exactly
        scene->addChild(shade, 9999);
        frame(0);
        return shade;
    }
    eng::LayerColor* ShadeColour(UIShadeLayer* shade) {
        for (eng::Node* child : shade->getChildren())
            if (auto* colour = dynamic_cast<eng::LayerColor*>(child)) return colour;
        return nullptr;
    }

    std::string pressed;
};

TEST_F(Shade, RectangleLetsTouchesThroughAndSwallowingDecidesTheRest) {
    struct Case {
        bool swallow;
        eng::Vec2 at;
        const char* pressed;
    };
    const Case cases[] = {
        {true, {50, 100}, "A"},   // inside the rectangle
        {true, {20, 80}, "A"},    // on its corner: edges count as inside
        {true, {250, 100}, ""},   // outside, on another button
        {false, {50, 100}, "A"},
        {false, {250, 100}, "B"},  // claimed by the shade, yet seen by the menu below
        {false, {160, 300}, ""},
    };
    for (const Case& c : cases) {
        SetUp();
        UIShadeLayer* shade = AddShade(c.swallow);
        Tap(c.at);
        EXPECT_EQ(pressed, c.pressed) << "swallow " << c.swallow << " at " << c.at.x << "," << c.at.y;
        // Removing the shade frees the touches at once.
        shade->removeFromParentAndCleanup(true);
        pressed.clear();
        Tap({250, 100});
        EXPECT_EQ(pressed, "B");
        TearDown();
    }
}

TEST_F(Shade, ShadeIsOfferedTouchesFirstAndClaimsOutside) {
    UIShadeLayer* shade = AddShade(false);
    eng::Touch touch;
    touch.setTouchInfo(0, director()->convertToUI({250, 100}), {250, 100});
    EXPECT_TRUE(shade->ccTouchBegan(&touch));
    eng::Touch inside;
    inside.setTouchInfo(1, director()->convertToUI({80, 120}), {80, 120});
    EXPECT_FALSE(shade->ccTouchBegan(&inside));
}

TEST_F(Shade, DarkensAtOnceOrFadesIn) {
    UIShadeLayer* plain = AddShade(true);
    ASSERT_NE(ShadeColour(plain), nullptr);
    EXPECT_EQ(ShadeColour(plain)->getOpacity(), UIShadeLayer::kShadeOpacity);
    EXPECT_EQ(ShadeColour(plain)->getColor().r, 0);

    UIShadeLayer* faded = AddShade(true, true);
    ASSERT_NE(ShadeColour(faded), nullptr);
    EXPECT_LT(ShadeColour(faded)->getOpacity(), UIShadeLayer::kShadeOpacity);
    for (int i = 0; i < 20; ++i) frame(1.f / 60);
    EXPECT_EQ(ShadeColour(faded)->getOpacity(), UIShadeLayer::kShadeOpacity);
}

}  // namespace
