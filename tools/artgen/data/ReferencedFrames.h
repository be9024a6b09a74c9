// The pictures that the package's data files name, with the sheet and size the generator draws them at.
#pragma once

#include "tools/artgen/Generators.h"

namespace artgen::data {

// Sheets the screens that show these pictures have loaded: the machine loads both, and the
// collection book and the treasure chest are pushed over it.
inline constexpr const char* kTitleSheet = "Grab_Resource";
inline constexpr const char* kRewardSheet = "Reward_Resource";

// Sizes in points. Five cards and a claim button share one book row.
inline constexpr double kCardWidth = 40, kCardHeight = 48;
inline constexpr double kButtonWidth = 50, kButtonHeight = 38;
inline constexpr double kTitleWidth = 100, kTitleHeight = 32;
inline constexpr double kItemSize = 60;

}  // namespace artgen::data
