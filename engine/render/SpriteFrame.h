// One picture of a sheet: a rectangle of a texture, possibly rotated and trimmed.
#pragma once
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class Texture2D;

class SpriteFrame : public Ref {
public:
    // All in points. `rect` is the frame's region of the texture (origin top-left of the
    // texture, y down) with the picture's unrotated width and height; a rotated frame is
    // stored turned 90° clockwise, so it covers rect.height × rect.width of the texture.
    // `offset` moves the trimmed rectangle's centre from the untrimmed picture's centre
    // (y up); `originalSize` is the untrimmed size. Returned in the deferred-release state.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated = false,
                               const Vec2& offset = Vec2::ZERO, const Size& originalSize = Size::ZERO);
    // The same in pixels of the texture.
    static SpriteFrame* createWithPixels(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                         const Vec2& offsetInPixels, const Size& originalSizeInPixels);
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return m_texture; }
    const Rect& getRect() const { return m_rect; }
    const Rect& getRectInPixels() const { return m_rectInPixels; }
    bool isRotated() const { return m_rotated; }
    const Vec2& getOffset() const { return m_offset; }
    const Vec2& getOffsetInPixels() const { return m_offsetInPixels; }
    const Size& getOriginalSize() const { return m_originalSize; }
    const Size& getOriginalSizeInPixels() const { return m_originalSizeInPixels; }

    // A new frame with the same values (deferred-release state).
    SpriteFrame* clone() const;

protected:
    SpriteFrame() = default;

private:
    bool init(Texture2D* texture, const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
              const Size& originalSizeInPixels);

    Texture2D* m_texture = nullptr;
    Rect m_rect, m_rectInPixels;
    bool m_rotated = false;
    Vec2 m_offset, m_offsetInPixels;
    Size m_originalSize, m_originalSizeInPixels;
};

}  // namespace eng
