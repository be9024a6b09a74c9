// Sprites: frame geometry (rotation, trim, flip) turned into one textured quad per draw.
#include "engine/render/Sprite.h"

#include <new>
#include <utility>

#include "engine/render/Animation.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {
// Builds sprites through one create-and-init path and keeps a ready quad that is only transformed
// when drawn. The create functions pass an init call to this helper, which autoreleases the sprite
// on success and deletes it on failure. Textures, rectangles, frames and flips all end in
// updateQuad(), which derives the local corners and texture coordinates from the stored state.
// Code that changes any of that state must call it again, since draw() uses the stored results as
// they are.
template <class Init>
Sprite* make(Sprite* s, Init&& init) {
    if (s && init(s)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}
}  // namespace

Sprite* Sprite::create() {
    return make(new (std::nothrow) Sprite(), [](Sprite* s) { return s->init(); });
}
Sprite* Sprite::create(const std::string& file) {
    return make(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithFile(file); });
}
Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return make(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithFile(file, rect); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return make(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithTexture(texture); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return make(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return make(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    // Checked here as well as in the full form, because the content size is read from the texture
    // first.
    if (!texture) return false;
    return initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture || !init()) return false;
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !init()) return false;
    // Supplies texture, rectangle, rotation and trim in one go, so this path needs no other setup.
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    return initWithSpriteFrame(SpriteFrameCache::getInstance()->spriteFrameByName(name));
}

bool Sprite::initWithFile(const std::string& file) {
    return initWithTexture(TextureCache::getInstance()->addImage(file));
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    // Tests the texture first, so a file that fails to load ends the init here.
    return texture && initWithTexture(texture, rect, false);
}

Sprite::~Sprite() {
    if (m_frame) m_frame->release();
    if (m_texture) m_texture->release();
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == m_texture) return;
    assignRetained(m_texture, texture);
    // Texture coordinates are fractions of the texture's pixel size, so the same rectangle needs
    // new ones on another texture.
    updateQuad();
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame->retain();  // before anything below can drop the last reference elsewhere
    setTexture(frame->getTexture());
    // Must be set before the rectangle, because setTextureRect() ends in updateQuad(), which reads
    // it. The three-argument form is used since the short one would reset it to zero.
    m_unflippedOffset = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
    // Released last, so setting the frame already held ends with the same reference count.
    if (m_frame) m_frame->release();
    m_frame = frame;
}

SpriteFrame* Sprite::displayFrame() {
    // m_frame is not cleared when the texture or rectangle changes, so it is compared with the
    // current state before being returned.
    if (m_frame && isFrameDisplayed(m_frame)) return m_frame;
    if (!m_texture) return nullptr;
    return SpriteFrame::create(m_texture, m_rect, m_rectRotated, m_unflippedOffset, getContentSize());
}

// Compares values rather than pointers, so another frame object describing the same picture also
// counts as displayed. A content size changed separately makes it false.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == m_texture && frame->getRect() == m_rect &&
           frame->isRotated() == m_rectRotated && frame->getOffset() == m_unflippedOffset &&
           frame->getOriginalSize() == getContentSize();
}

void Sprite::setDisplayFrameWithAnimationName(const std::string& animationName, unsigned index) {
    Animation* animation = AnimationCache::getInstance()->animationByName(animationName);
    // An unknown animation or an index past its last frame leaves the sprite as it was.
    if (!animation || index >= animation->getFrames().size()) return;
    setDisplayFrame(animation->getFrames()[index]);
}

