// Frame animation on a sprite: frame timing, loops, and the restore of the original frame.
#include <gtest/gtest.h>

#include <vector>

#include "engine/action/Animate.h"
#include "engine/action/CompositeActions.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "support/FrameTest.h"

namespace eng {
namespace {

class AnimateTest : public test::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        scene = runScene();
        std::vector<unsigned char> rgba(8 * 2 * 4, 255);
        Texture2D* texture = Texture2D::createWithData(rgba.data(), 8, 2);
        for (int i = 0; i < 4; ++i) frames_.push_back(SpriteFrame::create(texture, Rect(2.f * i, 0, 2, 2)));
        sprite = Sprite::createWithSpriteFrame(frames_[3].get());
        scene->addChild(sprite);
    }
    // Index of the frame the sprite shows, -1 for none of them.
    int shown() const {
        for (std::size_t i = 0; i < frames_.size(); ++i)
            if (sprite->isFrameDisplayed(frames_[i].get())) return static_cast<int>(i);
        return -1;
    }
    Animation* animation(bool restore, unsigned loops = 1) {
        Animation* a = Animation::createWithSpriteFrames({frames_[0].get(), frames_[1].get(), frames_[2].get()}, 0.1f, loops);
        a->setRestoreOriginalFrame(restore);
        return a;
    }

    Scene* scene = nullptr;
    Sprite* sprite = nullptr;
    std::vector<RefPtr<SpriteFrame>> frames_;  // kept beyond the animations that use them
};

// The picture shown after each of n frames of 1/60 s.
std::vector<int> watch(const std::function<int()>& shown, int n) {
    std::vector<int> seen;
    for (int i = 0; i < n; ++i) {
        Director::getInstance()->mainLoop(test::kFrame);
        seen.push_back(shown());
    }
    return seen;
}

TEST_F(AnimateTest, ShowsEachFrameForItsDelayAndKeepsTheLastWithoutRestore) {
    Action* a = sprite->runAction(Animate::create(animation(false)));
    EXPECT_FLOAT_EQ(static_cast<Animate*>(a)->getDuration(), 0.3f);
    std::vector<int> seen = watch([this] { return shown(); }, 20);
    // Picture i shows from i × 0.1 s: the 6th frame of 1/60 s reaches 0.1 s.
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, RestoresTheOriginalFrameAtTheEndOrWhenStopped) {
    sprite->runAction(Animate::create(animation(true, 2)));
    std::vector<int> seen = watch([this] { return shown(); }, 36);
    EXPECT_EQ(seen[4], 0);
    EXPECT_EQ(seen[17], 0);  // the second loop starts again from the first frame
    EXPECT_EQ(seen[29], 2);
    EXPECT_EQ(seen[35], 3);  // 0.6 s: over, the original frame is back

    Action* again = sprite->runAction(RepeatForever::create(Animate::create(animation(true))));
    watch([this] { return shown(); }, 8);
    EXPECT_EQ(shown(), 1);
    sprite->stopAction(again);
    EXPECT_EQ(shown(), 3);
}

}  // namespace
}  // namespace eng
