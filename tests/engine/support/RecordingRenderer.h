// A renderer for tests that draws nothing: it keeps every quad and clip it is given and counts the frames.
#pragma once
#include <functional>
#include <vector>

#include "engine/render/Renderer.h"

namespace test {

struct DrawnQuad {
    eng::Quad quad;
    eng::Texture2D* texture;
    eng::BlendMode blend;
    std::vector<eng::Rect> clips;  // clips in force when it was drawn, outermost first
};

class RecordingRenderer : public eng::Renderer {
public:
    void beginFrame(const eng::Color4B&) override {
        ++begun;
        quads.clear();
    }
    void drawQuad(const eng::Quad& q, eng::Texture2D* t, eng::BlendMode b) override {
        quads.push_back({q, t, b, clipStack});
    }
    void pushClip(const eng::Rect& r) override {
        clipStack.push_back(r);
        pushed.push_back(r);
    }
    void popClip() override {
        if (!clipStack.empty()) clipStack.pop_back();
    }
    void endFrame() override {
        ++ended;
        if (onEnd) onEnd();
    }
    int lastFrameDrawCalls() const override { return static_cast<int>(quads.size()); }

    std::vector<DrawnQuad> quads;  // since the frame began
    std::vector<eng::Rect> clipStack;
    std::vector<eng::Rect> pushed;
    int begun = 0, ended = 0;     // frames
    std::function<void()> onEnd;  // called as each frame ends
};

}  // namespace test