void Sprite::setTextureRect(const Rect& rect) {
    // Cleared before the call below, which rebuilds the quad from it. With the content size equal
    // to the rectangle, the quad then starts at (0, 0).
    m_unflippedOffset = Vec2::ZERO;
    setTextureRect(rect, m_rectRotated, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    m_rect = rect;
    m_rectRotated = rotated;
    // Has to precede updateQuad(), which centres the rectangle in the content size.
    setContentSize(untrimmedSize);
    updateQuad();
}

void Sprite::setFlipX(bool flip) {
    if (flip == m_flipX) return;
    m_flipX = flip;
    // The quad is rebuilt from the unflipped state, so repeated flips do not add up.
    updateQuad();
}

void Sprite::setFlipY(bool flip) {
    if (flip == m_flipY) return;
    m_flipY = flip;
    updateQuad();
}

void Sprite::updateQuad() {
    const Size& content = getContentSize();
    Vec2 offset(m_flipX ? -m_unflippedOffset.x : m_unflippedOffset.x,
                m_flipY ? -m_unflippedOffset.y : m_unflippedOffset.y);
    // Turns an offset between centres into a bottom-left corner. Content 100 by 80, rectangle 60
    // by 40 and offset (5, -10) give (25, 10), and the opposite corner is (85, 50). With flipX the
    // x offset is -5 and the corner moves to 15, the mirror image of 85 in a width of 100.
    m_offsetPosition = Vec2(offset.x + (content.width - m_rect.size.width) / 2,
                            offset.y + (content.height - m_rect.size.height) / 2);
    m_quadMin = m_offsetPosition;
    m_quadMax = m_offsetPosition + Vec2(m_rect.size.width, m_rect.size.height);
    // The corners above need no texture; the coordinates below divide by its size.
    if (!m_texture) return;

    // Texture coordinates of the region (v down), from the rectangle in pixels.
    const float s = m_texture->getScale();
    const float texW = float(m_texture->getPixelsWide()), texH = float(m_texture->getPixelsHigh());
    // A rotated region swaps its sides in the texture: a 60 by 40 picture at scale 2 covers 80 by
    // 120 pixels.
    const float w = (m_rectRotated ? m_rect.size.height : m_rect.size.width) * s;
    const float h = (m_rectRotated ? m_rect.size.width : m_rect.size.height) * s;
    const float left = m_rect.origin.x * s / texW, right = (m_rect.origin.x * s + w) / texW;
    const float top = m_rect.origin.y * s / texH, bottom = (m_rect.origin.y * s + h) / texH;
    enum { BL, BR, TL, TR };
    if (!m_rectRotated) {
        m_u[BL] = left, m_v[BL] = bottom;
        m_u[BR] = right, m_v[BR] = bottom;
        m_u[TL] = left, m_v[TL] = top;
        m_u[TR] = right, m_v[TR] = top;
    } else {
        // Stored turned 90° clockwise: the picture's top-left is the region's top-right,
        // its bottom-left the region's top-left.
        m_u[BL] = left, m_v[BL] = top;
        // Moving right in the picture moves down the texture, and moving up in the picture moves
        // right, so u and v trade roles.
        m_u[BR] = left, m_v[BR] = bottom;
        m_u[TL] = right, m_v[TL] = top;
        m_u[TR] = right, m_v[TR] = bottom;
    }
    // Flipping swaps texture coordinates and leaves the corner positions alone. The arrays are
    // indexed by picture corner, so this works for rotated frames too, provided u and v are
    // swapped together.
    if (m_flipX) {
        std::swap(m_u[BL], m_u[BR]), std::swap(m_v[BL], m_v[BR]);
        std::swap(m_u[TL], m_u[TR]), std::swap(m_v[TL], m_v[TR]);
    }
    if (m_flipY) {
        std::swap(m_u[BL], m_u[TL]), std::swap(m_v[BL], m_v[TL]);
        std::swap(m_u[BR], m_u[TR]), std::swap(m_v[BR], m_v[TR]);
    }
}

void Sprite::draw(Renderer& renderer, const AffineTransform& t) {
    if (!m_texture || m_rect.size.width <= 0 || m_rect.size.height <= 0) return;
    const Color3B& c = getColor();
    const Color4B color(c.r, c.g, c.b, getDisplayedOpacity());
    // A fully transparent quad is skipped, except with blending off, where alpha does not hide it.
    if (color.a == 0 && m_blend != BlendMode::None) return;
    Quad q;
    auto corner = [&](Vertex& v, float x, float y, int i) {
        v.x = t.a * x + t.c * y + t.tx;
        v.y = t.b * x + t.d * y + t.ty;
        v.color = color;
        v.u = m_u[i];
        v.v = m_v[i];
    };
    // The last argument indexes m_u and m_v and must follow the bl, br, tl, tr order used in
    // updateQuad().
    corner(q.bl, m_quadMin.x, m_quadMin.y, 0);
    corner(q.br, m_quadMax.x, m_quadMin.y, 1);
    corner(q.tl, m_quadMin.x, m_quadMax.y, 2);
    corner(q.tr, m_quadMax.x, m_quadMax.y, 3);
    renderer.drawQuad(q, m_texture, m_blend);
}

}  // namespace eng
