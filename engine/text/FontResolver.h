// Finds installed font files for font names through fontconfig, with fallbacks per character.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace eng {

// One face inside a font file (collections such as .ttc hold several).
struct FontFace {
    std::string file;
    int index = 0;
    std::string family;
    std::string style;

    bool valid() const { return !file.empty(); }
    bool operator==(const FontFace& o) const { return file == o.file && index == o.index; }
};

// Resolves what the game asks for ("Arial", a family the machine may not have, or a font
// file) to an installed face. Main thread only; results are cached for the process.
class FontResolver {
public:
    static FontFace none() { return {}; }
    static FontResolver& instance();

    // The face for a font name: an existing font file path as it is, or a font file found
    // in a font directory; otherwise the name (or a missing file's base name) goes through
    // the alias table, then fontconfig's best match. Invalid only when fontconfig finds no
    // font at all.
    FontFace resolve(const std::string& fontName);
    // Makes the fonts of a directory (e.g. the package's fonts) known: by family to
    // fontconfig's matching, and by file name to resolve(). False when it is no directory.
    bool addFontDirectory(const std::string& dir);
    // The faces tried, in order, for characters the primary face lacks: a Chinese face,
    // then the default sans face. Faces that did not resolve are left out.
    const std::vector<FontFace>& fallbackChain();
    // The face fontconfig picks for one character when nothing in the chain has it.
    FontFace faceForCharacter(char32_t codePoint);

    // The fontconfig pattern a family name is looked up by after the alias table
    // (e.g. "Comfortaa:bold" for "Berlin Sans FB Demi"); the name itself when not aliased.
    static std::string aliasPattern(const std::string& family);

    FontResolver(const FontResolver&) = delete;
    FontResolver& operator=(const FontResolver&) = delete;

private:
    FontResolver();
    ~FontResolver();

    FontFace match(const std::string& pattern);

    std::map<std::string, FontFace> byName_;
    std::map<char32_t, FontFace> byCharacter_;
    std::vector<FontFace> chain_;
    std::vector<std::string> dirs_;
    bool chainBuilt_ = false;
    bool initialised_ = false;
};

}  // namespace eng
