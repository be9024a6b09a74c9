// Reading texture-packer property lists (formats 0 to 3) into sprite frames.
#include "engine/render/SpriteFrameCache.h"

#include <charconv>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/PropertyList.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {

// Reads the numbers of "{{x,y},{w,h}}" / "{x,y}" in order; false unless exactly `count`.
bool readNumbers(const PlistValue* v, float* out, int count) {
    // A missing key arrives as null and fails just like malformed text, so callers that treat the
    // two differently look the key up again.
    if (!v || v->type() != PlistValue::Type::String) return false;
    const std::string& s = v->asString();
    int n = 0;
    const char* p = s.data();
    const char* end = p + s.size();
    while (p < end) {
        // Separators are skipped wherever they stand and nesting is not checked: "{{1,2},{3,4}}"
        // and "1 2 3 4" give the same four numbers.
        if (*p == '{' || *p == '}' || *p == ',' || *p == ' ' || *p == '\t') {
            ++p;
            continue;
        }
        // Stops before writing past the end of out when the text holds too many numbers.
        if (n == count) return false;
        double d = 0;
        auto [next, ec] = std::from_chars(p, end, d);
        // from_chars also accepts "inf" and "nan", which the finite test rejects. Other stray text
        // fails as an invalid number.
        if (ec != std::errc() || !std::isfinite(d)) return false;
        out[n++] = float(d);
        p = next;
    }
    return n == count;
}

// Reads into a local array first, so r keeps its value on failure; readVec and readSize do the
// same.
bool readRect(const PlistValue* v, Rect& r) {
    float n[4];
    if (!readNumbers(v, n, 4)) return false;
    r = Rect(n[0], n[1], n[2], n[3]);
    return true;
}
bool readVec(const PlistValue* v, Vec2& p) {
    float n[2];
    if (!readNumbers(v, n, 2)) return false;
    p = Vec2(n[0], n[1]);
    return true;
}
bool readSize(const PlistValue* v, Size& s) {
    float n[2];
    if (!readNumbers(v, n, 2)) return false;
    s = Size(n[0], n[1]);
    return true;
}
float number(const PlistValue& dict, const char* key, bool& ok) {
    const PlistValue* v = dict.find(key);
    // ok is cleared here but never set to true, so one flag can gather the result of several calls
    // in any order.
    if (!v || !v->isNumber()) ok = false;
    return v ? float(v->asNumber()) : 0.f;
}

// The common form into which readFrame() brings the formats. Fields that a format lacks keep these
// defaults: no rotation, zero offset, no aliases.
struct FrameValues {
    Rect rect;  // pixels, unrotated width and height
    bool rotated = false;
    Vec2 offset;
    Size original;
    std::vector<std::string> aliases;
};

// One entry of "frames" in the sheet's format; false when a required value is missing.
bool readFrame(const PlistValue& d, int format, FrameValues& f) {
    bool ok = true;
    switch (format) {
    case 0:
        f.rect = Rect(number(d, "x", ok), number(d, "y", ok), number(d, "width", ok), number(d, "height", ok));
        f.offset = Vec2(number(d, "offsetX", ok), number(d, "offsetY", ok));
        // The sign is dropped, so a stored width of -64 counts as 64.
        f.original = Size(std::fabs(number(d, "originalWidth", ok)), std::fabs(number(d, "originalHeight", ok)));
        return ok;
    case 1:
    case 2: {
        if (!readRect(d.find("frame"), f.rect)) return false;
        // Only format 2 reads the flag here; format 1 frames stay unrotated.
        if (format == 2) {
            const PlistValue* r = d.find("rotated");
            f.rotated = r && r->asBool();
        }
        Rect colorRect;
        bool hasColorRect = readRect(d.find("sourceColorRect"), colorRect);
        // A missing size means the picture was not trimmed, while one that is present but
        // unreadable makes the entry malformed.
        if (!readSize(d.find("sourceSize"), f.original)) {
            if (d.find("sourceSize")) return false;
            f.original = f.rect.size;
        }
        // An explicit offset wins. Otherwise, a source of 100 by 80 with colour rectangle
        // {{10,10},{60,40}} has its centre at (40, 30) and gives (-10, 10). With neither value the
        // offset stays zero.
        if (!readVec(d.find("offset"), f.offset)) {
            if (d.find("offset")) return false;
            // Derive it from the trimmed rectangle (y down in the source picture).
            if (hasColorRect)
                f.offset = Vec2(colorRect.getMidX() - f.original.width / 2,
                                f.original.height / 2 - colorRect.getMidY());
        }
        return true;
    }
    case 3: {
        if (!readRect(d.find("textureRect"), f.rect)) return false;
        const PlistValue* r = d.find("textureRotated");
        f.rotated = r && r->asBool();
        if (!readVec(d.find("spriteOffset"), f.offset)) return false;
        if (!readSize(d.find("spriteSourceSize"), f.original)) return false;
        Size spriteSize;
        // When present, this replaces the size from textureRect; the origin still comes from
        // there.
        if (readSize(d.find("spriteSize"), spriteSize)) f.rect.size = spriteSize;
        // Aliases are optional, and items that are not strings are skipped.
        if (const PlistValue* a = d.find("aliases"); a && a->isArray())
            for (const PlistValue& item : a->items())
                if (item.type() == PlistValue::Type::String) f.aliases.push_back(item.asString());
        return true;
    }
    default: return false;
    }
}

