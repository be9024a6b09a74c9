// Where the title screen puts its buttons: start and settings centred, credits, feedback and the
// offer wall along the top right, the claim button (and the offline and countdown panels in its
// place) at the top left, with the countdown's digits and colons along the panel's middle.
#pragma once

#include "Scene/Layout/Geometry.h"

namespace Layout::Title {

// The normal pictures (the pressed ones share their size).
namespace Picture {
inline constexpr const char* kBackground = "zhujiemian_5.png";  // at (0, 0)
inline constexpr const char* kStart = "zhujiemian_2_1.png";
inline constexpr const char* kSettings = "zhujiemian_1_1.png";
inline constexpr const char* kCredits = "zhujiemian_3_1.png";
inline constexpr const char* kFeedback = "xinxifankui_1_1.png";
inline constexpr const char* kOfferWall = "ui_jifenqiang_01.png";
inline constexpr const char* kClaim = "zhujiemian_4_2.png";
inline constexpr const char* kPanel = "zhujiemian_4_1.png";  // offline and countdown panels
inline constexpr const char* kColon = "ui_maohao.png";
inline constexpr const char* kDigits = "ui_daojishishuzi.png";
}  // namespace Picture

// Start and settings keep the centred anchor; the rest stand on their lower-left corner.
constexpr Point start(Size screen = kScreen) { return {screen.w / 2, screen.h / 2}; }
constexpr Point settings(Size screen = kScreen) { return {screen.w / 2, screen.h / 3}; }

// Credits sit kCreditsFromCorner in from the top-right corner; feedback and the offer wall follow
// leftwards, kStep feedback widths apart, kTopRowDrop below the screen top.
inline constexpr double kCreditsFromCorner = 50, kTopRowDrop = 48, kStep = 1.2;
constexpr Point credits(double adBarHeight, Size screen = kScreen) {
    return {screen.w - kCreditsFromCorner, screen.h - kCreditsFromCorner - adBarHeight};
}
constexpr Point feedback(Size feedbackButton, double adBarHeight, Size screen = kScreen) {
    return {credits(adBarHeight, screen).x - kStep * feedbackButton.w, screen.h - kTopRowDrop - adBarHeight};
}
constexpr Point offerWall(Size feedbackButton, double adBarHeight, Size screen = kScreen) {
    return {feedback(feedbackButton, adBarHeight, screen).x - kStep * feedbackButton.w, screen.h - kTopRowDrop - adBarHeight};
}

// The claim button, kClaimMargin in from the top-left corner; both panels stand at its place.
inline constexpr double kClaimMargin = 10;
constexpr Point claim(Size claimButton, double adBarHeight, Size screen = kScreen) {
    return {kClaimMargin, screen.h - claimButton.h - kClaimMargin - adBarHeight};
}

// The countdown in its panel, anchored (0, 0.5) at the panel's middle: hours, colon, minutes,
// colon, seconds; two-digit fields of kDigitCell cells.
inline constexpr Size kDigitCell = {14, 13};
inline constexpr double kHoursX = 40, kFieldToColon = 28, kColonToField = 9;
inline constexpr Point kCountdownAnchor = {0, 0.5};
struct Countdown {
    double hours, firstColon, minutes, secondColon, seconds;  // x in the panel
};
constexpr Countdown countdown() {
    const double minutes = kHoursX + kFieldToColon + kColonToField;
    return {kHoursX, kHoursX + kFieldToColon, minutes, minutes + kFieldToColon, minutes + kFieldToColon + kColonToField};
}
constexpr double countdownRow(Size panel) { return panel.h / 2; }

}  // namespace Layout::Title
