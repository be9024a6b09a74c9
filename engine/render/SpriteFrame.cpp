// Sprite frames: the texture is retained; points and pixels differ by the texture's scale.
#include "engine/render/SpriteFrame.h"

#include <new>

#include "engine/render/Texture2D.h"

namespace eng {

// Builds frames that hold each measurement in both points and pixels. Input in points is
// multiplied by the texture's scale and passed to the pixel factory, and init() then divides by
// that scale to get the point values, so both factories share one path. At scale 2 a width of 50
// points is stored as 100 pixels.
SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    float s = texture ? texture->getScale() : 1.f;
    Size original = originalSize == Size::ZERO ? rect.size : originalSize;
    return createWithPixels(texture, Rect(rect.origin * s, rect.size * s), rotated, offset * s, original * s);
}

SpriteFrame* SpriteFrame::createWithPixels(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                           const Vec2& offsetInPixels, const Size& originalSizeInPixels) {
    auto* f = new (std::nothrow) SpriteFrame();
    if (f && f->init(texture, rectInPixels, rotated, offsetInPixels, originalSizeInPixels)) {
        f->autorelease();
        return f;
    }
    delete f;
    return nullptr;
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                       const Size& originalSizeInPixels) {
    // A null texture is refused here, so create() can pass one on using scale 1.
    if (!texture) return false;
    assignRetained(m_texture, texture);
    float s = texture->getScale();
    m_rectInPixels = rectInPixels;
    m_rotated = rotated;
    m_offsetInPixels = offsetInPixels;
    // A zero original size means untrimmed, so the rectangle's own size is used.
    m_originalSizeInPixels = originalSizeInPixels == Size::ZERO ? rectInPixels.size : originalSizeInPixels;
    m_rect = Rect(rectInPixels.origin / s, rectInPixels.size / s);
    m_offset = offsetInPixels / s;
    m_originalSize = m_originalSizeInPixels / s;
    return true;
}

SpriteFrame::~SpriteFrame() {
    if (m_texture) m_texture->release();
}

SpriteFrame* SpriteFrame::clone() const {
    // Copies from the pixel values, which init() stores unconverted.
    return createWithPixels(m_texture, m_rectInPixels, m_rotated, m_offsetInPixels, m_originalSizeInPixels);
}

}  // namespace eng
