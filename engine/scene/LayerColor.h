// A layer that fills its content box with one colour and opacity.
#pragma once
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"

namespace eng {

class LayerColor : public Layer {
public:
    // Returned in the deferred-release state. Without a size the layer covers the design
    // area (the director's window size in points).
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    void setBlendMode(BlendMode mode) { m_blend = mode; }
    BlendMode getBlendMode() const { return m_blend; }

    // One untextured quad of the colour, alpha scaled by the displayed opacity.
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    LayerColor() = default;

private:
    BlendMode m_blend = BlendMode::Alpha;
};

}  // namespace eng
