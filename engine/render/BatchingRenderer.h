// The Renderer every backend shares: the design fit, clip stack and quad batching over a device.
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

    // The design area in points, filling the output exactly; until set (or when set to zero)
    // it follows the director's window size and resolution policy at each beginFrame.
    void setDesignSize(const Size& points) { m_fixedDesign = points; }
    // The design size of the frame being drawn (or last drawn), and the pixels it covers
    // (the output without its bars).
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

    // The pixel rectangle a world rectangle covers in the current mapping, from the design
    // area's top-left corner.
    PixelRect toPixels(const Rect& worldRect) const;

protected:
    // ---- what a device supplies ----
    virtual Size deviceOutputSize() = 0;
    // Clears the whole output, bars included.
    virtual void deviceClear(const Color4B& color) = 0;
    // Where the design area is: later drawing and clips are relative to it and cut at its edges.
    virtual void deviceSetViewport(const PixelRect& rect) = 0;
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
