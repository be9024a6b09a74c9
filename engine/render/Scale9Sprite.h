// A nine-slice sprite: corners keep their size, edges and centre stretch to any size.
#pragma once
#include <string>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace eng {

class SpriteFrame;

// The cap insets are the centre rectangle of the frame's picture in points, origin at the
// picture's top-left, y down: left cap = x, top cap = y, right cap = width - (x + w),
// bottom cap = height - (y + h). Insets reaching outside the picture are cut back to it;
// a zero rectangle takes the middle third each way. A preferred size smaller than two
// caps shrinks those caps in proportion, so they never overlap. The frame's rectangle is
// the picture (trimmed transparent margins are not restored). The anchor is the centre.
class Scale9Sprite : public Node {
public:
    // Returned in the deferred-release state; nullptr for a null or missing frame.
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    // The frame from the sprite-frame cache.
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect::ZERO);
    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
    ~Scale9Sprite() override;

    // The size drawn (points); the same as the content size.
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return getContentSize(); }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return m_capInsets; }
    // The picture's own size (points).
    Size getOriginalSize() const;
    SpriteFrame* getSpriteFrame() const { return m_pFrame; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    Scale9Sprite() = default;
    // Texture coordinates of a point of the picture (points from its top-left, y down).
    void textureCoords(float px, float py, float& u, float& v) const;

    SpriteFrame* m_pFrame = nullptr;
    Rect m_capInsets;
    // Caps after cutting back to the picture: left, right, bottom, top (points).
    float m_fLeft = 0, m_fRight = 0, m_fBottom = 0, m_fTop = 0;
};

}  // namespace eng
