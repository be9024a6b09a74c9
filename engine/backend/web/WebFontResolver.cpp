// FontResolver on the page: the browser finds fonts by family itself, so a name resolves to the family the
// alias table gives, with no file, and there is no per-character fallback to choose.
#include <sys/stat.h>

#include "engine/text/FontResolver.h"

namespace eng {

FontResolver& FontResolver::instance() {
    static FontResolver resolver;
    return resolver;
}

FontResolver::FontResolver() : initialised_(true) {}

FontResolver::~FontResolver() = default;

FontFace FontResolver::match(const std::string& pattern) {
    FontFace face;
    face.family = pattern.substr(0, pattern.find(':'));
    return face;
}

FontFace FontResolver::resolve(const std::string& fontName) {
    auto it = byName_.find(fontName);
    if (it != byName_.end()) return it->second;
    return byName_[fontName] = match(aliasPattern(fontName));
}

bool FontResolver::addFontDirectory(const std::string& dir) {
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    dirs_.push_back(dir);
    return true;
}

const std::vector<FontFace>& FontResolver::fallbackChain() { return chain_; }

FontFace FontResolver::faceForCharacter(char32_t) { return none(); }

}  // namespace eng
