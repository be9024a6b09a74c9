// A renderer for tests that keeps every quad and clip it is given.
#pragma once
#include <vector>

#include "engine/render/Renderer.h"

namespace eng::testing {

struct DrawnQuad {
    Quad quad;
    Texture2D* texture;
    BlendMode blend;
    std::vector<Rect> clips;  // clips in force when it was drawn, outermost first
};

class RecordingRenderer : public Renderer {
public:
    void beginFrame(const Color4B&) override { quads.clear(); }
    void drawQuad(const Quad& q, Texture2D* t, BlendMode b) override { quads.push_back({q, t, b, clipStack}); }
    void pushClip(const Rect& r) override {
        clipStack.push_back(r);
        pushed.push_back(r);
    }
    void popClip() override {
        if (!clipStack.empty()) clipStack.pop_back();
    }
    void endFrame() override {}
    int lastFrameDrawCalls() const override { return static_cast<int>(quads.size()); }

    std::vector<DrawnQuad> quads;
    std::vector<Rect> clipStack;
    std::vector<Rect> pushed;
};

}  // namespace eng::testing