// Keeps the trailing slash so a file name can be appended directly: "ui/icons.plist" gives "ui/",
// and a bare file name gives an empty string.
std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// One shared cache, created on first use. It holds a reference to each frame in m_frames, maps
// aliases to frame names rather than to frames, and records under each sheet's key which names it
// added. The presence of that key is what marks a sheet as loaded.
SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache instance;
    return &instance;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSpriteFramesWithFile(plist, std::string());
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& texturePath) {
    std::string key = FileUtils::getInstance()->fullPathForFilename(plist);
    // Keyed by the full path, so different spellings that resolve to one file load it once. A
    // loaded sheet returns here, whatever texture path is given.
    if (m_framesOfSheet.count(key)) return true;
    std::string text = FileUtils::getInstance()->getStringFromFile(key);
    if (text.empty()) {
        logError("sprite sheet not found or empty: %s", plist.c_str());
        return false;
    }
    PlistValue root;
    std::string error;
    if (!parsePropertyList(text, root, error)) {
        logError("cannot read sprite sheet %s: %s", plist.c_str(), error.c_str());
        return false;
    }
    std::string texture = texturePath;
    if (texture.empty()) {
        const PlistValue* meta = root.find("metadata");
        const PlistValue* name = meta ? meta->find("textureFileName") : nullptr;
        if (name && !name->asString().empty()) {
            // The name in the metadata is taken relative to the property list's own directory.
            texture = directoryOf(plist) + name->asString();
        } else {
            size_t dot = plist.rfind('.');
            // The dot counts only after the last slash: "ui/icons.plist" gives "ui/icons.png", but
            // "ui.v2/icons" keeps its whole name and gives "ui.v2/icons.png". Without a slash,
            // npos + 1 wraps to 0 and the comparison is false.
            texture = (dot == std::string::npos || dot < plist.rfind('/') + 1 ? plist : plist.substr(0, dot)) + ".png";
        }
    }
    Texture2D* tex = TextureCache::getInstance()->addImage(texture);
    if (!tex) {
        logError("sprite sheet %s: texture %s cannot be loaded", plist.c_str(), texture.c_str());
        return false;
    }
    if (!addFrames(root, tex, key)) {
        logError("sprite sheet %s is not a sheet of formats 0 to 3", plist.c_str());
        return false;
    }
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    std::string key = FileUtils::getInstance()->fullPathForFilename(plist);
    // Comes before the texture check, so a sheet already loaded succeeds even with a null texture.
    if (m_framesOfSheet.count(key)) return true;
    if (!texture) {
        logError("sprite sheet %s: no texture", plist.c_str());
        return false;
    }
    std::string text = FileUtils::getInstance()->getStringFromFile(key);
    if (text.empty()) {
        logError("sprite sheet not found or empty: %s", plist.c_str());
        return false;
    }
    return addSpriteFramesWithText(text, texture, key);
}

bool SpriteFrameCache::addSpriteFramesWithText(const std::string& plistText, Texture2D* texture,
                                               const std::string& sheetKey) {
    // The key need not be a file path; removeSpriteFramesFromFile() also tries its argument
    // unchanged to find such sheets.
    if (m_framesOfSheet.count(sheetKey)) return true;
    if (!texture) return false;
    PlistValue root;
    std::string error;
    if (!parsePropertyList(plistText, root, error)) {
        logError("cannot read sprite sheet %s: %s", sheetKey.c_str(), error.c_str());
        return false;
    }
    if (!addFrames(root, texture, sheetKey)) {
        logError("sprite sheet %s is not a sheet of formats 0 to 3", sheetKey.c_str());
        return false;
    }
    return true;
}

