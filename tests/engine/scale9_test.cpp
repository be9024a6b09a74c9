// Nine-slice sprites drawn headless: corners unscaled at any size, insets cut back, rotated frames.
#include <gtest/gtest.h>

#include "engine/render/Scale9Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "support/HeadlessSceneTest.h"
#include "support/RecordingRenderer.h"

namespace eng {
namespace {

// A 6 × 6 picture: 2 × 2 corners in four colours, grey edges, a white centre.
Color4B pictureAt(int x, int y) {  // y down from the top
    const bool left = x < 2, right = x >= 4, top = y < 2, bottom = y >= 4;
    if (top && left) return {0, 0, 255, 255};
    if (top && right) return {255, 255, 0, 255};
    if (bottom && left) return {255, 0, 0, 255};
    if (bottom && right) return {0, 255, 0, 255};
    if (left || right || top || bottom) return {128, 128, 128, 255};
    return {255, 255, 255, 255};
}

class Scale9Test : public test::HeadlessSceneTest {
protected:
    SpriteFrame* frame(bool rotated = false) {
        // A rotated frame stores the picture turned 90° clockwise: picture (x, y) at (5 - y, x).
        Texture2D* t = cells(6, 6, 1, 1, [rotated](int, int, int x, int y) {
            return rotated ? pictureAt(y, 5 - x) : pictureAt(x, y);
        });
        return SpriteFrame::create(t, Rect(0, 0, 6, 6), rotated);
    }
    Scale9Sprite* place(Scale9Sprite* s, Size size) {
        EXPECT_NE(s, nullptr);
        s->setPreferredSize(size);
        s->setAnchorPoint(Vec2::ZERO);
        s->setPosition(100, 50);
        scene->addChild(s);
        return s;
    }
    static Color4B colourAt(const Image& img, int x, int y) {
        const uint8_t* p = at(img, x, y);
        return {p[0], p[1], p[2], p[3]};
    }
    // Pixels of exactly this colour.
    static int count(const Image& img, Color4B c) {
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) n += colourAt(img, x, y) == c;
        return n;
    }
};

TEST_F(Scale9Test, CornersKeepTheirSizeWhenStretched) {
    for (bool rotated : {false, true}) {
        scene->removeAllChildren();
        place(Scale9Sprite::createWithSpriteFrame(frame(rotated), Rect(2, 2, 2, 2)), Size(120, 80));
        const Image img = shot();
        SCOPED_TRACE(rotated ? "rotated frame" : "plain frame");
        // Each corner is still 2 × 2 pixels, in its own corner of the box.
        EXPECT_EQ(count(img, {255, 0, 0, 255}), 4);
        EXPECT_EQ(count(img, {0, 255, 0, 255}), 4);
        EXPECT_EQ(count(img, {0, 0, 255, 255}), 4);
        EXPECT_EQ(count(img, {255, 255, 0, 255}), 4);
        EXPECT_EQ(colourAt(img, 100, 50), Color4B(255, 0, 0, 255));
        EXPECT_EQ(colourAt(img, 219, 50), Color4B(0, 255, 0, 255));
        EXPECT_EQ(colourAt(img, 100, 129), Color4B(0, 0, 255, 255));
        EXPECT_EQ(colourAt(img, 219, 129), Color4B(255, 255, 0, 255));
        // Edges stay 2 thick and stretch along; the centre fills the rest.
        EXPECT_EQ(count(img, {128, 128, 128, 255}), 2 * 2 * (116 + 76));
        EXPECT_EQ(count(img, {255, 255, 255, 255}), 116 * 76);
        EXPECT_EQ(litIn(img, 0, 0, kW, kH), 120 * 80);
    }
}

TEST_F(Scale9Test, DrawsNineQuadsInTheNodeColour) {
    Scale9Sprite* s = place(Scale9Sprite::createWithSpriteFrame(frame(), Rect(2, 2, 2, 2)), Size(300, 200));
    s->setColor(Color3B(0, 128, 255));
    s->setOpacity(128);
    test::RecordingRenderer r;
    scene->visit(r);
    ASSERT_EQ(r.quads.size(), 9u);
    for (const auto& q : r.quads) {
        EXPECT_EQ(q.quad.bl.color, Color4B(0, 128, 255, 128));
        EXPECT_EQ(q.texture, s->getSpriteFrame()->getTexture());
    }
}

TEST_F(Scale9Test, InsetsBeyondThePictureAreCutBack) {
    // The share box's insets (0, 0, 320, 170) on a smaller picture: no caps, all centre,
    // so the whole picture stretches evenly (each picture pixel becomes 10 × 10).
    Scale9Sprite* s = place(Scale9Sprite::createWithSpriteFrame(frame(), Rect(0, 0, 320, 170)), Size(60, 60));
    EXPECT_EQ(s->getContentSize(), Size(60, 60));
    const Image img = shot();
    EXPECT_EQ(count(img, {255, 0, 0, 255}), 20 * 20);
    EXPECT_EQ(colourAt(img, 100 + 25, 50 + 25), Color4B(255, 255, 255, 255));
}

TEST_F(Scale9Test, SizesBelowTheCapsShrinkTheCaps) {
    place(Scale9Sprite::createWithSpriteFrame(frame(), Rect(2, 2, 2, 2)), Size(2, 2));
    const Image img = shot();
    EXPECT_EQ(litIn(img, 0, 0, kW, kH), 4) << "drawn inside its 2 × 2 box only";
    EXPECT_EQ(colourAt(img, 100, 50), Color4B(255, 0, 0, 255));
    EXPECT_EQ(colourAt(img, 101, 51), Color4B(255, 255, 0, 255));
}

TEST_F(Scale9Test, WithoutAFrameThereIsNoSprite) {
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrame(nullptr, Rect(1, 1, 1, 1)), nullptr);
}

}  // namespace
}  // namespace eng
