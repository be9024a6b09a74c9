// A nine-slice sprite: corners keep their size, edges and centre stretch to any size.
#include "engine/render/Scale9Sprite.h"

#include <algorithm>

#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"

namespace eng {

// Draws one frame as up to nine quads so that it fills any content size. Setup retains the frame,
// and setCapInsets turns the centre rectangle into four cap widths measured against the frame's
// size. Each draw combines those caps with the current content size, lays a 4 by 4 grid of edges
// over both the node and the picture, and sends a quad per cell that has area. A resize therefore
// needs no recalculation, while changed insets must go through setCapInsets.
Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    auto* sprite = new Scale9Sprite;
    if (!sprite->initWithSpriteFrame(frame, capInsets)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->spriteFrameByName(name), capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    // All checks come before retain, so a failed init leaves m_pFrame null and the destructor has
    // nothing to release.
    if (!frame || !frame->getTexture() || !Node::init()) return false;
    frame->retain();
    m_pFrame = frame;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // Needs m_pFrame already set, because the caps are measured against getOriginalSize().
    setCapInsets(capInsets);
    setContentSize(getOriginalSize());
    return true;
}

Scale9Sprite::~Scale9Sprite() {
    if (m_pFrame) m_pFrame->release();
}

Size Scale9Sprite::getOriginalSize() const { return m_pFrame ? m_pFrame->getRect().size : Size::ZERO; }

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    m_capInsets = capInsets;
    const Size pic = getOriginalSize();
    Rect centre = capInsets;
    // For a 30 by 30 picture the zero rectangle becomes (10, 10, 10, 10), which gives four caps of
    // 10.
    if (centre.size.width <= 0 && centre.size.height <= 0 && centre.origin == Vec2::ZERO)
        centre = Rect(pic.width / 3, pic.height / 3, pic.width / 3, pic.height / 3);
    // The far edge is clamped from x0 upward, so the centre never has negative width. With a
    // picture 30 wide, x = 20 and width 20 give x0 = 20 and x1 = 30, so the right cap is 0.
    const float x0 = std::clamp(centre.getMinX(), 0.f, pic.width);
    const float x1 = std::clamp(centre.getMaxX(), x0, pic.width);
    const float y0 = std::clamp(centre.getMinY(), 0.f, pic.height);
    const float y1 = std::clamp(centre.getMaxY(), y0, pic.height);
    m_fLeft = x0;
    m_fRight = pic.width - x1;
    m_fTop = y0;
    m_fBottom = pic.height - y1;
}

// Requires a frame; draw() checks for one first. For a rotated 40 by 20 frame, picture point (0,
// 0) reads the stored point (20, 0) and (40, 20) reads (0, 40).
void Scale9Sprite::textureCoords(float px, float py, float& u, float& v) const {
    const Texture2D* tex = m_pFrame->getTexture();
    const Rect& r = m_pFrame->getRect();
    const float s = tex->getScale();
    // A rotated frame is stored turned 90° clockwise: picture (x, y) is stored at (h - y, x).
    const float sx = m_pFrame->isRotated() ? r.size.height - py : px;
    const float sy = m_pFrame->isRotated() ? px : py;
    u = (r.origin.x + sx) * s / static_cast<float>(tex->getPixelsWide());
    v = (r.origin.y + sy) * s / static_cast<float>(tex->getPixelsHigh());
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& t) {
    if (!m_pFrame) return;
    const Size& size = getContentSize();
    const Size pic = getOriginalSize();
    if (size.width <= 0 || size.height <= 0 || pic.width <= 0 || pic.height <= 0) return;
    const Color3B& c = getColor();
    const Color4B color(c.r, c.g, c.b, getDisplayedOpacity());
    if (color.a == 0) return;

    // Caps wider than the drawn size shrink together.
    const float kx = std::min(1.f, size.width / std::max(m_fLeft + m_fRight, 1e-6f));
    // The tiny lower bound avoids dividing by zero when there are no caps. Across, caps of 20 and
    // 20 in a width of 30 give a factor of 0.75, so both become 15 and the centre column vanishes.
    const float ky = std::min(1.f, size.height / std::max(m_fBottom + m_fTop, 1e-6f));
    const float xs[4] = {0, m_fLeft * kx, size.width - m_fRight * kx, size.width};
    const float ys[4] = {0, m_fBottom * ky, size.height - m_fTop * ky, size.height};
    // The same edges in the picture (x right, y down from its top).
    const float pxs[4] = {0, m_fLeft, pic.width - m_fRight, pic.width};
    // Runs from the picture's bottom to its top to pair with ys, which grows upward. The picture
    // edges are not scaled by kx or ky, so a shrunken cap still shows its whole image.
    const float pys[4] = {pic.height, pic.height - m_fBottom, m_fTop, 0};

    Texture2D* texture = m_pFrame->getTexture();
    auto corner = [&](Vertex& out, int i, int j) {
        out.x = t.a * xs[i] + t.c * ys[j] + t.tx;
        out.y = t.b * xs[i] + t.d * ys[j] + t.ty;
        out.color = color;
        textureCoords(pxs[i], pys[j], out.u, out.v);
    };
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            // Drops cells without area, such as those of a zero cap or of a centre squeezed out by
            // the caps.
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            Quad q;
            corner(q.bl, i, j);
            corner(q.br, i + 1, j);
            corner(q.tl, i, j + 1);
            corner(q.tr, i + 1, j + 1);
            renderer.drawQuad(q, texture, BlendMode::Alpha);
        }
    }
}

}  // namespace eng
