// Where the share screen and the credits put their pieces: the share frame in the middle, its title
// under the top edge, the cancel and send buttons in the top corners, the text box above the middle;
// the credits' picture filling the screen with its back button in the top-left corner.
#pragma once

#include "Scene/Layout/Geometry.h"

namespace Layout::Share {

namespace Picture {
inline constexpr const char* kFrame = "weibo_21.png";  // centre anchor
inline constexpr const char* kCancel = "weibo_11.png";  // the Sina target's; the other shares its size
inline constexpr const char* kSend = "weibo_14.png";
inline constexpr const char* kCancelPressed = "weibo_12.png";  // both targets'
inline constexpr const char* kSendPressed = "weibo_15.png";
inline constexpr const char* kTextBack = "changjing_qipao_01.png";
inline constexpr const char* kCredits = "mingdan_1.png";  // at (0, 0)
inline constexpr const char* kBack = "niqiu_youxi_7.png";
inline constexpr const char* kBackPressed = "niqiu_youxi_8.png";

// The buttons of each target, by share type (0 Sina, 1 Tencent).
struct Target {
    const char* cancel;
    const char* send;
};
inline constexpr Target kTargets[] = {{kCancel, kSend}, {"weibo_10.png", "weibo_13.png"}};
}  // namespace Picture

// The sheets: the text box's background is the pond's bubbles, the rest the settings'.
inline constexpr const char* kTextBackSheet = "Chitang_Resource";
inline constexpr const char* kCreditsSheet = "Producer_Resource";

inline constexpr int kControlsZ = 1;  // the menu and the text box, over the frame and the title

constexpr Point frame(double adBarHeight, Size screen = kScreen) { return {screen.w / 2, screen.h / 2 - adBarHeight}; }

// The title (centre anchor) kTitleMargin under the top edge.
inline constexpr double kTitleMargin = 10;
constexpr Point title(Size label, double adBarHeight, Size screen = kScreen) {
    return {screen.w / 2, screen.h - label.h - kTitleMargin - adBarHeight};
}

// Cancel kButtonMargin in from the top-left corner; send as far in from the top-right one.
inline constexpr double kButtonMargin = 10;
constexpr Point cancel(Size button, double adBarHeight, Size screen = kScreen) {
    return {kButtonMargin, screen.h - button.h - kButtonMargin - adBarHeight};
}
constexpr Point send(Size sendButton, Size cancelButton, double adBarHeight, Size screen = kScreen) {
    return {screen.w - sendButton.w - kButtonMargin, cancel(cancelButton, adBarHeight, screen).y};
}

// The text box (centre anchor), kTextAbove over the middle.
inline constexpr Size kTextBox = {268, 140};
inline constexpr double kTextAbove = 100;
// The background's centre rectangle, in its picture's points from the top-left: the whole bubbles
// picture stretches to the box.
inline constexpr Rect kTextCapInsets = {0, 0, 320, 170};
constexpr Point textBox(double adBarHeight, Size screen = kScreen) {
    return {screen.w / 2, screen.h / 2 + kTextAbove - adBarHeight};
}

// The credits' back button, in the picture.
inline constexpr double kBackMargin = 10;
constexpr Point creditsBack(Size picture, Size button, double adBarHeight) {
    return {kBackMargin, picture.h - button.h - kBackMargin - adBarHeight};
}

}  // namespace Layout::Share
