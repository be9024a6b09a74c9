// The Renderer every backend shares: exact-fit mapping, clip stack and quad batching over a device.
#pragma once
#include <vector>

#include "engine/render/QuadBatcher.h"
#include "engine/render/Renderer.h"

namespace eng {

// A rectangle of output pixels, origin top-left.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

class BatchingRenderer : public Renderer, protected BatchSink {
public:
    BatchingRenderer() : m_batcher(*this) {}

    // The design area in points; until set (or when set to zero) it follows the director's
    // window size at each beginFrame.
    void setDesignSize(const Size& points) { m_fixedDesign = points; }
    // The design size and output size of the frame being drawn (or last drawn).
    const Size& getDesignSize() const { return m_design; }
    const Size& getOutputSize() const { return m_output; }

    void beginFrame(const Color4B& clear) override;
    void drawQuad(const Quad& quad, Texture2D* texture, BlendMode blend = BlendMode::Alpha) override {
        m_batcher.add(quad, texture, blend);
    }
    void pushClip(const Rect& worldRect) override;
    void popClip() override;
    void endFrame() override;
    int lastFrameDrawCalls() const override { return m_lastDrawCalls; }

    // The pixel rectangle a world rectangle covers in the current mapping.
    PixelRect toPixels(const Rect& worldRect) const;

protected:
    // ---- what a device supplies ----
    virtual Size deviceOutputSize() = 0;
    virtual void deviceClear(const Color4B& color) = 0;
    // Limits drawing to the rectangle; nullptr lifts the limit.
    virtual void deviceSetClip(const PixelRect* rect) = 0;
    virtual void devicePresent() = 0;
    // drawBatch (from BatchSink) draws one batch.

    QuadBatcher m_batcher;

private:
    Size m_fixedDesign;
    Size m_design, m_output;
    std::vector<PixelRect> m_clips;
    int m_lastDrawCalls = 0;
};

}  // namespace eng
