// Where the zone selection puts its pieces: the return button and gold plate along the top, the
// four zone buttons (centres, as the menu's items keep the centred anchor) with their plates.
#pragma once

#include "Scene/Layout/Geometry.h"

#include <array>

namespace Layout::Zones {

inline constexpr const char* kBackground = "ui_beijing.png";  // centred on the screen
inline constexpr const char* kReturn = "niqiu_youxi_7.png";
inline constexpr const char* kReturnPressed = "niqiu_youxi_8.png";
inline constexpr const char* kGoldPlate = "niqiu_youxi_19.png";
inline constexpr const char* kHighlight = "ui_xuanzhong.png";
inline constexpr const char* kPlate = "ui_peilvkuang.png";
// The gold on the plate: a character map of 11 x 11 point digits from '0'.
inline constexpr const char* kGoldDigits = "ui_gold_number.png";
inline constexpr Size kGoldDigit = {11, 11};

// One zone button. Its centre is (W * xNum / xDen + xOffset, H * yNum / yDen + yOffset - advert bar),
// written as fractions so that "H / 1.5" stays an exact division.
struct Zone {
    const char* name;
    const char* icon;
    double xNum, xDen, xOffset;
    double yNum, yDen, yOffset;
};
inline constexpr std::array<Zone, 4> kZones = {{
    {"novice", "ui_xinshou.png", 1, 4, -5, 1, 4, 30},
    {"intermediate", "ui_zhongji.png", 3, 4, -20, 1, 2, -35},
    {"advanced", "ui_gaoji.png", 1, 4, 0, 1, 1.5, 0},
    {"expert", "ui_zhuanjia.png", 3, 4, -15, 3, 4, 20},
}};

constexpr Point centre(const Zone& z, double adBarHeight, Size screen = kScreen) {
    return {screen.w * z.xNum / z.xDen + z.xOffset, screen.h * z.yNum / z.yDen + z.yOffset - adBarHeight};
}

// The button's normal image is the highlight less kIconLift in height; the icon sits centred in the
// highlight, kIconLift lower. The plate hangs kPlateDrop below the button, centred under it.
inline constexpr double kIconLift = 5;
inline constexpr double kPlateDrop = 30;
constexpr Size buttonSize(Size highlight) { return {highlight.w, highlight.h - kIconLift}; }
constexpr Point iconOnButton(Size highlight) { return {highlight.w / 2, highlight.h / 2 - kIconLift}; }
constexpr Point plateOnButton(Size highlight, Size plate) { return {highlight.w / 2 - plate.w / 2, -kPlateDrop}; }
// The plate's three labels start here and follow each other.
inline constexpr Point kPlateText = {10, 10};

// The return button in the top-left corner below the advert bar; the gold plate at the top right,
// centred on the return button's row, its number at kGoldNumber in it.
inline constexpr double kTopMargin = 5, kReturnX = 5;
constexpr Point returnButton(Size button, double adBarHeight, Size screen = kScreen) {
    return {kReturnX, screen.h - button.h - (adBarHeight + kTopMargin)};
}
constexpr Point goldPlate(Size plate, Point returnAt, Size returnSize, Size screen = kScreen) {
    return {screen.w - plate.w, returnAt.y + returnSize.h / 2 - plate.h / 2};
}
constexpr Point goldNumber(Size plate) { return {25, plate.h / 2 - kGoldDigit.h / 2}; }

}  // namespace Layout::Zones
