// The hub's sprite-sheet services over the sprite-frame cache.
#include <string>

#include "Data/PublicTool.h"
#include "engine/render/SpriteFrameCache.h"

// Registers a sheet with the shared frame cache from its base name, so "a" loads "a.plist" with
// the texture "a.png".
void PublicTool::LoadResource(const char* name) { LoadResourceToBatchNode(name); }

void PublicTool::LoadResourceToBatchNode(const char* name) {
    // Building a std::string from null is undefined, so null stops here.
    if (name == nullptr) return;
    std::string base(name);
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(base + ".plist", base + ".png");
}

void PublicTool::RemoveResource(const char* name) {
    if (name == nullptr) return;
    eng::SpriteFrameCache::getInstance()->removeSpriteFrameByName(std::string(name) + ".plist");
}

