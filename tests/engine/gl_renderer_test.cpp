// The GL renderer (on a context without a display) against the software renderer: the same scenes
// drawn by both agree within 2 per channel (a few low-alpha texels within 3) wherever texels are shown 1:1,
// bars, clips and blends included.
#include <gtest/gtest.h>

#include <functional>

#include "engine/backend/headless/GlOffscreen.h"
#include "engine/backend/headless/HeadlessRenderer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "support/Pictures.h"

namespace eng {
namespace {

using test::blankImage;

// A node that clips its children to a rectangle of its own space.
class ClipNode : public Node {
public:
    explicit ClipNode(Rect r) : m_rect(r) {}
    void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity) override {
        renderer.pushClip(m_rect);
        Node::visit(renderer, parentToWorld, parentOpacity);
        renderer.popClip();
    }

private:
    Rect m_rect;
};

// A picture with every alpha and colour ramp, so premultiplying and blending show their rounding.
Image ramps(int w, int h) {
    Image img = blankImage(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            test::setPixel(img, x, y,
                           Color4B(uint8_t(x * 255 / (w - 1)), uint8_t(y * 255 / (h - 1)), uint8_t((x * y) % 256),
                                   uint8_t((x + y) * 255 / (w + h - 2))));
    return img;
}

struct Scene {
    const char* name;
    Size output;  // pixels; the design is 100 × 100 points
    bool showAll;
    std::function<void(Node& root, Texture2D* ramp)> build;
};

class GlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        Director::getInstance()->setContentScaleFactor(1);
    }
    void TearDown() override {
        Director::getInstance()->reset();
        AutoreleasePool::instance().drain();
    }

    static Image draw(BatchingRenderer& r, Node& root, const std::function<Image()>& capture) {
        r.beginFrame(Color4B(20, 40, 60, 255));
        root.visit(r);
        r.endFrame();
        return capture();
    }
};

Sprite* placed(Node& root, Texture2D* t, float x, float y) {
    Sprite* s = Sprite::createWithTexture(t);
    s->setAnchorPoint(Vec2::ZERO);
    s->setPosition(x, y);
    root.addChild(s);
    return s;
}

