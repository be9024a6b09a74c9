// Where the collection book puts its pieces: the panel centred on the screen, its return button in
// the top-left corner, the scroll view of lines, and in each line's row the five cards and the
// line's reward button at its right end.
#pragma once

#include "Scene/Layout/Geometry.h"

namespace Layout::Book {

namespace Picture {
inline constexpr const char* kPanel = "niqiu_jihuan_1.png";  // centred on the screen
inline constexpr const char* kReturn = "niqiu_youxi_7.png";
inline constexpr const char* kRow = "niqiu_jihuan_4.png";
inline constexpr const char* kLock = "ui_souji_suo.png";
inline constexpr const char* kCard = "ui_souji%02d.png";  // the loach's collection number
}  // namespace Picture

inline constexpr int kPanelTag = 100;

// The return button, kReturnX in from the panel's left edge and flush with its top (less the
// advert bar), in the panel.
inline constexpr double kReturnX = 10;
constexpr Point returnButton(Size panel, Size button, double adBarHeight) {
    return {kReturnX, panel.h - button.h - adBarHeight};
}

// The scroll view: the panel's width and its height less kViewTrim, kViewY above the panel's
// bottom; it opens with kLinesInView rows in view, scrolled kOpenTrim further down.
inline constexpr double kViewTrim = 95, kViewY = 10, kOpenTrim = 25;
inline constexpr int kLinesInView = 7;
constexpr Size view(Size panel) { return {panel.w, panel.h - kViewTrim}; }
constexpr Point openingOffset(double rowHeight, int rows) {
    return {0, kLinesInView * rowHeight - rows * rowHeight - kOpenTrim};
}

// In a row: card i (anchor (0, 0)) steps its own width plus kCardGap, from kCardStart; the reward
// button's centre sits half its width in from the row's right end, at the row's middle.
inline constexpr double kCardGap = 4;
inline constexpr Point kCardStart = {10, 3};
inline constexpr int kCardsInRow = 5;
constexpr Point card(int i, Size cardSize) { return {(cardSize.w + kCardGap) * i + kCardStart.x, kCardStart.y}; }
constexpr Point rewardButton(Size row, Size button) { return {row.w - button.w / 2, row.h / 2}; }
inline constexpr int kCardZ = 1, kRowZ = 2, kButtonZ = 3, kClaimedZ = 5;

}  // namespace Layout::Book
