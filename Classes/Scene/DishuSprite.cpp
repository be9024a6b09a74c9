// A whack-the-loach loach: made from a cached frame, aged by the game timer.
#include "Scene/DishuSprite.h"

#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"

// Makes loaches from cached frames and runs their short life. Both creators end in
// initWithSpriteFrame, which resets the fields; UpdataTimer then ages a counted loach until the
// rule calls for Dead, which only sets flags.
DishuSprite* DishuSprite::createWithSpriteFrameName(const std::string& name) {
    return createWithSpriteFrame(eng::SpriteFrameCache::getInstance()->spriteFrameByName(name));
}

DishuSprite* DishuSprite::createWithSpriteFrame(eng::SpriteFrame* frame) {
    if (frame == nullptr) return nullptr;
    auto* sprite = new DishuSprite();
    if (!sprite->initWithSpriteFrame(frame)) {
        // autorelease has not been reached here, so the reference from new is dropped by hand.
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool DishuSprite::initWithSpriteFrame(eng::SpriteFrame* frame) {
    if (!eng::Sprite::initWithSpriteFrame(frame)) return false;
    hole = 0;
    good = false;
    lifetime = rules::kWhackLifetime;
    age = 0;
    counting = false;
    dead = false;
    return true;
}

void DishuSprite::UpdataTimer(float) {
    if (rules::AgeWhackLoach(counting, age, lifetime)) Dead();
}

void DishuSprite::Dead() {
    dead = true;
    counting = false;
}
