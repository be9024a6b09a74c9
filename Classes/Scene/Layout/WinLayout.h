// Where the win screen puts its pieces: the caught loaches side by side, the victory picture at the
// bottom with the gold label on it, its top picture hanging from the screen's top, the trophy in
// the top-left corner and the cards that fly from the middle to it.
#pragma once

#include "Scene/Layout/Geometry.h"

namespace Layout::Win {

namespace Picture {
inline constexpr const char* kVictory = "changjing_shenglihuamian_3.png";  // at (0, 0)
inline constexpr const char* kVictoryTop = "changjing_shenglihuamian_0.png";
inline constexpr const char* kTrophy = "changjing_jiangbei_0.png";
inline constexpr const char* kVictoryFrames = "changjing_shenglihuamian_%d.png";  // 3..5 victory, 0..2 top
inline constexpr const char* kTrophyFrames = "changjing_jiangbei_%d.png";          // 0..1
inline constexpr const char* kCaught = "zhua_%d_%d.png";  // picture number, frame
inline constexpr const char* kCard = "ui_souji%02d.png";   // picture number
}  // namespace Picture

// Caught loach i, kCaughtStep further right than the one before.
inline constexpr Point kFirstCaught = {100, 100};
inline constexpr double kCaughtStep = 5;
constexpr Point caught(int i) { return {kFirstCaught.x + kCaughtStep * i, kFirstCaught.y}; }

// The top picture hangs by its top-left corner from the screen's.
inline constexpr Point kVictoryTopAnchor = {0, 1};
constexpr Point victoryTop(Size screen = kScreen) { return {0, screen.h}; }

// The gold label (centre anchor), kGoldBelowTop under the victory picture's top.
inline constexpr double kGoldBelowTop = 115;
constexpr Point goldLabel(Size victory, Size screen = kScreen) { return {screen.w / 2, victory.h - kGoldBelowTop}; }

// The trophy, kTrophyX in, flush with the screen's top below the advert bar.
inline constexpr double kTrophyX = 10;
constexpr Point trophy(Size picture, double adBarHeight, Size screen = kScreen) {
    return {kTrophyX, screen.h - picture.h - adBarHeight};
}

// A card starts left of the middle and flies to the trophy.
inline constexpr double kCardLeftOfMiddle = 20, kCardStartY = 200;
constexpr Point cardStart(Size screen = kScreen) { return {screen.w / 2 - kCardLeftOfMiddle, kCardStartY}; }
constexpr Point cardTarget(Size screen = kScreen) { return {30, screen.h - 60}; }

inline constexpr int kTopZ = 0, kVictoryZ = 2, kTrophyZ = 2, kCaughtZ = 1, kCardZ = 2, kGoldZ = 10;

}  // namespace Layout::Win
