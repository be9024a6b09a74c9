// Texture pixels, point size and the hand-off to the renderer backend's copy.
#include "engine/render/Texture2D.h"

#include <atomic>
#include <cstring>
#include <new>

#include "engine/scene/Director.h"

namespace eng {

namespace {
// Turns RGBA pixels into textures: both factories and both init methods end in updateWithImage,
// which reduces the pixels to the default format, derives the point size from the director's scale
// factor and takes a new version number. The default format is shared by the process and read at
// each update, so changing it leaves an existing texture alone until its next update.
PixelFormat g_defaultFormat = PixelFormat::RGBA8888;
// Versions are unique across every texture, so a texture made where a freed one lived never
// passes for it in a recorded frame.
std::atomic<uint32_t> g_lastVersion{0};

// Rounds a channel to `bits` bits and back to 8.
uint8_t quantise(uint8_t v, int bits) {
    const int levels = (1 << bits) - 1;
    // Both divisions round to the nearest value: with 4 bits, 200 becomes step 12 of 15 and comes
    // back as 204; with 1 bit, 127 gives 0 and 128 gives 255. Zero bits would divide by zero.
    return uint8_t(((v * levels + 127) / 255 * 255 + levels / 2) / levels);
}

void applyFormat(Image& image, PixelFormat format) {
    int r = 8, g = 8, b = 8, a = 8;
    switch (format) {
    case PixelFormat::RGBA8888: return;
    // The colours keep 8 bits, which quantise returns unchanged, so only alpha is lost.
    case PixelFormat::RGB888: a = 0; break;
    case PixelFormat::RGBA4444: r = g = b = a = 4; break;
    case PixelFormat::RGB5A1: r = g = b = 5, a = 1; break;
    case PixelFormat::RGB565: r = 5, g = 6, b = 5, a = 0; break;
    }
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        image.rgba[i] = quantise(image.rgba[i], r);
        image.rgba[i + 1] = quantise(image.rgba[i + 1], g);
        image.rgba[i + 2] = quantise(image.rgba[i + 2], b);
        // Zero alpha bits make the pixel opaque and must not reach quantise.
        image.rgba[i + 3] = a ? quantise(image.rgba[i + 3], a) : 255;
    }
}
}  // namespace

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format) { g_defaultFormat = format; }
PixelFormat Texture2D::getDefaultAlphaPixelFormat() { return g_defaultFormat; }

Texture2D* Texture2D::createWithImage(Image image) {
    auto* t = new (std::nothrow) Texture2D();
    if (t && t->initWithImage(std::move(image))) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

Texture2D* Texture2D::createWithData(const void* rgba, int pixelsWide, int pixelsHigh) {
    auto* t = new (std::nothrow) Texture2D();
    if (t && t->initWithData(rgba, pixelsWide, pixelsHigh)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

bool Texture2D::initWithImage(Image image) { return updateWithImage(std::move(image)); }

bool Texture2D::initWithData(const void* rgba, int pixelsWide, int pixelsHigh) {
    if (!rgba || pixelsWide <= 0 || pixelsHigh <= 0) return false;
    Image image;
    image.width = pixelsWide;
    image.height = pixelsHigh;
    image.rgba.resize(size_t(pixelsWide) * pixelsHigh * 4);
    // The caller keeps its buffer, which must hold rows without padding: 16 bytes for a 2 by 2
    // picture.
    std::memcpy(image.rgba.data(), rgba, image.rgba.size());
    return updateWithImage(std::move(image));
}

bool Texture2D::updateWithImage(Image image) {
    // Tested before any member changes, so a refused image leaves the previous pixels, size and
    // version in place.
    if (image.empty() || image.rgba.size() < size_t(image.width) * image.height * 4) return false;
    m_image = std::move(image);
    m_format = g_defaultFormat;
    applyFormat(m_image, m_format);
    m_scale = Director::getInstance()->getContentScaleFactor();
    m_contentSize = Size(m_image.width / m_scale, m_image.height / m_scale);
    // BatchingRenderer's recorded steps compare texture versions, so new pixels in the same object
    // make a frame differ from the one shown.
    m_version = ++g_lastVersion;
    return true;
}

Texture2D::~Texture2D() {
    // The owner is called while the texture's members still exist; they are destroyed after this
    // body.
    if (m_device.owner) m_device.owner->releaseTexture(this);
}

}  // namespace eng
