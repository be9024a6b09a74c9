// The process-wide table of frame animations by name.
#pragma once
#include <string>
#include <unordered_map>

namespace eng {

class Animation;

class AnimationCache {
public:
    static AnimationCache* getInstance();

    // Keeps (retains) the animation under the name, replacing an earlier one.
    void addAnimation(Animation* animation, const std::string& name);
    // The animation, or nullptr (logged as an error) when none has the name.
    Animation* animationByName(const std::string& name) const;
    void removeAnimationByName(const std::string& name);
    void removeAllAnimations();

private:
    AnimationCache() = default;
    std::unordered_map<std::string, Animation*> m_animations;
};

}  // namespace eng
