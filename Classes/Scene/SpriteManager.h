// Sprites, image menu items and frame animations made from the sprite-frame cache.
#pragma once

#include "Common/Singleton.h"
#include "engine/base/Selectors.h"

namespace eng {
class Animation;
class MenuItemSprite;
class Ref;
class Sprite;
}  // namespace eng

// Reached through Singleton<SpriteManager>. Frame and file names are the caller's. Main thread only.
class SpriteManager {
public:
    // Adds the frames of the property list with the texture of the image file; true.
    bool createSpriteFrameCache(const char* plist, const char* png);
    // A new sprite (deferred release) showing the cached frame; null when the frame is not cached.
    eng::Sprite* getSpriteByCache(const char* frame);
    // An image menu item (deferred release) of the two frames, calling selector on target; null
    // unless both frames are cached.
    eng::MenuItemSprite* createMenuItemWithSpriteName(const char* normal, const char* selected, eng::Ref* target,
                                                      eng::SEL_MenuHandler selector);
    // The animation cached under prefix; otherwise one of the frames prefix + n + ".png" for n = first ..
    // first + count - 1 that exist (each missing one logged), delay seconds a frame, cached under prefix.
    // Owned by the animation cache.
    eng::Animation* GenreateAnimation(const char* prefix, int count, float delay, int first);
};
