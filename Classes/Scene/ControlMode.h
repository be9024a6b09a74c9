// The grab's control mode as the settings store keeps it, and the pat / shake pair both settings
// screens offer as one radio group.
#pragma once

#include "Scene/Layout/SettingsLayout.h"
#include "engine/base/Selectors.h"

namespace eng {
class MenuItemSprite;
class Node;
class Ref;
}  // namespace eng
class RadioMenu;

namespace ControlMode {

inline constexpr const char* kKey = "OperationType";
inline constexpr int kNone = 0, kPat = 1, kShake = 2;

// The stored mode (kNone before the player chose one).
int Stored();
// Stores the mode unless it is the one stored already.
void Store(int mode);

struct Pair {
    RadioMenu* menu = nullptr;  // a child of the panel
    eng::MenuItemSprite* pat = nullptr;
    eng::MenuItemSprite* shake = nullptr;
};
// Adds the pat and shake buttons to the panel (of that size) in one radio group at its corner, the
// stored mode chosen and highlighted. Each button is named for scripts; a missing picture leaves
// the pair empty.
Pair AddModes(eng::Node* panel, Layout::Size panelSize, Layout::Settings::Modes row, eng::Ref* target,
              eng::SEL_MenuHandler onPat, eng::SEL_MenuHandler onShake);
// The chosen mode's name for the dump: "pat", "shake" or "" for none.
const char* ChoiceName(const Pair& pair);

}  // namespace ControlMode
