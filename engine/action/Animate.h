// Plays a frame animation on a sprite: each frame for the animation's delay, for its loops.
#pragma once
#include "engine/action/ActionInterval.h"

namespace eng {

class Animation;
class SpriteFrame;
class Sprite;

// Lasts frames × delay × loops. Frame i shows from i × delay into each loop. When the
// animation asks for it, the sprite's frame from before the start comes back at the end
// (or when the action is stopped). On a node that is not a sprite it does nothing.
class Animate : public ActionInterval {
public:
    // The animation is retained; returned in the deferred-release state, nullptr for null.
    static Animate* create(Animation* animation);
    ~Animate() override;
    Animation* getAnimation() const { return m_pAnimation; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Animation* m_pAnimation = nullptr;
    Sprite* m_pSprite = nullptr;
    SpriteFrame* m_pOriginalFrame = nullptr;
    int m_nShown = -1;
};

}  // namespace eng
