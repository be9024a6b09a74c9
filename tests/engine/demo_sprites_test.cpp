// The demo's sprite field drawn headless: every sprite moves every frame along its path, stays whole inside, and is blended softly.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/backend/headless/HeadlessRenderer.h"
#include "engine/examples/SpriteField.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/Pictures.h"

namespace eng {
namespace {

// Runs the demo's sprite field on a headless renderer and steps the director by hand, one sixtieth
// of a second per call. Frame size and design size are both 200 by 150 with a scale factor of 1,
// so one point is one pixel and positions compare directly with picture coordinates. The director
// is shared by the whole program, so the fixture resets it on both sides of a test. One test
// checks node positions against the demo's own path function; the other checks the sprite's alpha
// bytes and then a captured picture.
constexpr int kW = 200, kH = 150, kCount = 25;

class SpriteFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director* d = Director::getInstance();
        d->reset();
        d->setContentScaleFactor(1);
        d->setFrameSize(kW, kH);
        d->setDesignResolutionSize(kW, kH);
        renderer = HeadlessRenderer::create(kW, kH);
        ASSERT_TRUE(renderer);
        d->setRenderer(renderer.get());
        Scene* scene = Scene::create();
        // The field is handed the address of stats, so the struct is a fixture member and outlives
        // the test body.
        field = demo::createSpriteField(kCount, &stats);
        ASSERT_NE(field, nullptr);
        scene->addChild(field);
        d->runWithScene(scene);
    }
    void TearDown() override {
        Director::getInstance()->reset();
        // The director was given a plain pointer to a renderer the fixture owns, so it is cleared
        // before that member is destroyed.
        Director::getInstance()->setRenderer(nullptr);
    }
    std::vector<Vec2> positions() const {
        std::vector<Vec2> out;
        for (Node* n : field->getChildren())
            if (dynamic_cast<Sprite*>(n)) out.push_back(n->getPosition());
        return out;
    }
    std::unique_ptr<HeadlessRenderer> renderer;
    demo::FrameStats stats;
    Layer* field = nullptr;
};

TEST_F(SpriteFieldTest, EverySpriteMovesEveryFrameAlongItsPathAndStaysWholeInside) {
    Director* d = Director::getInstance();
    d->mainLoop(1.f / 60);  // enters the scene: the sprites stand where frame 0 puts them
    std::vector<Vec2> before = positions();
    ASSERT_EQ(before.size(), size_t(kCount));
    // Positions are sprite centres, so a whole sprite fits only while its centre keeps half a
    // sprite from each edge.
    const float half = demo::kSpriteSize / 2.f;
    for (long frame = 1; frame <= 5; ++frame) {
        d->mainLoop(1.f / 60);
        const std::vector<Vec2> now = positions();
        for (int i = 0; i < kCount; ++i) {
            float x = 0, y = 0;
            demo::spritePosition(i, frame, kW, kH, x, y);
            EXPECT_FLOAT_EQ(now[size_t(i)].x, x) << "sprite " << i << " frame " << frame;
            EXPECT_FLOAT_EQ(now[size_t(i)].y, kH - y) << "sprite " << i << " frame " << frame;  // the engine's y runs up
            EXPECT_NE(now[size_t(i)], before[size_t(i)]) << "sprite " << i << " stood still at frame " << frame;
            EXPECT_TRUE(x >= half && x <= kW - half && y >= half && y <= kH - half) << x << ", " << y;
        }
        // Each frame is compared with the one just before it, so a sprite that moved once and then
        // stopped is still caught.
        before = now;
    }
    // Six loops have run, but the first one only entered the scene and is not counted.
    EXPECT_EQ(stats.frames, 5);
    EXPECT_GE(stats.lastSeconds, stats.firstSeconds);
}

TEST_F(SpriteFieldTest, TheSpriteIsOpaqueInTheMiddleClearAtTheCornersAndSoftBetween) {
    const std::vector<uint8_t> px = demo::spritePixels();
    ASSERT_EQ(px.size(), size_t(demo::kSpriteSize * demo::kSpriteSize * 4));
    // Four bytes a pixel, row by row, with alpha last: pixel (1, 0) has its alpha at index 7.
    auto alpha = [&](int x, int y) { return px[(size_t(y) * demo::kSpriteSize + x) * 4 + 3]; };
    const int c = demo::kSpriteSize / 2, last = demo::kSpriteSize - 1;
    EXPECT_GE(alpha(c, c), 240);
    for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}}) EXPECT_EQ(alpha(x, y), 0);
    // A set keeps distinct values, so this counts different alpha levels across the middle row,
    // not pixels.
    std::set<int> partial;
    for (int x = 0; x < demo::kSpriteSize; ++x)
        if (alpha(x, c) > 0 && alpha(x, c) < 255) partial.insert(alpha(x, c));
    EXPECT_GE(partial.size(), 8u) << "the edge is a step, not a fall-off";

    // Drawn over the black clear colour, a lone sprite's rim shows a blend between the two.
    Director::getInstance()->mainLoop(1.f / 60);
    const Image frame = renderer->captureFrame();
    std::set<int> reds;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) reds.insert(frame.pixel(x, y)[0]);
    EXPECT_GE(reds.size(), 16u);
}

}  // namespace
}  // namespace eng