TEST_F(GlRendererTest, DrawsWhatTheSoftwareRendererDrawsWithinTwoPerChannel) {
    const Scene scenes[] = {
        {"straight-alpha texels over the clear colour", {100, 100}, false,
         [](Node& root, Texture2D* ramp) { placed(root, ramp, 10, 10); }},
        {"tint and opacity", {100, 100}, false,
         [](Node& root, Texture2D* ramp) {
             Sprite* s = placed(root, ramp, 20, 30);
             s->setColor(Color3B(200, 120, 40));
             s->setOpacity(150);
         }},
        {"points off the pixel grid land on whole pixels", {100, 100}, false,
         [](Node& root, Texture2D* ramp) {
             placed(root, ramp, 10.3f, 20.6f);
             placed(root, ramp, 50.5f, 40.49f);
             placed(root, ramp, -12.5f, 70.2f);
             placed(root, ramp, 80.3f, -9.6f);
         }},
        {"colour layers, translucent, an additive sprite on them and one drawn unblended", {100, 100}, false,
         [](Node& root, Texture2D* ramp) {
             LayerColor* l = LayerColor::create(Color4B(200, 30, 90, 120), 60, 50);
             l->setPosition(5, 5);
             root.addChild(l);
             Sprite* s = placed(root, ramp, 30, 30);
             s->setBlendMode(BlendMode::Additive);
             // Unblended, a texel's colour comes back from its premultiplied form: exact where opaque.
             auto* opaque = Texture2D::createWithImage(blankImage(20, 20, Color4B(30, 160, 220, 255)));
             placed(root, opaque, 55, 65)->setBlendMode(BlendMode::None);
         }},
        {"nested clips cut drawing", {100, 100}, false,
         [](Node& root, Texture2D* ramp) {
             auto* outer = new ClipNode(Rect(10, 10, 50, 60));
             outer->autorelease();
             auto* inner = new ClipNode(Rect(30, 0, 60, 40));
             inner->autorelease();
             root.addChild(outer);
             outer->addChild(inner);
             LayerColor* l = LayerColor::create(Color4B(250, 250, 0, 255), 100, 100);
             inner->addChild(l);
             placed(*outer, ramp, 0, 50);
         }},
        {"a wide output shows the design between bars", {160, 100}, true,
         [](Node& root, Texture2D* ramp) {
             root.addChild(LayerColor::create(Color4B(90, 200, 90, 255), 100, 100));
             placed(root, ramp, 0, 0);
         }},
        {"an exact fit stretches nothing drawn 1:1 off its pixels", {200, 200}, false,
         [](Node& root, Texture2D* ramp) { placed(root, ramp, 25, 25); }},
    };
    std::string error;
    for (const Scene& sc : scenes) {
        SCOPED_TRACE(sc.name);
        Director* d = Director::getInstance();
        d->reset();
        d->setFrameSize(sc.output.width, sc.output.height);
        d->setDesignResolutionSize(100, 100, sc.showAll ? ResolutionPolicy::ShowAll : ResolutionPolicy::ExactFit);
        // An exact fit of 100 points on 200 pixels draws 2 texels a point: authored at that scale.
        d->setContentScaleFactor(sc.output.width == 200 ? 2 : 1);
        std::unique_ptr<HeadlessRenderer> software = HeadlessRenderer::create(int(sc.output.width), int(sc.output.height));
        std::unique_ptr<GlOffscreen> gl = GlOffscreen::create(int(sc.output.width), int(sc.output.height), error);
        ASSERT_TRUE(software);
        ASSERT_TRUE(gl) << error;
        RefPtr<Texture2D> ramp = Texture2D::createWithImage(ramps(40, 30));
        RefPtr<Node> root = Node::create();
        sc.build(*root, ramp.get());
        const Image a = draw(*software, *root, [&] { return software->captureFrame(); });
        const Image b = draw(gl->renderer(), *root, [&] { return gl->captureFrame(); });
        ASSERT_EQ(a.rgba.size(), b.rgba.size());
        int worst = 0, wx = 0, wy = 0, over = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                int most = 0;
                for (int c = 0; c < 4; ++c) most = std::max(most, std::abs(int(a.pixel(x, y)[c]) - int(b.pixel(x, y)[c])));
                if (most > 2) ++over;
                if (most > worst) worst = most, wx = x, wy = y;
            }
        // SDL's software blend rounds low-alpha texels up to a level further than exact arithmetic.
        EXPECT_LE(worst, 3) << "at " << wx << "," << wy;
        EXPECT_LE(over, a.width * a.height / 100) << "pixels more than 2 apart; the worst at " << wx << "," << wy;
        EXPECT_GT(gl->renderer().lastFrameDrawCalls(), 0);
        root = nullptr;
        ramp = nullptr;
        AutoreleasePool::instance().drain();  // the textures go while both devices are still there
    }
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// The offscreen context's framebuffer, as a window's buffer is: not kept across a present.
class ForgetfulSurface final : public GlSurface {
public:
    explicit ForgetfulSurface(GlOffscreen& under) : m_under(under) {}
    Size drawableSize() override { return m_under.drawableSize(); }
    unsigned framebuffer() override { return m_under.framebuffer(); }
    void present() override { m_under.present(); }

private:
    GlOffscreen& m_under;
};

