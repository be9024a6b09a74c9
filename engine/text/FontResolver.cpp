// Finds installed font files for font names through fontconfig, with fallbacks per character.
#include "engine/text/FontResolver.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

namespace eng {

namespace {

// Both are fontconfig patterns in text form: a family name, optionally followed by properties
// after a colon. match() parses them.
constexpr const char* kChinesePattern = "WenQuanYi Micro Hei:lang=zh-cn";
constexpr const char* kDefaultPattern = "sans-serif";

std::string lowercase(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes of non-ASCII names have where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// stat follows symbolic links, so a link to a regular file counts; a path that cannot be examined
// counts as no file.
bool isFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool hasFontExtension(const std::string& name) {
    const std::string low = lowercase(name);
    for (const char* ext : {".ttf", ".otf", ".ttc"}) {
        const size_t n = std::char_traits<char>::length(ext);
        // The strict comparison asks for at least one character before the extension: "Arial.TTF"
        // passes, a bare ".ttf" does not.
        if (low.size() > n && low.compare(low.size() - n, n, ext) == 0) return true;
    }
    return false;
}

// "fonts/Berlin Sans FB Demi.ttf" -> "Berlin Sans FB Demi".
std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // Searched after the directory is cut off, so a dot in a folder name does no harm:
    // "my.fonts/Arial" gives "Arial".
    const size_t dot = base.find_last_of('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

// The string fontconfig returns belongs to the pattern, so it is copied before the caller destroys
// the pattern. A missing property gives an empty string.
std::string patternString(FcPattern* p, const char* key) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(p, key, 0, &value) != FcResultMatch || !value) return {};
    return reinterpret_cast<const char*>(value);
}

// A pattern without a file yields a face whose valid() is false.
FontFace faceOf(FcPattern* p) {
    FontFace face;
    face.file = patternString(p, FC_FILE);
    int index = 0;
    if (FcPatternGetInteger(p, FC_INDEX, 0, &index) == FcResultMatch) face.index = index;
    face.family = patternString(p, FC_FAMILY);
    face.style = patternString(p, FC_STYLE);
    return face;
}

}  // namespace

FontResolver& FontResolver::instance() {
    static FontResolver resolver;
    return resolver;
}

FontResolver::FontResolver() : initialised_(FcInit() == FcTrue) {}

FontResolver::~FontResolver() {
    // Releases fontconfig's caches at exit so leak checkers see a clean process.
    if (initialised_) FcFini();
}

// Uncached lookup; callers store the result. Fontconfig returns its nearest font, so a valid face
// may belong to another family than the one asked for.
FontFace FontResolver::match(const std::string& pattern) {
    if (!initialised_) return none();
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) return none();
    // Fontconfig expects both substitutions, in this order, before FcFontMatch.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pat, &result);
    FontFace face;
    if (found) {
        // The face copies what it needs, so the matched pattern can be destroyed right after.
        face = faceOf(found);
        FcPatternDestroy(found);
    }
    FcPatternDestroy(pat);
    return face;
}

// Every outcome is cached under the exact name asked for, invalid faces included, and stays until
// addFontDirectory() adds a directory.
FontFace FontResolver::resolve(const std::string& fontName) {
    auto it = byName_.find(fontName);
    if (it != byName_.end()) return it->second;

    FontFace face;
    if (hasFontExtension(fontName)) {
        std::string path = isFile(fontName) ? fontName : std::string();
        // Walked backwards, so the directory added last wins when several hold the same file name.
        for (auto dir = dirs_.rbegin(); path.empty() && dir != dirs_.rend(); ++dir)
            if (isFile(*dir + "/" + fontName)) path = *dir + "/" + fontName;
        if (!path.empty()) {
            face.file = path;
            // The family is taken from the file name, not read from the font; index stays 0 and
            // style stays empty.
            face.family = baseName(fontName);
        } else {
            // A missing "fonts/Berlin Sans FB Demi.ttf" is reduced to "Berlin Sans FB Demi", which
            // the alias table turns into "Comfortaa:bold".
            face = match(aliasPattern(baseName(fontName)));
        }
    } else {
        face = match(aliasPattern(fontName.empty() ? kDefaultPattern : fontName));
    }
    byName_[fontName] = face;
    return face;
}

bool FontResolver::addFontDirectory(const std::string& dir) {
    if (!isDirectory(dir)) return false;
    // Trailing slashes are dropped so that "fonts/" and "fonts" count as one directory; a lone "/"
    // is kept.
    std::string d = dir;
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    if (std::find(dirs_.begin(), dirs_.end(), d) != dirs_.end()) return true;
    dirs_.push_back(d);
    if (initialised_) FcConfigAppFontAddDir(nullptr, reinterpret_cast<const FcChar8*>(d.c_str()));
    // Earlier answers may now have a better match.
    byName_.clear();
    byCharacter_.clear();
    // fallbackChain() appends to this list, so it must be emptied along with the flag. References
    // handed out earlier see the change.
    chain_.clear();
    chainBuilt_ = false;
    return true;
}

const std::vector<FontFace>& FontResolver::fallbackChain() {
    if (!chainBuilt_) {
        // Set before matching, so a chain that comes out empty is not searched for again on each
        // call.
        chainBuilt_ = true;
        for (const char* p : {kChinesePattern, kDefaultPattern}) {
            FontFace f = match(p);
            // Both patterns can resolve to the same file and index, for example when no Chinese
            // font is installed; the face is then listed once.
            if (f.valid() && std::find(chain_.begin(), chain_.end(), f) == chain_.end())
                chain_.push_back(f);
        }
    }
    return chain_;
}

FontFace FontResolver::faceForCharacter(char32_t codePoint) {
    auto it = byCharacter_.find(codePoint);
    if (it != byCharacter_.end()) return it->second;
    FontFace face;
    if (initialised_) {
        FcPattern* pat = FcPatternCreate();
        FcCharSet* set = FcCharSetCreate();
        FcCharSetAddChar(set, codePoint);
        // The pattern keeps its own hold on the set, so the local one is still released below.
        FcPatternAddCharSet(pat, FC_CHARSET, set);
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result = FcResultNoMatch;
        FcPattern* found = FcFontMatch(nullptr, pat, &result);
        if (found) {
            // The best match may still lack the character; only a face that has it helps.
            FcCharSet* has = nullptr;
            if (FcPatternGetCharSet(found, FC_CHARSET, 0, &has) == FcResultMatch && has &&
                FcCharSetHasChar(has, codePoint))
                face = faceOf(found);
            FcPatternDestroy(found);
        }
        FcCharSetDestroy(set);
        FcPatternDestroy(pat);
    }
    // A miss is stored as an invalid face, so a character that no font has costs one search.
    byCharacter_[codePoint] = face;
    return face;
}

}  // namespace eng
