// Sprites, image menu items and frame animations made from the sprite-frame cache.
#include "Scene/SpriteManager.h"

#include <cstdio>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Animation.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/MenuItem.h"

// Looks frames up by name in the shared sprite-frame cache and wraps them in sprites, menu items
// and animations. The class keeps no state of its own, so a sheet has to be in the cache before
// anything is asked for by frame name. Menu items are made through the same single-sprite lookup
// and need both pictures, while an animation accepts gaps and is stored in the animation cache for
// later calls.
bool SpriteManager::createSpriteFrameCache(const char* plist, const char* png) {
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist ? plist : "", png ? png : "");
    return true;
}

eng::Sprite* SpriteManager::getSpriteByCache(const char* frame) {
    if (frame == nullptr) return nullptr;
    eng::SpriteFrame* f = eng::SpriteFrameCache::getInstance()->spriteFrameByName(frame);
    return f ? eng::Sprite::createWithSpriteFrame(f) : nullptr;
}

eng::MenuItemSprite* SpriteManager::createMenuItemWithSpriteName(const char* normal, const char* selected,
                                                                 eng::Ref* target, eng::SEL_MenuHandler selector) {
    eng::Sprite* normalSprite = getSpriteByCache(normal);
    eng::Sprite* selectedSprite = getSpriteByCache(selected);
    if (normalSprite == nullptr || selectedSprite == nullptr) return nullptr;
    return eng::MenuItemSprite::create(normalSprite, selectedSprite, target, selector);
}

// The prefix alone is the cache key: once it is cached, a call with another count, delay or first
// still gets the earlier animation.
eng::Animation* SpriteManager::GenreateAnimation(const char* prefix, int count, float delay, int first) {
    if (prefix == nullptr) return nullptr;
    eng::AnimationCache* cache = eng::AnimationCache::getInstance();
    if (eng::Animation* cached = cache->animationByName(prefix)) return cached;

    std::vector<eng::SpriteFrame*> frames;
    // With prefix "run", first 1 and count 3 the names are run1.png, run2.png and run3.png; a
    // count of 0 or less asks for none.
    for (int n = first; n < first + count; ++n) {
        char name[80];
        std::snprintf(name, sizeof name, "%s%d.png", prefix, n);
        eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance()->findSpriteFrame(name);
        if (frame != nullptr) {
            frames.push_back(frame);
        } else {
            eng::logError("animation %s: no frame %s", prefix, name);
        }
    }
    // A gap shortens the loop instead of leaving a pause: four frames asked at 0.1 s with one
    // missing play in 0.3 s.
    eng::Animation* animation = eng::Animation::createWithSpriteFrames(frames, delay);
    cache->addAnimation(animation, prefix);
    return animation;
}
