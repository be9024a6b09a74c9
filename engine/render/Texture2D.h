// A picture in memory that sprites draw from, with its sampling mode and the backend's copy.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace eng {

class Texture2D;

// Storage precision of texture pixels. Pixels are always held as 8-bit RGBA; a coarser format
// rounds them to its precision when a texture is made.
enum class PixelFormat : uint8_t { RGBA8888, RGB888, RGBA4444, RGB5A1, RGB565 };

// A renderer backend that keeps device copies of textures; told when a texture goes.
class TextureDevice {
public:
    virtual void releaseTexture(Texture2D* texture) = 0;

protected:
    ~TextureDevice() = default;
};

class Texture2D : public Ref {
public:
    // Returned in the deferred-release state; nullptr when the picture is empty.
    static Texture2D* createWithImage(Image image);
    static Texture2D* createWithData(const void* rgba, int pixelsWide, int pixelsHigh);

    // Takes the pixels; the content size is the pixel size divided by the director's
    // content scale factor at this moment. False (and unchanged) for an empty picture.
    bool initWithImage(Image image);
    // `rgba` is pixelsWide × pixelsHigh pixels of R, G, B, A bytes (straight alpha), rows top down.
    bool initWithData(const void* rgba, int pixelsWide, int pixelsHigh);
    // Replaces the pixels (same or another size, e.g. a label's new text); the device copy follows.
    bool updateWithImage(Image image);

    ~Texture2D() override;

    int getPixelsWide() const { return m_image.width; }
    int getPixelsHigh() const { return m_image.height; }
    // Size in points.
    const Size& getContentSize() const { return m_contentSize; }
    Size getContentSizeInPixels() const { return Size(float(m_image.width), float(m_image.height)); }
    // Pixels per point of this texture.
    float getScale() const { return m_scale; }
    const Image& getImage() const { return m_image; }

    // The format of textures made from now on (RGBA8888 at start).
    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat getDefaultAlphaPixelFormat();
    PixelFormat getPixelFormat() const { return m_format; }

    // Nearest-neighbour sampling (crisp pixel art).
    void setAliasTexParameters() { m_sampling = Sampling::Nearest; }
    // Linear sampling (the default).
    void setAntiAliasTexParameters() { m_sampling = Sampling::Linear; }
    Sampling getSampling() const { return m_sampling; }
    // The file it was loaded from ("" when made from memory).
    const std::string& getPath() const { return m_path; }
    void setPath(const std::string& path) { m_path = path; }

    // ---- for renderer backends ----
    // Changes whenever the pixels change, so a device copy knows it is stale; no two textures
    // ever share a version.
    uint32_t getVersion() const { return m_version; }
    // The backend's copy of the texture; the owner is told when the texture is destroyed.
    struct DeviceSlot {
        TextureDevice* owner = nullptr;
        void* handle = nullptr;
        uint32_t version = 0;
        Sampling sampling = Sampling::Linear;
    };
    DeviceSlot& deviceSlot() { return m_device; }

protected:
    Texture2D() = default;

private:
    Image m_image;
    Size m_contentSize;
    float m_scale = 1;
    Sampling m_sampling = Sampling::Linear;
    PixelFormat m_format = PixelFormat::RGBA8888;
    std::string m_path;
    uint32_t m_version = 0;
    DeviceSlot m_device;
};

}  // namespace eng
