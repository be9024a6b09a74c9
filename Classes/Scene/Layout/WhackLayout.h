// Where whack-the-loach puts its pieces: the gold panel in the top-right corner, the skip button in
// the top-left one, and the loaches in the machine's five holes, resting lower in their strips.
#pragma once

#include "Scene/Layout/Geometry.h"
#include "Scene/Layout/MachineLayout.h"

namespace Layout::Whack {

namespace Picture {
inline constexpr const char* kGoldPanel = "niqiu_youxi_19.png";
inline constexpr const char* kSkip = "ui_daniqiu_tiaoguo00.png";
inline constexpr const char* kMarker = "shiti03.png";
}  // namespace Picture

// The gold panel fills the top-right corner (no advert-bar margin); its number as on the machine.
constexpr Point goldPanel(Size panel, Size screen = kScreen) { return {screen.w - panel.w, screen.h - panel.h}; }
constexpr Point goldNumber(Size panel) {
    return {Machine::kGoldNumberX, panel.h / 2 - Machine::kGoldNumberBelowMiddle};
}

// The skip button, kSkipMargin in from the top-left corner.
inline constexpr double kSkipMargin = 5;
inline constexpr int kSkipMenuTag = 100;
constexpr Point skip(Size button, Size screen = kScreen) { return {kSkipMargin, screen.h - button.h - kSkipMargin}; }

// A loach rests with its top kBelowStripTop under its strip's top (the machine's holes otherwise),
// and hops between kLow and kHigh above that.
inline constexpr double kBelowStripTop = 20;
inline constexpr double kLow = 60, kHigh = 70;
constexpr Point holePosition(int hole, Rect strip, Size loach) {
    const Point p = Machine::holePosition(hole, strip, loach);
    if (hole < 0 || hole >= Machine::kHoleCount) return p;
    return {p.x, p.y + Machine::kBelowStripTop - kBelowStripTop};
}
// The marker of a marked loach, centred on its top edge (anchor (0.5, 0.5)).
constexpr Point marker(Size loach, Size picture) { return {loach.w / 2, loach.h - picture.h / 2}; }

}  // namespace Layout::Whack