// Frames drawn only where they changed equal frames drawn whole, one after another: on a surface that
// keeps its frame, and on one that does not, where the renderer keeps the frame in a buffer of its own.
TEST_F(GlRendererTest, AFrameDrawnOverItsDamageAloneEqualsOneDrawnWhole) {
    Director* d = Director::getInstance();
    d->setFrameSize(100, 100);
    d->setDesignResolutionSize(100, 100, ResolutionPolicy::ExactFit);
    std::string error;
    std::unique_ptr<GlOffscreen> keeping = GlOffscreen::create(100, 100, error), whole = GlOffscreen::create(100, 100, error);
    ASSERT_TRUE(keeping && whole) << error;
    std::unique_ptr<GlOffscreen> under = GlOffscreen::create(100, 100, error);
    ASSERT_TRUE(under) << error;
    ForgetfulSurface forgetful(*under);
    std::unique_ptr<GlRenderer> own = GlRenderer::create(GlOffscreen::procLookup(), forgetful, error);
    ASSERT_TRUE(own) << error;
    // A scene for each renderer: a texture has its device copy in one context at a time.
    struct World {
        World() {
            placed(*root, backdrop.get(), 0, 0);
            mover = placed(*root, ramp.get(), 5, 5);
            fader = placed(*root, ramp.get(), 50, 60);
        }
        RefPtr<Texture2D> ramp = Texture2D::createWithImage(ramps(40, 30));
        RefPtr<Texture2D> backdrop = Texture2D::createWithImage(ramps(100, 100));
        RefPtr<Node> root = Node::create();
        Sprite* mover = nullptr;
        Sprite* fader = nullptr;
    };
    World worlds[3];
    struct Step {
        const char* name;
        std::function<void(World&)> change;
        bool partly;  // drawn over part of the output, where the surface keeps its frame
    };
    const Step steps[] = {
        {"the first frame", [](World&) {}, false},
        {"a sprite moved", [](World& w) { w.mover->setPosition(9.5f, 7.25f); }, true},
        {"a sprite faded", [](World& w) { w.fader->setOpacity(90); }, true},
        {"a sprite turned, sampled linearly now: its batch split", [](World& w) { w.mover->setRotation(30); }, true},
        {"turned further", [](World& w) { w.mover->setRotation(60); }, true},
        {"new pixels under both sprites, most of the output",
         [](World& w) {
             Image other = ramps(40, 30);
             for (size_t i = 0; i < other.rgba.size(); ++i)
                 if (i % 4 != 3) other.rgba[i] = uint8_t(255 - other.rgba[i]);
             w.ramp->updateWithImage(std::move(other));
         },
         false},
        {"a sprite hidden: a quad fewer", [](World& w) { w.fader->setVisible(false); }, true},
        {"shown again", [](World& w) { w.fader->setVisible(true); }, true},
        {"the backdrop moved, most of the output",
         [](World& w) { w.root->getChildren().front()->setPosition(3, 0); }, false},
        {"moved back", [](World& w) { w.root->getChildren().front()->setPosition(0, 0); }, false},
        {"a sprite moved again", [](World& w) { w.mover->setPosition(20, 8); }, true},
    };
    keeping->renderer().setSkipUnchangedFrames(true);
    own->setSkipUnchangedFrames(true);
    int ownPartly = 0;
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        for (World& w : worlds) st.change(w);
        // Three contexts: each drawn in while it is the current one.
        ASSERT_TRUE(whole->makeCurrent());
        const Image expected = draw(whole->renderer(), *worlds[0].root, [&] { return whole->captureFrame(); });
        ASSERT_TRUE(keeping->makeCurrent());
        EXPECT_TRUE(draw(keeping->renderer(), *worlds[1].root, [&] { return keeping->captureFrame(); }).rgba ==
                    expected.rgba);
        EXPECT_EQ(keeping->renderer().lastFrameDamage().has_value(), st.partly);
        ASSERT_TRUE(under->makeCurrent());
        EXPECT_TRUE(draw(*own, *worlds[2].root, [&] { return own->readPixels(); }).rgba == expected.rgba);
        // After a frame drawn whole into the window's buffer, the next partial one goes whole into the
        // renderer's own buffer; from then on partial frames are drawn in part.
        ownPartly += own->lastFrameDamage().has_value() ? 1 : 0;
    }
    EXPECT_GE(ownPartly, 4);
    // Each world's textures go while the context that holds their copies is current.
    for (int i : {0, 1, 2}) {
        ASSERT_TRUE((i == 0 ? whole : i == 1 ? keeping : under)->makeCurrent());
        worlds[i].root = nullptr;
        worlds[i].ramp = worlds[i].backdrop = nullptr;
        AutoreleasePool::instance().drain();
    }
    own.reset();
}

}  // namespace
}  // namespace eng
