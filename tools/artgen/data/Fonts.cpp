// Checks that the fonts the game's labels ask for are installed; the package carries no font files.
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <string>

#include "tools/artgen/Generators.h"

namespace artgen {
namespace {

// The installed families that stand in for the labels' fonts ("Berlin Sans FB Demi" and "Arial")
// and for Chinese text; scripts/deps.sh installs them.
struct Needed {
    const char* family;
    const char* debianPackage;
    char32_t sample;  // a character the face must draw
};
constexpr Needed kNeeded[] = {
    {"Comfortaa", "fonts-comfortaa", U'8'},
    {"Liberation Sans", "fonts-liberation", U'A'},
    {"WenQuanYi Micro Hei", "fonts-wqy-microhei", U'泥'},
};

bool installed(FcConfig* config, const Needed& n) {
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(n.family));
    FcObjectSet* props = FcObjectSetBuild(FC_FAMILY, FC_CHARSET, FC_FILE, nullptr);
    FcFontSet* found = FcFontList(config, pat, props);
    bool ok = false;
    for (int i = 0; found && i < found->nfont && !ok; ++i) {
        FcCharSet* chars = nullptr;
        ok = FcPatternGetCharSet(found->fonts[i], FC_CHARSET, 0, &chars) == FcResultMatch && chars &&
             FcCharSetHasChar(chars, n.sample);
    }
    if (found) FcFontSetDestroy(found);
    FcObjectSetDestroy(props);
    FcPatternDestroy(pat);
    return ok;
}

}  // namespace

bool generateFonts(const std::string&) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) {
        std::fprintf(stderr, "artgen: fontconfig did not start\n");
        return false;
    }
    bool ok = true;
    for (const Needed& n : kNeeded)
        if (!installed(config, n)) {
            std::fprintf(stderr, "artgen: font \"%s\" is not installed (Debian package %s; run scripts/deps.sh)\n",
                         n.family, n.debianPackage);
            ok = false;
        }
    FcConfigDestroy(config);
    return ok;
}

}  // namespace artgen
