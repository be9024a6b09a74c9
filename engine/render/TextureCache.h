// The process-wide cache of textures loaded from files, keyed by their full path.
#pragma once
#include <string>
#include <unordered_map>

namespace eng {

class Texture2D;

class TextureCache {
public:
    static TextureCache* getInstance();

    // The texture of a PNG file (a relative path is a package file), loaded on first use and
    // kept by the cache; nullptr (logged as an error) when it cannot be read or decoded.
    Texture2D* addImage(const std::string& path);
    // Keeps a texture made elsewhere under a key of the caller's choosing.
    void addTexture(Texture2D* texture, const std::string& key);
    // The cached texture, or nullptr; loads nothing.
    Texture2D* textureForKey(const std::string& path) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& path);
    // Drops the textures nobody else holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t size() const { return m_textures.size(); }

private:
    TextureCache() = default;
    std::string keyFor(const std::string& path) const;

    std::unordered_map<std::string, Texture2D*> m_textures;
};

}  // namespace eng
