// The desktop window's place and size, kept in the writable directory between runs.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace eng {

// In screen pixels, as the window system gives them (top-left origin).
struct WindowPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const WindowPlacement&) const = default;
};

// The file's name in the writable directory.
inline constexpr const char* kWindowPlacementFile = "window.txt";

// The file's text: a header line naming the program ("# NAME window 1", NAME the application
// description's), then "x y width height".
std::string encodeWindowPlacement(const WindowPlacement& placement);
// False on anything else: another header, a missing or extra field, a number that is not
// whole, a size below 16 or above 16384, a place beyond ±65536.
bool decodeWindowPlacement(const std::string& text, WindowPlacement& placement);

// The placement saved in the file; nothing when it is missing or does not decode (the window
// then opens at its default size, and the next save replaces the file).
std::optional<WindowPlacement> loadWindowPlacement(const std::string& path);
// Writes the file atomically; false when that failed.
bool saveWindowPlacement(const std::string& path, const WindowPlacement& placement);

// Whether the window lies wholly on one of the displays (their usable areas): a place saved
// on a monitor since unplugged, or a size beyond the current screens, is not restored.
bool fitsADisplay(const WindowPlacement& placement, const std::vector<WindowPlacement>& displays);

}  // namespace eng
