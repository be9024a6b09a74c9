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

// The start animation's pieces, centred (anchor (0.5, 0.5)) at x = w / 2: the three words stacked
// with kWordGap between them round the middle, the stars and the light at the middle.
struct StartPiece {
    const char* picture;
    int tag;
    int z;
    int row;  // 1 above the middle word, -1 below it, 0 at the middle
    double scale;
    bool visible;
};
inline constexpr double kWordGap = 20;
inline constexpr StartPiece kStart[] = {{"daniqiu_weizi_da.png", 201, 13, 1, 8, true},
                                        {"daniqiu_weizi_ni.png", 202, 13, 0, 8, false},
                                        {"daniqiu_weizi_qiu.png", 203, 13, -1, 8, false},
                                        {"daniqiu_xingxing_02.png", 204, 12, 0, 0.1, false},
                                        {"daniqiu_xingxing_01.png", 205, 11, 0, 0.1, false},
                                        {"daniqiu_guang.png", 206, 10, 0, 1, true}};
constexpr Point startPiece(const StartPiece& piece, Size picture, Size screen = kScreen) {
    return {screen.w / 2, screen.h / 2 + piece.row * (picture.h + kWordGap)};
}

// What a hit shows, at the touch (z-orders over the loaches and strips).
inline constexpr int kHammerZ = 10, kHammerGlowZ = 9, kAmountZ = 11, kWrongMarkZ = 12;
inline constexpr double kAmountRise = 100;

// The settlement panel (anchor (0.5, 0.5)) drops from just above the screen to its middle; its
// title at the top, the plate with the total at the bottom, two stars at the title's corners.
namespace Picture {
inline constexpr const char* kPanel = "dikuang.png";
inline constexpr const char* kPanelTitle = "jiesuan01.png";
inline constexpr const char* kPlate = "ui_chenghao_button_01.png";
}  // namespace Picture
inline constexpr int kPanelTag = 9001, kPanelZ = 17;
inline constexpr double kPlateAbove = 10;
inline constexpr Point kStarIn = {10, 20};  // from the title's lower-left and, mirrored, upper-right corner
constexpr Point panelStart(Size panel, Size screen = kScreen) { return {screen.w / 2, screen.h + panel.h / 2}; }
constexpr Point panelShown(Size screen = kScreen) { return {screen.w / 2, screen.h / 2}; }
constexpr Point panelTitle(Size panel, Size title) { return {panel.w / 2, panel.h - title.h}; }
constexpr Point plate(Size panel, Size plate) { return {panel.w / 2, plate.h / 2 + kPlateAbove}; }
constexpr Point star(int corner, Size title) {
    return corner == 0 ? kStarIn : Point{title.w - kStarIn.x, title.h - kStarIn.y};
}

}  // namespace Layout::Whack
