// A node that draws a rectangle of a texture (a whole picture or a sheet's frame) as one quad.
#pragma once
#include <string>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace eng {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    // All returned in the deferred-release state, or nullptr when the picture or frame is
    // missing. The anchor point is the centre.
    static Sprite* create();
    // A whole PNG file (a relative path is a package file) or a rectangle of it (points).
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // The frame from the sprite-frame cache (a missing name is logged as an error there).
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    ~Sprite() override;

    // Shows another frame (its texture, rectangle, rotation, trim offset and untrimmed size);
    // the content size becomes the frame's untrimmed size. Null is ignored.
    virtual void setDisplayFrame(SpriteFrame* frame);
    // The frame shown now: the one last set while nothing else changed, otherwise a new one
    // describing the current rectangle (deferred-release state).
    SpriteFrame* displayFrame();
    bool isFrameDisplayed(SpriteFrame* frame) const;
    // Frame `index` of the named animation in the animation cache.
    void setDisplayFrameWithAnimationName(const std::string& animationName, unsigned index);

    // Shows a rectangle of the texture (points, origin top-left of the texture); the content
    // size becomes its size and the trim offset is dropped. A frame stored rotated stays
    // rotated, so narrowing the width of a bar's frame shows its left part either way.
    virtual void setTextureRect(const Rect& rect);
    // The full form: `rect` has the picture's unrotated size, `untrimmedSize` becomes the content size.
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return m_rect; }
    bool isTextureRectRotated() const { return m_rectRotated; }
    // Where the drawn rectangle's bottom-left corner sits in the content box (points).
    const Vec2& getOffsetPosition() const { return m_offsetPosition; }

    // The texture is retained; changing it keeps the rectangle.
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return m_texture; }

    // Mirrors the picture (and its trim offset) left-right / top-bottom.
    void setFlipX(bool flip);
    void setFlipY(bool flip);
    bool isFlipX() const { return m_flipX; }
    bool isFlipY() const { return m_flipY; }

    void setBlendMode(BlendMode mode) { m_blend = mode; }
    BlendMode getBlendMode() const { return m_blend; }

    // The quad: texels tinted by the colour, alpha scaled by the displayed opacity.
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    Sprite() = default;
    void updateQuad();

    Texture2D* m_texture = nullptr;
    SpriteFrame* m_frame = nullptr;  // the frame last set, while the rectangle still matches it
    Rect m_rect;
    bool m_rectRotated = false;
    Vec2 m_unflippedOffset;  // trim offset of the rectangle's centre from the content centre
    Vec2 m_offsetPosition;
    bool m_flipX = false, m_flipY = false;
    BlendMode m_blend = BlendMode::Alpha;
    // Local corners (bottom-left, top-right) and the texture coordinates of each corner.
    Vec2 m_quadMin, m_quadMax;
    float m_u[4] = {}, m_v[4] = {};  // bl, br, tl, tr
};

}  // namespace eng
