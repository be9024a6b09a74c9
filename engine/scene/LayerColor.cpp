// Colour layers: the Node's colour and opacity drawn as one plain quad over the content box.
#include "engine/scene/LayerColor.h"

#include <new>

#include "engine/scene/Director.h"

namespace eng {

// Draws a solid rectangle the size of the layer's content box. The colour is kept in two parts,
// red, green and blue in the node's colour and alpha in its opacity, so the inherited setters and
// a parent's fade work on it directly. The create and init overloads all end in the initWithColor
// that takes a size, with the window size filling in when none is given. draw joins the parts
// again from their current values on each call.
LayerColor* LayerColor::create() { return create(Color4B(0, 0, 0, 0)); }

LayerColor* LayerColor::create(const Color4B& color) {
    const Size& win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    // The nothrow form yields null when memory runs out, hence the null test; deleting null below
    // does nothing.
    auto* layer = new (std::nothrow) LayerColor();
    if (layer && layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerColor::init() {
    const Size& win = Director::getInstance()->getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color) {
    const Size& win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // The qualified call matters: a plain init() would reach LayerColor::init, which calls back
    // here without end. It must also come before setContentSize, because Layer::init sets the
    // window size.
    if (!Layer::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width) { setContentSize(Size(width, getContentSize().height)); }
void LayerColor::changeHeight(float height) { setContentSize(Size(getContentSize().width, height)); }
void LayerColor::changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

void LayerColor::draw(Renderer& renderer, const AffineTransform& t) {
    const Size& size = getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    const Color3B& c = getColor();
    // The displayed opacity already includes the ancestors: 128 under a parent shown at 128 gives
    // alpha 64.
    const Color4B color(c.r, c.g, c.b, getDisplayedOpacity());
    // Alpha 0 leaves nothing to see when blending, but with None the quad is still drawn.
    if (color.a == 0 && m_blend != BlendMode::None) return;
    Quad q;
    auto corner = [&](Vertex& v, float x, float y) {
        // With scale 2 and translation (10, 20), the bottom-right corner of a 100-wide layer lands
        // on (210, 20).
        v.x = t.a * x + t.c * y + t.tx;
        v.y = t.b * x + t.d * y + t.ty;
        v.color = color;
    };
    corner(q.bl, 0, 0);
    corner(q.br, size.width, 0);
    corner(q.tl, 0, size.height);
    corner(q.tr, size.width, size.height);
    renderer.drawQuad(q, nullptr, m_blend);
}

}  // namespace eng
