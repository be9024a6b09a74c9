// The drawing interface nodes talk to; backends implement it (SDL window, headless image).
#pragma once
#include <cstdint>

#include "engine/base/Geometry.h"

namespace eng {

class Texture2D;

// One vertex in world points (design resolution, origin bottom-left), with texture
// coordinates 0..1 and a straight (not premultiplied) colour that tints the texel.
struct Vertex {
    float x = 0, y = 0;
    Color4B color{255, 255, 255, 255};
    float u = 0, v = 0;
};

enum class BlendMode : uint8_t { Alpha, Additive, None };
enum class Sampling : uint8_t { Linear, Nearest };

// A textured (or untextured, texture == nullptr) quad: corners bottom-left, bottom-right,
// top-left, top-right, already transformed to world points.
struct Quad {
    Vertex bl, br, tl, tr;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Starts a frame, cleared to the colour. The backend maps the design size (points) onto
    // its output (pixels) by the director's resolution policy (exact fit, or whole between bars).
    virtual void beginFrame(const Color4B& clear) = 0;
    // Queues a quad; consecutive quads with the same texture, blend and sampling batch
    // into one draw call. The texture stays valid until the end of the frame.
    virtual void drawQuad(const Quad& quad, Texture2D* texture, BlendMode blend = BlendMode::Alpha) = 0;
    // Clips later drawing to a rectangle in world points; nests by intersection.
    virtual void pushClip(const Rect& worldRect) = 0;
    virtual void popClip() = 0;
    // Flushes what is queued and presents the frame.
    virtual void endFrame() = 0;
    // Draw calls of the last finished frame (for tests and the stats display); counted
    // whether or not the frame reached the output.
    virtual int lastFrameDrawCalls() const = 0;
    // Whether the last finished frame was drawn and presented. A renderer may skip a frame
    // whose drawing is exactly the one already shown (see BatchingRenderer).
    virtual bool lastFramePresented() const { return true; }
    // The next frame is drawn and presented even if it looks the same (the output was exposed,
    // resized or lost its contents).
    virtual void invalidate() {}
};

}  // namespace eng
