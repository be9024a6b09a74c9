// The alias table of font families: what every text backend looks a family up by.
#include <algorithm>
#include <cctype>

#include "engine/text/FontResolver.h"

namespace eng {

namespace {

// Families the game asks for that desktops rarely have, and the installed look-alikes.
struct Alias {
    const char* family;
    const char* pattern;
};
constexpr Alias kAliases[] = {
    {"berlin sans fb demi", "Comfortaa:bold"},  // a bold rounded sans
    {"berlin sans fb", "Comfortaa:bold"},
    {"arial", "Liberation Sans"},
};

}  // namespace

std::string FontResolver::aliasPattern(const std::string& family) {
    std::string low = family;
    std::transform(low.begin(), low.end(), low.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const Alias& a : kAliases)
        if (low == a.family) return a.pattern;
    return family;
}

}  // namespace eng
