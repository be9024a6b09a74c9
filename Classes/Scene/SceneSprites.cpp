// Small makers the screens share, over the sprite-frame cache.
#include "Scene/SceneSprites.h"

#include <cstdio>
#include <vector>

#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/MenuItem.h"

namespace SceneSprites {

// Writes at most 127 characters and a terminator, so longer results are cut short rather than
// overrun the buffer. The format must take exactly one int, because the compiler cannot check a
// format passed in at run time.
std::string Format(const char* format, int value) {
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Format(const char* format, int a, int b) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

std::string Format(const char* format, const char* word, int value) {
    char text[128];
    std::snprintf(text, sizeof text, format, word, value);
    return text;
}

namespace {
// Passes a null frame through as a null sprite, so both lookups below share one failure path.
// Nodes placed by these makers are positioned by their corner unless the caller resets the anchor.
eng::Sprite* Make(eng::SpriteFrame* frame) {
    if (frame == nullptr) return nullptr;
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(frame);
    if (sprite != nullptr) sprite->setAnchorPoint(eng::Vec2{0, 0});
    return sprite;
}
}  // namespace

eng::Sprite* Picture(const std::string& frame) {
    return Make(eng::SpriteFrameCache::getInstance()->spriteFrameByName(frame));
}

eng::Sprite* OptionalPicture(const std::string& frame) {
    return Make(eng::SpriteFrameCache::getInstance()->findSpriteFrame(frame));
}

Layout::Size FrameSize(const std::string& frame) {
    eng::SpriteFrame* f = eng::SpriteFrameCache::getInstance()->spriteFrameByName(frame);
    if (f == nullptr) return {};
    return ToSize(f->getOriginalSize());
}

// Both ends are included, and missing frames close up instead of leaving a pause: for 1 to 4 with
// frame 3 absent, the animation has three frames and runs 3 × delay. A first above last gives no
// frames and so null.
eng::Animation* Frames(const std::function<std::string(int)>& name, int first, int last, float delay, bool optional) {
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    std::vector<eng::SpriteFrame*> frames;
    for (int n = first; n <= last; ++n) {
        const std::string frame = name(n);
        eng::SpriteFrame* f = optional ? cache->findSpriteFrame(frame) : cache->spriteFrameByName(frame);
        if (f != nullptr) frames.push_back(f);
    }
    if (frames.empty()) return nullptr;
    return eng::Animation::createWithSpriteFrames(frames, delay);
}

eng::MenuItemSprite* Button(const std::string& normal, const std::string& selected, const std::string& disabled,
                            eng::Ref* target, eng::SEL_MenuHandler selector) {
    eng::Sprite* n = Picture(normal);
    eng::Sprite* s = Picture(selected);
    // The disabled picture is the only optional one: an empty name skips the lookup, and a name
    // that is not cached still yields a button, since only the other two are checked below.
    eng::Sprite* d = disabled.empty() ? nullptr : Picture(disabled);
    if (n == nullptr || s == nullptr) return nullptr;
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(n, s, d, target, selector);
    if (item != nullptr) item->setAnchorPoint(eng::Vec2{0, 0});
    return item;
}

bool SetNormalPicture(eng::MenuItemSprite* button, const std::string& frame) {
    if (button == nullptr) return false;
    // A refresh that asks for the picture already shown changes nothing.
    auto* shown = dynamic_cast<eng::Sprite*>(button->getNormalImage());
    // This lookup is the quiet one because Picture repeats it below and logs a missing frame,
    // which keeps it to a single log line. The old picture stays when the frame is missing.
    eng::SpriteFrame* wanted = eng::SpriteFrameCache::getInstance()->findSpriteFrame(frame);
    if (shown != nullptr && wanted != nullptr && shown->isFrameDisplayed(wanted)) return true;
    eng::Sprite* picture = Picture(frame);
    if (picture == nullptr) return false;
    button->setNormalImage(picture);
    return true;
}

}  // namespace SceneSprites
