// The Renderer every backend shares: the design fit, clip stack, quad batching, and a frame recorded
// before it reaches the device, so a frame identical to the one on screen need not be drawn.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/QuadBatcher.h"
#include "engine/render/Renderer.h"

namespace eng {

// A rectangle of output pixels, origin top-left.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelRect&) const = default;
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

    // A frame whose drawing (clear colour, mapping, clips, batches, vertices and texture
    // contents) equals the last presented one's is neither drawn nor presented; on a device
    // that keeps the frame it shows, a frame that differs from it only in some quads is drawn
    // only over the pixels those quads covered before or cover now (off at start: a window
    // turns it on; the software image the tests pin keeps every frame drawn whole).
    void setSkipUnchangedFrames(bool skip) { m_skipUnchanged = skip; }
    // The output pixels the last presented frame was drawn over, when it was not drawn whole.
    const std::optional<PixelRect>& lastFrameDamage() const { return m_damage; }

    void beginFrame(const Color4B& clear) override;
    void drawQuad(const Quad& quad, Texture2D* texture, BlendMode blend = BlendMode::Alpha) override {
        m_batcher.add(quad, texture, blend);
    }
    void pushClip(const Rect& worldRect) override;
    void popClip() override;
    void endFrame() override;
    int lastFrameDrawCalls() const override { return m_lastDrawCalls; }
    bool lastFramePresented() const override { return m_lastPresented; }
    void invalidate() override { m_invalid = true; }

    // The pixel rectangle a world rectangle covers in the current mapping, from the design
    // area's top-left corner.
    PixelRect toPixels(const Rect& worldRect) const;

protected:
    // ---- what a device supplies; called at the end of a frame that is to be drawn ----
    virtual Size deviceOutputSize() = 0;
    // Every vertex of the frame, before its batches (which point into it) are drawn.
    virtual void deviceBeginFrame(const std::vector<Vertex>& /*frameVertices*/) {}
    // Where this frame differs from the last one presented (output pixels, origin top-left, bars
    // included; nullptr: all over), before anything else of the frame. True when the device, whose
    // output still holds the last frame, draws this one over that rectangle alone.
    virtual bool deviceSetDamage(const PixelRect* /*rect*/) { return false; }
    // Clears the whole output, bars included.
    virtual void deviceClear(const Color4B& color) = 0;
    // Where the design area is: later drawing and clips are relative to it and cut at its edges.
    virtual void deviceSetViewport(const PixelRect& rect) = 0;
    // Limits drawing to the rectangle; nullptr lifts the limit.
    virtual void deviceSetClip(const PixelRect* rect) = 0;
    // Draws one batch.
    virtual void deviceDraw(const QuadBatch& batch) = 0;
    virtual void devicePresent() = 0;

    QuadBatcher m_batcher;

private:
    // One step of a recorded frame: a batch, or a change of clip (none: the whole design area).
    struct Step {
        Texture2D* texture = nullptr;
        uint32_t textureVersion = 0;
        BlendMode blend = BlendMode::Alpha;
        Sampling sampling = Sampling::Linear;
        int firstVertex = 0, vertexCount = 0;  // 0 vertices: a clip step
        bool clipped = false;
        PixelRect clip;
        bool operator==(const Step&) const = default;
    };
    struct Frame {
        Color4B clear;
        Size outputSize;
        PixelRect viewport;
        std::vector<Step> steps;
        std::vector<Vertex> vertices;
        bool operator==(const Frame& o) const;
    };
    // Where `now` differs from `before`, in output pixels; nullopt when it differs in more
    // than some quads (another shape of frame, another mapping) or over most of the output.
    static std::optional<PixelRect> damageBetween(const Frame& now, const Frame& before);

    void drawBatch(const QuadBatch& batch) override;
    void recordClip();
    void replay();

    Size m_fixedDesign;
    Size m_design, m_output;
    std::vector<PixelRect> m_clips;
    Frame m_frame, m_shown;  // being recorded; last presented
    bool m_skipUnchanged = false;
    bool m_invalid = true;
    bool m_lastPresented = false;
    std::optional<PixelRect> m_damage;
    int m_lastDrawCalls = 0;
};

}  // namespace eng
