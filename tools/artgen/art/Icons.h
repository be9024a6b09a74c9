// The desktop icons: the game's emblem at the sizes desktops look for.
#pragma once

#include <string>
#include <vector>

namespace artgen {

// The square sizes, in pixels, of the icon theme's folders (hicolor's NxN).
const std::vector<int>& iconSizes();

// Writes DIR/NxN.png for every size; false (after printing why) when one cannot be written.
bool writeIcons(const std::string& dir);

}  // namespace artgen
