// One popped-up loach of whack-the-loach: its hole, whether hitting it wins, and its short life.
#pragma once

#include <string>

#include "Rules/Whack.h"
#include "engine/render/Sprite.h"

namespace eng {
class SpriteFrame;
}

// Main thread only.
class DishuSprite : public eng::Sprite {
public:
    // A loach of the named frame of the sprite-frame cache (deferred release); null, logged by the
    // cache, when there is no such frame.
    static DishuSprite* createWithSpriteFrameName(const std::string& name);
    // The same for a frame already looked up; null for none.
    static DishuSprite* createWithSpriteFrame(eng::SpriteFrame* frame);
    bool initWithSpriteFrame(eng::SpriteFrame* frame) override;

    // One tick of the game timer (dt is not used): a counted loach ages a tick and dies at its lifetime.
    void UpdataTimer(float dt);
    void Dead();

    int hole = 0;        // 0..4
    bool good = false;   // true: a plain loach, hitting it wins; false: a marked one
    float lifetime = rules::kWhackLifetime;
    float age = 0;
    bool counting = false;  // set the first time the game timer sees it
    bool dead = false;

private:
    DishuSprite() = default;
};
