// Loading PNG files into textures once, through the package-aware file access.
#include "engine/render/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"

namespace eng {

// Maps full file paths to textures so that a PNG is read and decoded once, then shared. Each entry
// owns one reference to its texture, taken when the entry is made and given back when it is
// removed or replaced. Callers get a plain pointer and must retain it if they need it to outlive
// the entry. Lookups by path go through keyFor, so different spellings that resolve to one full
// path share an entry.
TextureCache* TextureCache::getInstance() {
    static TextureCache instance;
    return &instance;
}

std::string TextureCache::keyFor(const std::string& path) const {
    return FileUtils::getInstance()->fullPathForFilename(path);
}

Texture2D* TextureCache::addImage(const std::string& path) {
    std::string key = keyFor(path);
    if (auto it = m_textures.find(key); it != m_textures.end()) return it->second;
    std::vector<unsigned char> bytes = FileUtils::getInstance()->getFileData(key);
    // An unreadable file and a zero-length one look the same here. Failures are not cached, so the
    // next call tries the file again.
    if (bytes.empty()) {
        logError("texture file not found or empty: %s", path.c_str());
        return nullptr;
    }
    Image image;
    std::string error;
    if (!decodeImage(bytes, image, error)) {
        logError("cannot decode texture %s: %s", path.c_str(), error.c_str());
        return nullptr;
    }
    Texture2D* texture = Texture2D::createWithImage(std::move(image));
    if (!texture) {
        logError("cannot make a texture of %s", path.c_str());
        return nullptr;
    }
    texture->setPath(key);
    // The new texture is awaiting its deferred release; without this reference it would be
    // destroyed when the pool drains.
    texture->retain();
    m_textures.emplace(key, texture);
    return texture;
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (!texture) return;
    auto [it, inserted] = m_textures.emplace(key, texture);
    if (!inserted) {
        // Adding the same texture under its own key again must not take a second reference, since
        // the entry gives back just one.
        if (it->second == texture) return;
        it->second->release();
        it->second = texture;
    }
    texture->retain();
}

Texture2D* TextureCache::textureForKey(const std::string& path) const {
    auto it = m_textures.find(keyFor(path));
    return it == m_textures.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture2D* texture) {
    // Scans the whole map because one texture may be stored under several keys, each with its own
    // reference.
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second == texture) {
            it->second->release();
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& path) {
    auto it = m_textures.find(keyFor(path));
    if (it == m_textures.end()) return;
    it->second->release();
    m_textures.erase(it);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // A count of 1 is the cache's own reference, so nobody else would miss the texture.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    for (auto& [key, texture] : m_textures) texture->release();
    m_textures.clear();
}

}  // namespace eng