bool SpriteFrameCache::addFrames(const PlistValue& root, Texture2D* texture, const std::string& sheetKey) {
    const PlistValue* frames = root.find("frames");
    if (!frames || !frames->isDict()) return false;
    int format = 0;
    // Without metadata or a format entry the sheet is read as format 0.
    if (const PlistValue* meta = root.find("metadata"); meta && meta->isDict())
        if (const PlistValue* f = meta->find("format")) format = int(f->asNumber(-1));
    if (format < 0 || format > 3) return false;

    // This creates the entry that marks the sheet as loaded, so it must follow the checks that can
    // reject the whole sheet. From here on a bad frame is logged and skipped, and the others still
    // load.
    std::vector<std::string>& names = m_framesOfSheet[sheetKey];
    const float texW = float(texture->getPixelsWide()), texH = float(texture->getPixelsHigh());
    for (const auto& [name, entry] : frames->entries()) {
        FrameValues f;
        if (!entry.isDict() || !readFrame(entry, format, f)) {
            logError("sprite sheet %s: frame %s is malformed", sheetKey.c_str(), name.c_str());
            continue;
        }
        // A rotated frame covers height × width of the texture.
        float w = f.rotated ? f.rect.size.height : f.rect.size.width;
        // At x = 470 in a texture 512 wide, a 60 by 40 picture stored rotated ends at 510 and
        // fits; unrotated it would end at 530 and be refused.
        float h = f.rotated ? f.rect.size.width : f.rect.size.height;
        if (f.rect.origin.x < 0 || f.rect.origin.y < 0 || w <= 0 || h <= 0 || f.rect.origin.x + w > texW ||
            f.rect.origin.y + h > texH) {
            logError("sprite sheet %s: frame %s lies outside its %dx%d texture", sheetKey.c_str(), name.c_str(),
                     texture->getPixelsWide(), texture->getPixelsHigh());
            continue;
        }
        SpriteFrame* frame = SpriteFrame::createWithPixels(texture, f.rect, f.rotated, f.offset, f.original);
        if (!frame) continue;
        addSpriteFrame(frame, name);
        names.push_back(name);
        // Recorded only once the frame is in the cache, so a skipped frame adds no aliases.
        for (const std::string& alias : f.aliases) m_aliases[alias] = name;
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retained before the old entry is released, so adding the same frame again under its name
    // cannot destroy it.
    frame->retain();
    auto [it, inserted] = m_frames.emplace(name, frame);
    // emplace leaves an existing entry alone, so a duplicate name is replaced by hand and the
    // later frame wins.
    if (!inserted) {
        it->second->release();
        it->second = frame;
    }
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    // A real frame name wins over an alias of the same spelling. Aliases are followed one step,
    // and one whose frame is gone finds nothing. The pointer returned carries no extra reference.
    if (auto it = m_frames.find(name); it != m_frames.end()) return it->second;
    if (auto a = m_aliases.find(name); a != m_aliases.end())
        if (auto it = m_frames.find(a->second); it != m_frames.end()) return it->second;
    return nullptr;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    SpriteFrame* frame = findSpriteFrame(name);
    if (!frame) logError("sprite frame not found: %s", name.c_str());
    return frame;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto sheet = m_framesOfSheet.find(FileUtils::getInstance()->fullPathForFilename(plist));
    // Falls back to the argument as written, for sheets added from text under a key of the
    // caller's choice.
    if (sheet == m_framesOfSheet.end()) sheet = m_framesOfSheet.find(plist);
    if (sheet == m_framesOfSheet.end()) return;
    for (const std::string& name : sheet->second) removeSpriteFrameByName(name);
    // Forgetting the key lets the same sheet be read again later.
    m_framesOfSheet.erase(sheet);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    // Only the cache's reference is dropped, so a sprite that retains the frame can go on showing
    // it.
    if (auto it = m_frames.find(name); it != m_frames.end()) {
        it->second->release();
        m_frames.erase(it);
    }
    // Runs even when no frame has this name. Given an alias, it removes just that alias and leaves
    // the frame in place.
    for (auto it = m_aliases.begin(); it != m_aliases.end();)
        it = (it->second == name || it->first == name) ? m_aliases.erase(it) : std::next(it);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        // A count of 1 means the cache is the only holder.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            // erase returns the next entry, which keeps the loop valid after a removal.
            it = m_frames.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    // The map holds plain pointers, so clearing it alone would not give the references back.
    for (auto& [name, frame] : m_frames) frame->release();
    m_frames.clear();
    m_aliases.clear();
    // With the keys gone, every sheet can be loaded afresh.
    m_framesOfSheet.clear();
}

}  // namespace eng
