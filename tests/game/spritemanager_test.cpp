// Sprites, menu items and cached frame animations from the sprite-frame cache.
#include <gtest/gtest.h>

#include <vector>

#include "Scene/SpriteManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/MenuItem.h"

namespace {

// Registers frames 1 and 3 of the fish but not 2, which gives the animation test a gap to skip.
// The sprite-frame cache is a singleton that outlives a test, so the names carry their own prefix
// to stay apart from other frames.
class SpriteManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Four bytes per pixel for a 4 x 4 picture, all opaque white.
        std::vector<unsigned char> rgba(4 * 4 * 4, 255);
        eng::Texture2D* texture = eng::Texture2D::createWithData(rgba.data(), 4, 4);
        for (const char* name : {"smtest_fish1.png", "smtest_fish3.png", "smtest_button.png"}) {
            eng::SpriteFrameCache::getInstance()->addSpriteFrame(
                eng::SpriteFrame::create(texture, eng::Rect{{0, 0}, {2, 2}}), name);
        }
    }
    // Releases the autoreleased objects a test created, since no engine loop runs here to do it.
    void TearDown() override { eng::AutoreleasePool::instance().drain(); }
    SpriteManager* sprites = Singleton<SpriteManager>::getInstance();
};

TEST_F(SpriteManagerTest, AnimationKeepsTheFramesThatExistAndIsCachedByPrefix) {
    eng::LogCapture log;
    // Frame names are the prefix, a number counted from 1 and .png, so a count of 3 looks for
    // fish1 to fish3.
    eng::Animation* animation = sprites->GenreateAnimation("smtest_fish", 3, 0.1f, 1);
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(animation->getFrames().size(), 2u);
    EXPECT_EQ(animation->getFrames()[0], eng::SpriteFrameCache::getInstance()->findSpriteFrame("smtest_fish1.png"));
    EXPECT_EQ(animation->getFrames()[1], eng::SpriteFrameCache::getInstance()->findSpriteFrame("smtest_fish3.png"));
    EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), 0.1f);
    EXPECT_TRUE(log.contains("smtest_fish2.png")) << "the missing frame is logged";

    log.clear();
    // The prefix alone is the key: the new count and delay are ignored, and the empty log shows
    // that frames 4 and 5 were not looked up.
    EXPECT_EQ(sprites->GenreateAnimation("smtest_fish", 5, 0.5f, 0), animation) << "the cached one, not rebuilt";
    EXPECT_TRUE(log.errors().empty());

    eng::Animation* empty = sprites->GenreateAnimation("smtest_none", 2, 0.1f, 1);
    // An unknown prefix gives an animation without frames, not null, so a null check does not
    // reveal missing pictures.
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->getFrames().empty());
}

TEST_F(SpriteManagerTest, SpritesAndMenuItemsNeedEveryFrame) {
    eng::LogCapture log;
    EXPECT_NE(sprites->getSpriteByCache("smtest_button.png"), nullptr);
    EXPECT_EQ(sprites->getSpriteByCache("smtest_absent.png"), nullptr);
    EXPECT_NE(sprites->createMenuItemWithSpriteName("smtest_button.png", "smtest_fish1.png", nullptr, nullptr), nullptr);
    // One missing picture is enough to get null instead of a half-built item, so callers have to
    // check the result.
    EXPECT_EQ(sprites->createMenuItemWithSpriteName("smtest_button.png", "smtest_absent.png", nullptr, nullptr), nullptr);
}

}  // namespace
