// Where the collection book puts its pieces: the panel centred on the screen, its return button in
// the top-left corner, the scroll view of lines, and in each line's row the five cards and the
// line's reward button at its right end.
#pragma once

#include "Scene/Layout/Geometry.h"

namespace Layout::Book {

namespace Picture {
inline constexpr const char* kPanel = "niqiu_jihuan_1.png";  // centred on the screen
inline constexpr const char* kReturn = "niqiu_youxi_7.png";
inline constexpr const char* kReturnPressed = "niqiu_youxi_8.png";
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
inline constexpr Point kViewAt = {0, kViewY}, kViewAnchor = {0.5, 1};
constexpr Size view(Size panel) { return {panel.w, panel.h - kViewTrim}; }
constexpr Point openingOffset(double rowHeight, int rows) {
    return {0, kLinesInView * rowHeight - rows * rowHeight - kOpenTrim};
}

// Row k of the content (0 at the bottom: the highest line shown) stands on k row heights, centred
// across the view by its bottom-middle anchor, so that its cards and button stay inside the clip.
inline constexpr Point kRowAnchor = {0.5, 0};
constexpr Point row(int k, Size view, double rowHeight) { return {view.w / 2, k * rowHeight}; }
constexpr Size content(Size view, double rowHeight, int rows) { return {view.w, rows * rowHeight}; }

// In a row: card i (anchor (0, 0)) steps its own width plus kCardGap, from kCardStart; the reward
// button's centre sits half its width in from the row's right end, at the row's middle.
inline constexpr double kCardGap = 4;
inline constexpr Point kCardStart = {10, 3};
inline constexpr int kCardsInRow = 5;
constexpr Point card(int i, Size cardSize) { return {(cardSize.w + kCardGap) * i + kCardStart.x, kCardStart.y}; }
constexpr Point rewardButton(Size row, Size button) { return {row.w - button.w / 2, row.h / 2}; }
// The picture that stands in for the button (locked or claimed) takes its place: centred where the
// button's centre is.
inline constexpr Point kButtonAnchor = {0.5, 0.5};
inline constexpr int kCardZ = 1, kRowZ = 2, kButtonZ = 3, kClaimedZ = 5;

}  // namespace Layout::Book
