// Named frame animations, retained by the cache until removed.
#include "engine/render/AnimationCache.h"

#include "engine/base/Log.h"
#include "engine/render/Animation.h"

namespace eng {

// Keeps one reference to each named animation, taken on adding and given back on removal or
// replacement; lookups hand out the pointer without a further reference.
AnimationCache* AnimationCache::getInstance() {
    static AnimationCache instance;
    return &instance;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) return;
    // Retaining before the old entry is released matters when the same animation is added again
    // under its name: the release then cannot drop its last reference.
    animation->retain();
    auto [it, inserted] = m_animations.emplace(name, animation);
    if (!inserted) {
        it->second->release();
        it->second = animation;
    }
}

Animation* AnimationCache::animationByName(const std::string& name) const {
    auto it = m_animations.find(name);
    if (it == m_animations.end()) {
        logError("animation not found: %s", name.c_str());
        return nullptr;
    }
    return it->second;
}

void AnimationCache::removeAnimationByName(const std::string& name) {
    auto it = m_animations.find(name);
    if (it == m_animations.end()) return;
    it->second->release();
    m_animations.erase(it);
}

void AnimationCache::removeAllAnimations() {
    for (auto& [name, animation] : m_animations) animation->release();
    m_animations.clear();
}

}  // namespace eng
