// The process-wide table of sprite frames by name, filled from property-list sprite sheets.
#pragma once
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

class PlistValue;
class SpriteFrame;
class Texture2D;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Reads a sheet (property list of the texture-packer formats 0 to 3) and adds its frames.
    // The texture is the one the sheet names (metadata "textureFileName", beside the sheet),
    // else the sheet's name with ".png". Values are in pixels of the texture. A sheet already
    // read is not read again. False (logged as an error) when the sheet or its texture cannot
    // be read; frames that do not fit their texture are skipped and logged.
    bool addSpriteFramesWithFile(const std::string& plist);
    // The same with the texture given by path (a relative path is a package file) ...
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& texturePath);
    // ... or already loaded.
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // Reads a sheet from its text (no file); `sheetKey` names it for removeSpriteFramesFromFile.
    bool addSpriteFramesWithText(const std::string& plistText, Texture2D* texture, const std::string& sheetKey);

    // Adds (or replaces) one frame under a name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The frame, or nullptr; a missing name (or alias) is logged as an error.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    // The same without the error, for callers that probe.
    SpriteFrame* findSpriteFrame(const std::string& name) const;

    // Removes the frames that the sheet added.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrameByName(const std::string& name);
    // Drops the frames nobody else holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    size_t size() const { return m_frames.size(); }

private:
    SpriteFrameCache() = default;
    bool addFrames(const PlistValue& root, Texture2D* texture, const std::string& sheetKey);

    std::unordered_map<std::string, SpriteFrame*> m_frames;
    std::unordered_map<std::string, std::string> m_aliases;
    std::map<std::string, std::vector<std::string>> m_framesOfSheet;
};

}  // namespace eng
