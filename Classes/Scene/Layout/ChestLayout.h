// Where the treasure chest puts its pieces: everything centred on the screen except the title above
// the chest, the prize picture tucked into the glow's corner, and the three stars around the chest.
#pragma once

#include "Scene/Layout/Geometry.h"

#include <array>
#include <cstddef>

namespace Layout::Chest {

// The sheet the chest draws from, which the win screen before it has loaded.
inline constexpr const char* kSheet = "Succeed_Resource";

namespace Picture {
inline constexpr const char* kBackground = "ui_baoxiang_background.png";
inline constexpr const char* kLight = "beijingguang.png";
inline constexpr const char* kTitle = "biaoti.png";
inline constexpr const char* kChest = "xiangzi01.png";
inline constexpr const char* kOpenChest = "xiangzi03.png";
inline constexpr const char* kChestFrames = "xiangzi0%d.png";  // 1..3: the lid opening
inline constexpr const char* kGlow = "ui_shouji_faguang.png";
inline constexpr const char* kStar = "baoxiangxing.png";
}  // namespace Picture

// The shade over the pond, as an opacity out of 255.
inline constexpr int kShadeOpacity = 148;

// Centre anchors throughout, but for the prize.
constexpr Point middle(Size screen = kScreen) { return {screen.w / 2, screen.h / 2}; }
inline constexpr double kTitleAbove = 150;
constexpr Point title(Size screen = kScreen) { return {screen.w / 2, screen.h / 2 + kTitleAbove}; }
// The glow at the chest's centre, in the chest; the prize, anchor (1, 1), in the glow.
constexpr Point glow(Size chest) { return {chest.w / 2, chest.h / 2}; }
inline constexpr Point kPrizeAnchor = {1, 1};
constexpr Point prize(Size chest) { return {chest.w / 2 - 15, chest.h / 2 - 5}; }

// The stars, drawn at kStarScale, as offsets from the screen's middle.
inline constexpr double kStarScale = 3;
inline constexpr std::array<Point, 3> kStars = {{{-50, 50}, {50, -50}, {0, 20}}};
constexpr Point star(int i, Size screen = kScreen) {
    return {screen.w / 2 + kStars[static_cast<std::size_t>(i)].x, screen.h / 2 + kStars[static_cast<std::size_t>(i)].y};
}

inline constexpr int kChestZ = 2, kGlowZ = 100, kStarZ = 99;

}  // namespace Layout::Chest
