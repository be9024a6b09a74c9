// Small makers the screens share: sprites at their lower-left corner, picture sizes, frame
// animations from a name pattern and image buttons, all from the sprite-frame cache.
#pragma once

#include <functional>
#include <string>

#include "Scene/Layout/Geometry.h"
#include "engine/base/Geometry.h"
#include "engine/base/Selectors.h"

namespace eng {
class Animation;
class MenuItemSprite;
class Ref;
class Sprite;
}  // namespace eng

namespace SceneSprites {

// printf into a string: the names of frames and pictures.
std::string Format(const char* format, int value);
std::string Format(const char* format, int a, int b);
std::string Format(const char* format, const char* text, int value);

// A sprite of the cached frame, anchored at its lower-left corner; null (logged) when it is not cached.
eng::Sprite* Picture(const std::string& frame);
// The same, without a log line when the frame is missing: for pictures that may be left out.
eng::Sprite* OptionalPicture(const std::string& frame);
// The untrimmed size of a cached frame in points; (0, 0), logged, when it is not cached.
Layout::Size FrameSize(const std::string& frame);

// The frames name(n) for n = first..last that exist, delay seconds each (missing ones logged
// unless optional). Deferred-release; null when no frame exists.
eng::Animation* Frames(const std::function<std::string(int)>& name, int first, int last, float delay,
                       bool optional = false);

// An image button of up to three cached frames (an empty name: none), anchored at its lower-left
// corner; null (logged) when the normal or pressed frame is missing.
eng::MenuItemSprite* Button(const std::string& normal, const std::string& selected, const std::string& disabled,
                            eng::Ref* target, eng::SEL_MenuHandler selector);
// Gives a button the normal picture, unless it shows it already; false when the frame is missing.
bool SetNormalPicture(eng::MenuItemSprite* button, const std::string& frame);

inline eng::Vec2 ToVec(Layout::Point p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }
inline Layout::Size ToSize(const eng::Size& s) { return {s.width, s.height}; }

}  // namespace SceneSprites
