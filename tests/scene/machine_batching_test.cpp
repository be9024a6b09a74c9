// The machine while grabbing, drawn by the GL renderer: its quads go out in about as few draw calls as
// their order allows (a call per run of one texture and blend between clips).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Scene/GrabLayer.h"
#include "engine/backend/headless/GlOffscreen.h"
#include "engine/render/Renderer.h"
#include "support/MachineTest.h"

namespace {

// Passes a frame to the renderer and counts its quads and the runs they form.
class RunCounter : public eng::Renderer {
public:
    explicit RunCounter(eng::Renderer& inner) : m_inner(inner) {}
    void beginFrame(const eng::Color4B& clear) override {
        quads = runs = 0;
        m_last = nullptr;
        m_open = false;
        m_inner.beginFrame(clear);
    }
    void drawQuad(const eng::Quad& q, eng::Texture2D* t, eng::BlendMode b) override {
        ++quads;
        if (!m_open || t != m_last || b != m_blend) ++runs;
        m_open = true;
        m_last = t;
        m_blend = b;
        m_inner.drawQuad(q, t, b);
    }
    void pushClip(const eng::Rect& r) override {
        m_open = false;
        m_inner.pushClip(r);
    }
    void popClip() override {
        m_open = false;
        m_inner.popClip();
    }
    void endFrame() override { m_inner.endFrame(); }
    int lastFrameDrawCalls() const override { return m_inner.lastFrameDrawCalls(); }

    int quads = 0, runs = 0;

private:
    eng::Renderer& m_inner;
    eng::Texture2D* m_last = nullptr;
    eng::BlendMode m_blend = eng::BlendMode::Alpha;
    bool m_open = false;
};

class MachineBatching : public test::MachineTest {};

TEST_F(MachineBatching, AGrabbingMachineFrameGoesOutInAboutOneDrawCallPerRun) {
    setPlayer({});
    eng::Scene* s = start([] { return GrabLayer::scene(); });
    ASSERT_NE(s, nullptr);
    auto* m = dynamic_cast<GrabLayer*>(s->getChildren().front());
    ASSERT_NE(m, nullptr);
    for (int coin = 0; coin < 5; ++coin) {
        tap(m->coinItem);
        frames(12);
    }
    tap(m->grabItem);
    frames(30);  // the loaches are out and the pat button pulses
    std::string error;
    std::unique_ptr<eng::GlOffscreen> gl = eng::GlOffscreen::create(640, 960, error);
    ASSERT_TRUE(gl) << error;
    director()->setFrameSize(640, 960);
    RunCounter counter(gl->renderer());
    director()->setRenderer(&counter);
    frames(1);
    director()->setRenderer(nullptr);
    const int calls = gl->renderer().lastFrameDrawCalls();
    std::printf("machine while grabbing: %d quads in %d runs, %d draw calls\n", counter.quads, counter.runs, calls);
    EXPECT_GT(counter.quads, 20) << "the machine drew next to nothing";
    // A quad shown 1:1 samples nearest and a scaled one linearly: a few runs split where they meet.
    EXPECT_LE(calls, counter.runs + counter.runs / 4);
}

}  // namespace
