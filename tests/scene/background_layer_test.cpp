// The pond background: four strips stacked upward with their overlaps, drawn behind each other.
#include <gtest/gtest.h>

#include <vector>

#include "Scene/BackgroundLayer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"

namespace {

// Listed from the bottom of the screen upward. The heights, positions and z orders in the test use
// the same index.
const char* kStrips[] = {"background_chitang04.png", "background_chitang03.png", "background_chitang02.png",
                         "background_chitang01.png"};

// Puts the four strip frames in the cache, each on a texture of its own, with the given heights (points).
void AddStrips(const float (&heights)[4]) {
    // At scale 1 a pixel is a point, so a texture h pixels tall gives a strip h points tall.
    eng::Director::getInstance()->setContentScaleFactor(1);
    for (int i = 0; i < 4; ++i) {
        int h = static_cast<int>(heights[i]);
        std::vector<unsigned char> rgba(320 * h * 4, 255);
        eng::Texture2D* texture = eng::Texture2D::createWithData(rgba.data(), 320, h);
        // The names are the same in each case, so a layer has to be created after this call to
        // pick up the new heights.
        eng::SpriteFrameCache::getInstance()->addSpriteFrame(
            eng::SpriteFrame::create(texture, eng::Rect{{0, 0}, {320, heights[i]}}), kStrips[i]);
    }
}

// Finds the strip by its texture, which works because AddStrips gives each frame a texture of its
// own. The frame must be in the cache already; null means that no child shows it.
eng::Sprite* StripSprite(BackgroundLayer* layer, const char* frame) {
    eng::SpriteFrame* wanted = eng::SpriteFrameCache::getInstance()->spriteFrameByName(frame);
    for (eng::Node* child : layer->getChildren()) {
        auto* sprite = dynamic_cast<eng::Sprite*>(child);
        if (sprite && sprite->getTexture() == wanted->getTexture()) return sprite;
    }
    return nullptr;
}

TEST(BackgroundLayer, StripsMeetWithTheirOverlapsForAnyHeights) {
    struct Case {
        float heights[4];  // strips 04, 03, 02, 01
        float y[4];
    };
    // A strip starts where the one below ends, less an overlap of 16, 17 and 16 going up. In the
    // first case that is 100 - 16 = 84, 84 + 37 - 17 = 104 and 104 + 61 - 16 = 149. In the second
    // the heights equal the overlaps, so the strips all start at 0.
    const Case cases[] = {
        {{100, 37, 61, 200}, {0, 84, 104, 149}},
        {{16, 17, 16, 5}, {0, 0, 0, 0}},
        {{480, 300, 20, 1}, {0, 464, 747, 751}},
    };
    // The z order falls going up, so a lower strip covers the foot of the one above it where they
    // overlap.
    const int z[] = {0, -2, -4, -6};
    for (const Case& c : cases) {
        AddStrips(c.heights);
        BackgroundLayer* layer = BackgroundLayer::create();
        ASSERT_NE(layer, nullptr);
        // Stops here on a wrong count, as an extra child would not be noticed by the lookups
        // below.
        ASSERT_EQ(layer->getChildren().size(), 4u);
        for (int i = 0; i < 4; ++i) {
            eng::Sprite* strip = StripSprite(layer, kStrips[i]);
            ASSERT_NE(strip, nullptr) << kStrips[i];
            EXPECT_FLOAT_EQ(strip->getContentSize().height, c.heights[i]);
            EXPECT_FLOAT_EQ(strip->getPosition().x, 0);
            EXPECT_FLOAT_EQ(strip->getPosition().y, c.y[i]) << kStrips[i];
            EXPECT_FLOAT_EQ(strip->getAnchorPoint().x, 0);
            EXPECT_FLOAT_EQ(strip->getAnchorPoint().y, 0);
            EXPECT_EQ(strip->getZOrder(), z[i]);
            // The bottom strip is the exception, sampled by nearest pixel; the three above are
            // smoothed.
            EXPECT_EQ(strip->getTexture()->getSampling(),
                      i == 0 ? eng::Sampling::Nearest : eng::Sampling::Linear)
                << kStrips[i];
        }
    }
}

}  // namespace
