// Where the settings screen and the control-mode chooser put their buttons: each panel centred on
// the screen, its buttons (anchor (0, 0)) in the panel's own coordinates, each pair mirrored about
// the panel's middle.
#pragma once

#include "Scene/Layout/Geometry.h"

namespace Layout::Settings {

namespace Picture {
inline constexpr const char* kPanel = "niqiu_shezhi_1.png";
inline constexpr const char* kChooserPanel = "niqiu_shezhi_12.PNG";  // the sheet names it in upper case
inline constexpr const char* kBack = "niqiu_youxi_7.png";
inline constexpr const char* kBackPressed = "niqiu_youxi_8.png";
inline constexpr const char* kSound = "niqiu_shezhi_6.png";
inline constexpr const char* kSoundOff = "niqiu_shezhi_7.png";
inline constexpr const char* kMusic = "niqiu_shezhi_8.png";
inline constexpr const char* kMusicOff = "niqiu_shezhi_9.png";
inline constexpr const char* kPat = "niqiu_shezhi_2.png";
inline constexpr const char* kPatChosen = "niqiu_shezhi_3.png";
inline constexpr const char* kShake = "niqiu_shezhi_5.png";
inline constexpr const char* kShakeChosen = "niqiu_shezhi_4.png";
inline constexpr const char* kShareSina = "niqiu_shezhi_10.png";
inline constexpr const char* kShareTencent = "niqiu_shezhi_11.png";
}  // namespace Picture

inline constexpr int kPanelZ = 1;

// The right one of a mirrored pair: as far in from the panel's right edge as the left one is from its left.
constexpr double mirrored(Size panel, double leftX, Size right) { return panel.w - leftX - right.w; }

// Back in the top-left corner, kBackMargin in (below the advert bar).
inline constexpr double kBackMargin = 10;
constexpr Point back(Size panel, Size button, double adBarHeight) {
    return {kBackMargin, panel.h - button.h - kBackMargin - adBarHeight};
}

// Sound, kSoundX in and kSoundDrop below the top; music mirrored on its row.
inline constexpr double kSoundX = 60, kSoundDrop = 80;
constexpr Point sound(Size panel, Size button) { return {kSoundX, panel.h - button.h - kSoundDrop}; }
constexpr Point music(Size panel, Size soundButton, Size musicButton) {
    return {mirrored(panel, kSoundX, musicButton), sound(panel, soundButton).y};
}

// The two modes: pat a third of the free width in, plus a nudge that differs by panel; shake mirrored.
struct Modes {
    double nudge, y;
};
inline constexpr Modes kSettingsModes = {8, 115}, kChooserModes = {5, 45};
constexpr Point pat(Size panel, Size patButton, Modes m) { return {(panel.w - 2 * patButton.w) / 3 + m.nudge, m.y}; }
constexpr Point shake(Size panel, Size patButton, Size shakeButton, Modes m) {
    return {mirrored(panel, pat(panel, patButton, m).x, shakeButton), m.y};
}

// The share buttons, kShareBelowModes under the modes' row: Sina at kSinaX, Tencent kShareApart after it.
inline constexpr double kSinaX = 110, kShareBelowModes = 20, kShareApart = 30;
constexpr Point shareSina(Size sinaButton) { return {kSinaX, kSettingsModes.y - kShareBelowModes - sinaButton.h}; }
constexpr Point shareTencent(Size sinaButton) {
    return {kSinaX + sinaButton.w + kShareApart, shareSina(sinaButton).y};
}

}  // namespace Layout::Settings
