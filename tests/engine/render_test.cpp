// Drawing through the batching renderer: draw-call merging, exact fit and letterboxing, tint, opacity, blending, device textures and their format.
#include <gtest/gtest.h>

#include <functional>

#include "engine/action/TransformActions.h"
#include "engine/backend/headless/HeadlessRenderer.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "support/Pictures.h"

namespace eng {
namespace {

using test::blankImage;
using test::fillRect;
using test::near;
using test::pixelAt;

// All five are fully opaque. Black doubles as the usual clear colour, so a probe that reads kBlack
// normally means nothing was drawn at that pixel.
const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255),
    kBlack(0, 0, 0, 255);

std::string describe(Color4B c) {
    // std::to_string takes the channels as integers, so a failure message reads "255,0,0,255" and
    // not four raw characters.
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// A 100 × 100 point design drawn 1:1 on 100 × 100 pixels, a clean director and two textures.
class RenderTest : public ::testing::Test {
public:
    void SetUp() override {
        // The director is one instance shared by the tests, so it is reset and its scale factor
        // set to 1 before the textures are made. A factor left over from another test could change
        // how many points an 8 × 8 image covers.
        Director::getInstance()->reset();
        Director::getInstance()->setContentScaleFactor(1);
        renderer = HeadlessRenderer::create(100, 100);
        ASSERT_TRUE(renderer);
        renderer->setDesignSize(Size(100, 100));
        Image a = blankImage(8, 8, kWhite);
        fillRect(a, 0, 0, 4, 8, kRed);  // left half red, right half white
        texA = Texture2D::createWithImage(a);
        texB = Texture2D::createWithImage(blankImage(8, 8, kGreen));
        // The factory's own reference belongs to the autorelease pool, and several tests drain
        // that pool between cases. These retains keep both textures alive until TearDown gives
        // them back.
        texA->retain();
        texB->retain();
    }
    void TearDown() override {
        texA->release();
        texB->release();
        // Sprites still waiting in the pool may hold a texture past this point, so a texture can
        // outlive its renderer here. DeviceCopiesFollowTheTexturesLifeAndPixels checks that this
        // order works.
        renderer.reset();
        AutoreleasePool::instance().drain();
    }

    // Draws one whole frame straight from the node, without a scene or the director's loop, then
    // reads the output back. The root is neither retained nor released here: a caller that drains
    // the pool between two draws must hold its own reference.
    Image draw(Node* root, Color4B clear = kBlack) {
        renderer->beginFrame(clear);
        root->visit(*renderer);
        renderer->endFrame();
        return renderer->captureFrame();
    }
    // The output pixel under a world point (1 pixel per point, y up).
    static Color4B at(const Image& img, float x, float y) { return pixelAt(img, int(x), int(100 - y)); }

    Sprite* sprite(Texture2D* t, float x, float y) {
        Sprite* s = Sprite::createWithTexture(t);
        // With the anchor at zero, x and y name the bottom-left corner, so an 8 × 8 texture placed
        // at (10, 0) covers x 10 to 18. The result is autoreleased; add it to a parent or retain
        // it to keep it past a drain.
        s->setAnchorPoint(Vec2::ZERO);
        s->setPosition(x, y);
        return s;
    }

    std::unique_ptr<HeadlessRenderer> renderer;
    Texture2D* texA = nullptr;
    Texture2D* texB = nullptr;
};

TEST_F(RenderTest, NeighboursSharingTextureBlendAndSamplingShareADrawCall) {
    struct Case {
        const char* name;
        // The fixture comes in as an argument because the builders capture nothing. Its members
        // are public for the same reason: a test's own class could not reach protected ones
        // through a plain RenderTest reference.
        std::function<void(RenderTest&, Node*)> build;
        int drawCalls;
    };
    const Case cases[] = {
        {"fifty sprites of one texture", [](RenderTest& t, Node* root) {
             for (int i = 0; i < 50; ++i) root->addChild(t.sprite(t.texA, i, i));
         }, 1},
        {"two textures interleaved", [](RenderTest& t, Node* root) {
             // The order is A, B, A, B, so no sprite shares a texture with the one drawn before it
             // and nothing merges: four calls.
             for (int i = 0; i < 4; ++i) root->addChild(t.sprite(i % 2 ? t.texB : t.texA, i * 10, 0));
         }, 4},
        {"two textures grouped by z", [](RenderTest& t, Node* root) {
             // The same four sprites, now with z 0 for texA and z 1 for texB. Sorting by z turns
             // the order into A, A, B, B, which makes two runs.
             for (int i = 0; i < 4; ++i) root->addChild(t.sprite(i % 2 ? t.texB : t.texA, i * 10, 0), i % 2);
         }, 2},
        {"nested children keep merging", [](RenderTest& t, Node* root) {
             // Parent, both children and the later sprite all use texA, so the run stays unbroken
             // wherever the child with z -1 falls in the order.
             Sprite* parent = t.sprite(t.texA, 10, 10);
             parent->addChild(t.sprite(t.texA, 1, 1));
             parent->addChild(t.sprite(t.texA, 2, 2), -1);
             root->addChild(parent);
             root->addChild(t.sprite(t.texA, 50, 50));
         }, 1},
        {"colour layers merge with each other, not with sprites", [](RenderTest& t, Node* root) {
             // Colour and alpha travel in the quad's vertices, so the first two layers merge
             // although they differ in both. The sprite ends that run, and the last layer cannot
             // join it across the sprite without changing what lies on top: three calls.
             root->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 10, 10));
             root->addChild(LayerColor::create(Color4B(0, 255, 0, 128), 10, 10));
             root->addChild(t.sprite(t.texA, 0, 0));
             root->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 10, 10));
         }, 3},
        {"a blend change splits", [](RenderTest& t, Node* root) {
             root->addChild(t.sprite(t.texA, 0, 0));
             // The third sprite matches the first in all but position, yet it is drawn after the
             // additive one. Merging it backwards would change the drawing order, so the count is
             // three.
             Sprite* glow = t.sprite(t.texA, 10, 0);
             glow->setBlendMode(BlendMode::Additive);
             root->addChild(glow);
             root->addChild(t.sprite(t.texA, 20, 0));
         }, 3},
        {"a sampling change splits", [](RenderTest& t, Node* root) {
             t.texB->setAliasTexParameters();
             Image img = blankImage(8, 8, kGreen);
             Texture2D* smooth = Texture2D::createWithImage(img);
             root->addChild(t.sprite(t.texB, 0, 0));
             root->addChild(t.sprite(smooth, 10, 0));
         }, 2},
        {"hidden and transparent nodes draw nothing", [](RenderTest& t, Node* root) {
             // Hiding the parent must also hide its child, which is itself visible. The second
             // sprite is visible but has opacity 0, which must cost no draw call either.
             Sprite* hidden = t.sprite(t.texA, 0, 0);
             hidden->setVisible(false);
             hidden->addChild(t.sprite(t.texB, 0, 0));
             Sprite* clear = t.sprite(t.texB, 0, 0);
             clear->setOpacity(0);
             root->addChild(hidden);
             root->addChild(clear);
         }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* root = Node::create();
        c.build(*this, root);
        draw(root);
        EXPECT_EQ(renderer->lastFrameDrawCalls(), c.drawCalls);
        // The tree was never retained, so this drain frees it before the next case builds its own.
        // texA and texB survive through the fixture's references.
        AutoreleasePool::instance().drain();
    }
}

TEST_F(RenderTest, ClipsSplitBatchesNestByIntersectionAndCutPixels) {
    renderer->beginFrame(kBlack);
    // Sends a bare quad straight to the renderer, with corners in design points and y up. With no
    // texture the vertex colour alone reaches the pixels, so the texture coordinates have no
    // effect on the result.
    auto quad = [&](float x0, float y0, float x1, float y1) {
        Quad q;
        q.bl = {x0, y0, kBlue, 0, 1};
        q.br = {x1, y0, kBlue, 1, 1};
        q.tl = {x0, y1, kBlue, 0, 0};
        q.tr = {x1, y1, kBlue, 1, 0};
        renderer->drawQuad(q, nullptr);
    };
    // The three quads differ in nothing but the clip in force: none, the intersection, none again.
    // A clip change must therefore end a batch, which gives the three draw calls expected below.
    quad(0, 0, 10, 10);
    renderer->pushClip(Rect(20, 20, 60, 60));
    renderer->pushClip(Rect(40, 0, 100, 50));  // together: x 40..80, y 20..50
    quad(0, 0, 100, 100);
    renderer->popClip();
    renderer->popClip();
    // Lies outside both clips, so it shows that two pops undo two pushes. A clip left on the stack
    // would leave the pixel at (95, 95) black.
    quad(90, 90, 100, 100);
    renderer->endFrame();
    EXPECT_EQ(renderer->lastFrameDrawCalls(), 3);
    Image img = renderer->captureFrame();
    EXPECT_EQ(at(img, 5, 5), kBlue);
    // The probes sit just inside and just outside the edges of 40..80 by 20..50. Points (81, 30)
    // and (60, 19) lie within the second rectangle, so they would turn blue if the inner clip
    // replaced the outer one.
    EXPECT_EQ(at(img, 41, 21), kBlue);
    EXPECT_EQ(at(img, 79, 49), kBlue);
    EXPECT_EQ(at(img, 39, 30), kBlack);
    EXPECT_EQ(at(img, 81, 30), kBlack);
    EXPECT_EQ(at(img, 60, 51), kBlack);
    EXPECT_EQ(at(img, 60, 19), kBlack);
    EXPECT_EQ(at(img, 95, 95), kBlue);
}

TEST_F(RenderTest, ExactFitScalesAWindowOfAnotherAspectOnEachAxis) {
    // A 320 × 480 point design on a 400 × 300 pixel window: 1.25 pixels per point across,
    // 0.625 down, no borders.
    Director* d = Director::getInstance();
    d->setFrameSize(400, 300);
    d->setDesignResolutionSize(320, 480);
    auto wide = HeadlessRenderer::create(400, 300);
    ASSERT_TRUE(wide);
    Node* root = Node::create();
    LayerColor* quarter = LayerColor::create(kRed, 160, 240);  // bottom-left quarter
    LayerColor* corner = LayerColor::create(kGreen, 32, 48);   // top-right tenth
    corner->setPosition(288, 432);
    root->addChild(quarter);
    root->addChild(corner);
    EXPECT_EQ(LayerColor::create(kRed)->getContentSize(), Size(320, 480));  // design area by default
    wide->beginFrame(kBlack);
    root->visit(*wide);
    wide->endFrame();
    EXPECT_EQ(wide->getDesignSize(), Size(320, 480));  // follows the director when not set
    Image img = wide->captureFrame();
    struct Probe {
        int px, py;
        Color4B color;
    };
    // The quarter's 160 × 240 points become 200 × 150 pixels: columns 0 to 199, rows 150 to 299
    // counted from the top. The corner starts at 288 × 1.25 = 360 and is 48 × 0.625 = 30 rows
    // high. Probes come in pairs on either side of these edges.
    const Probe probes[] = {
        {0, 299, kRed}, {199, 150, kRed}, {200, 150, kBlack}, {199, 149, kBlack},
        {360, 0, kGreen}, {399, 29, kGreen}, {359, 10, kBlack}, {380, 30, kBlack},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(pixelAt(img, p.px, p.py), p.color) << p.px << "," << p.py << " " << describe(pixelAt(img, p.px, p.py));

    // Touches come back the same way: window pixels to design points.
    struct Catcher : Layer {
        bool ccTouchBegan(Touch* t) override {
            where = t->getLocation();
            return true;
        }
        Vec2 where;
    };
    Scene* scene = Scene::create();
    auto* catcher = new Catcher;
    catcher->init();
    catcher->autorelease();
    catcher->setTouchEnabled(true);
    scene->addChild(catcher);
    d->runWithScene(scene);
    d->mainLoop(1.f / 60);
    d->handleTouchBegin(1, Vec2(100, 75));
    d->handleTouchEnd(1, Vec2(100, 75));
    // Window pixels count down from the top, design points up from the bottom: x is 100 / 1.25 =
    // 80 and y is 480 - 75 / 0.625 = 360. This is read before the reset below, because the scene
    // is what keeps the catcher alive.
    EXPECT_EQ(catcher->where, Vec2(80, 360));
    d->reset();
    // The director outlives this test, so the frame and design sizes go back to the 100 × 100 that
    // the fixture draws at.
    d->setFrameSize(100, 100);
    d->setDesignResolutionSize(100, 100);
}

TEST_F(RenderTest, ShowAllDrawsTheWholeDesignCentredBetweenBarsThatNothingPaints) {
    // A 320 × 480 point design on a 400 × 300 pixel window: 0.625 pixels per point both
    // ways, the design area at x 100 to 299, bars of the clear colour on either side.
    Director* d = Director::getInstance();
    d->setFrameSize(400, 300);
    d->setDesignResolutionSize(320, 480, ResolutionPolicy::ShowAll);
    auto wide = HeadlessRenderer::create(400, 300);
    ASSERT_TRUE(wide);
    Node* root = Node::create();
    root->addChild(LayerColor::create(kRed));
    LayerColor* overhang = LayerColor::create(kGreen, 96, 48);  // sticks 64 points out to the left
    overhang->setPosition(-64, 0);
    root->addChild(overhang);
    wide->beginFrame(kBlack);
    root->visit(*wide);
    wide->pushClip(Rect(160, 240, 160, 240));  // the top-right quarter
    // This layer covers the whole design area, so its blue quarter is cut out by the clip alone.
    // The clip is given in design points and has to be scaled and shifted past the left bar like
    // any drawn quad.
    LayerColor::create(kBlue)->visit(*wide);
    wide->popClip();
    wide->endFrame();
    Image img = wide->captureFrame();
    struct Probe {
        int px, py;
        Color4B color;
    };
    // The overhang spans x -64 to 32 points, which would be pixels 60 to 119, and 30 rows from 270
    // down. The part left of pixel 100 must be cut off, so (80, 290) stays black while (100, 290)
    // is green. The clip's corner at (160, 240) points falls at pixel column 200, with row 149 as
    // its lowest row.
    const Probe probes[] = {
        {0, 150, kBlack},  {99, 0, kBlack},    {99, 299, kBlack},  {300, 150, kBlack}, {399, 0, kBlack},
        {80, 290, kBlack},  // the overhang stays out of the bar
        {100, 290, kGreen}, {119, 270, kGreen}, {120, 290, kRed},   {100, 0, kRed},     {199, 149, kRed},
        {200, 149, kBlue},  {299, 0, kBlue},    {200, 150, kRed},   {299, 299, kRed},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(pixelAt(img, p.px, p.py), p.color) << p.px << "," << p.py << " " << describe(pixelAt(img, p.px, p.py));

    // Back to exact fit, the next frame fills the whole output again.
    d->setDesignResolutionSize(320, 480);
    // Nothing in the tree has changed, and the renderer has to pick up the new policy by itself.
    // Both pixels probed below were in the bars of the previous frame.
    wide->beginFrame(kBlack);
    root->visit(*wide);
    wide->endFrame();
    img = wide->captureFrame();
    EXPECT_EQ(pixelAt(img, 0, 150), kRed);
    EXPECT_EQ(pixelAt(img, 399, 0), kRed);
    d->setFrameSize(100, 100);
    d->setDesignResolutionSize(100, 100);
}

TEST_F(RenderTest, TintOpacityAndBlendReachThePixels) {
    struct Case {
        const char* name;
        Color3B tint;
        uint8_t opacity, parentOpacity;
        BlendMode blend;
        Color4B clear;
        Color4B onRed, onWhite;  // the texture's red and white halves as drawn
    };
    // The tint multiplies the texture, so a green tint turns red to black and white to green. An
    // opacity of 128, on the sprite or inherited from its parent, leaves 255 × 128 / 255 = 128
    // over black. Additive adds to the blue behind: red gives magenta, and white stays at the 255
    // limit.
    const Case cases[] = {
        {"plain", Color3B::WHITE, 255, 255, BlendMode::Alpha, kBlack, kRed, kWhite},
        {"tinted", Color3B(0, 255, 0), 255, 255, BlendMode::Alpha, kBlack, kBlack, kGreen},
        {"half opacity", Color3B::WHITE, 128, 255, BlendMode::Alpha, kBlack, {128, 0, 0, 255}, {128, 128, 128, 255}},
        {"opacity through the parent", Color3B::WHITE, 255, 128, BlendMode::Alpha, kBlack, {128, 0, 0, 255}, {128, 128, 128, 255}},
        {"additive", Color3B::WHITE, 255, 255, BlendMode::Additive, kBlue, {255, 0, 255, 255}, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* root = Node::create();
        root->setOpacity(c.parentOpacity);
        Sprite* s = sprite(texA, 10, 10);
        s->setScale(4);  // anchored bottom-left: covers 10..42
        s->setColor(c.tint);
        s->setOpacity(c.opacity);
        s->setBlendMode(c.blend);
        root->addChild(s);
        Image img = draw(root, c.clear);
        // The sprite covers x 10 to 42 with the seam between its halves at 26. Both probes lie 12
        // points from the seam, clear of the strip where linear sampling mixes red and white;
        // near() leaves room for rounding in the blend.
        EXPECT_TRUE(near(at(img, 14, 20), c.onRed)) << describe(at(img, 14, 20));
        EXPECT_TRUE(near(at(img, 38, 20), c.onWhite)) << describe(at(img, 38, 20));
        EXPECT_EQ(at(img, 50, 50), c.clear);
        AutoreleasePool::instance().drain();
    }
    LayerColor* veil = LayerColor::create(Color4B(0, 0, 255, 64), 50, 50);
    Image img = draw(veil, kWhite);
    // Alpha 64 keeps 255 - 64 = 191 of the white in red and green. Blue gets 64 from the veil and
    // 191 from behind, so it stays at 255.
    EXPECT_TRUE(near(at(img, 10, 10), Color4B(191, 191, 255, 255))) << describe(at(img, 10, 10));
    EXPECT_EQ(at(img, 60, 60), kWhite);
}

TEST_F(RenderTest, TurnedNodesShowTheirTextureTheRightWayRound) {
    // Quadrants: top-left red, top-right green, bottom-left blue, bottom-right white.
    Image q = blankImage(20, 20);
    fillRect(q, 0, 0, 10, 10, kRed);
    fillRect(q, 10, 0, 10, 10, kGreen);
    fillRect(q, 0, 10, 10, 10, kBlue);
    fillRect(q, 10, 10, 10, 10, kWhite);
    RefPtr<Texture2D> tex = Texture2D::createWithImage(q);
    // Nearest sampling keeps the quadrants from mixing at their borders, so the probes can ask for
    // exact colours.
    tex->setAliasTexParameters();
    struct Case {
        float rotation;
        Color4B topLeft, topRight, bottomLeft, bottomRight;
    };
    // Clockwise degrees: a quarter turn brings the bottom-left (blue) to the top-left.
    const Case cases[] = {
        {0, kRed, kGreen, kBlue, kWhite},
        {90, kBlue, kRed, kWhite, kGreen},
        {180, kWhite, kBlue, kGreen, kRed},
        {270, kGreen, kWhite, kRed, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        Sprite* s = Sprite::createWithTexture(tex.get());
        s->setPosition(50, 50);
        s->setRotation(c.rotation);
        Image img = draw(s);
        // The 20 × 20 sprite is centred on (50, 50) and covers 40 to 60 both ways at these four
        // angles. One probe lies in each quadrant, and (39, 50) is just off the left edge, so a
        // shifted or swollen quad is noticed too.
        EXPECT_EQ(at(img, 42, 57), c.topLeft) << describe(at(img, 42, 57));
        EXPECT_EQ(at(img, 57, 57), c.topRight) << describe(at(img, 57, 57));
        EXPECT_EQ(at(img, 42, 42), c.bottomLeft) << describe(at(img, 42, 42));
        EXPECT_EQ(at(img, 57, 42), c.bottomRight) << describe(at(img, 57, 42));
        EXPECT_EQ(at(img, 39, 50), kBlack);
        AutoreleasePool::instance().drain();
    }
    // Tint and opacity apply to a turned quad too.
    Sprite* tinted = Sprite::createWithTexture(tex.get());
    tinted->setPosition(50, 50);
    tinted->setRotation(90);
    // This tint removes green and keeps red and blue. After the quarter turn the blue at the top
    // left becomes (0, 0, 128), the red at the top right (128, 0, 0), and the green at the bottom
    // right goes black.
    tinted->setColor(Color3B(255, 0, 255));
    tinted->setOpacity(128);
    Image dim = draw(tinted);
    EXPECT_TRUE(near(at(dim, 42, 57), Color4B(0, 0, 128, 255))) << describe(at(dim, 42, 57));      // blue
    EXPECT_TRUE(near(at(dim, 57, 42), Color4B(0, 0, 0, 255))) << describe(at(dim, 57, 42));        // green
    EXPECT_TRUE(near(at(dim, 57, 57), Color4B(128, 0, 0, 255))) << describe(at(dim, 57, 57));      // red
    AutoreleasePool::instance().drain();

    // Any other angle: the centre keeps its colour mix and the corners of the box stay clear.
    Sprite* s = Sprite::createWithTexture(tex.get());
    s->setPosition(50, 50);
    s->setRotation(45);
    Image img = draw(s);
    EXPECT_EQ(at(img, 50, 57), kRed);  // the top-left quadrant now points up
    // At 45 degrees the box is a diamond reaching about 14 points from its centre along each axis.
    // This probe is some 9 points away on both axes, 18 in sum, so it lies outside the diamond
    // although it was inside the unturned box.
    EXPECT_EQ(at(img, 41, 41), kBlack);
}

// Debian 12's SDL (2.26) overflows its software triangle sampler when a large slanted quad shows texels
// far down a tall texture: it then reads outside the texture. A chest's turning light is such a quad.
TEST(SoftwareTriangleTest, ALargeSlantedQuadSamplesFarDownATallTexture) {
    Director::getInstance()->reset();
    Director::getInstance()->setContentScaleFactor(1);
    std::unique_ptr<HeadlessRenderer> renderer = HeadlessRenderer::create(640, 960);
    ASSERT_TRUE(renderer);
    renderer->setDesignSize(Size(640, 960));
    Image tall = blankImage(64, 3300, kGreen);
    // Red fills rows 1800 to 2699 and the sprite shows 1950 to 2549, which leaves 150 spare red
    // rows at each end. Filtering at the sprite's edge still meets red, so any green on the output
    // was read from far away.
    fillRect(tall, 0, 1800, 64, 900, kRed);  // the rows the sprite shows, and a margin round them
    RefPtr<Texture2D> tex = Texture2D::createWithImage(tall);
    struct Case {
        float rotation, scaleX, scaleY;
    };
    // None of the angles is a multiple of 90, so the quads stay slanted. A scale of 10 makes the
    // 62 texel width 620 points, close to the width of the output.
    const Case cases[] = {{10, 10, 1}, {-33, 9, 0.9f}, {135, 10, 1.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        Sprite* s = Sprite::createWithTexture(tex.get(), Rect(0, 1950, 62, 600));
        s->setPosition(320, 480);
        s->setScaleX(c.scaleX);
        s->setScaleY(c.scaleY);
        s->setRotation(c.rotation);
        renderer->beginFrame(kBlack);
        s->visit(*renderer);
        renderer->endFrame();
        const Image img = renderer->captureFrame();
        int red = 0, other = 0;
        // Samples a 30 × 30 grid of pixels around the sprite's centre at (320, 480). A green or
        // mixed pixel is counted in other.
        for (int y = 330; y < 630; y += 10)
            for (int x = 170; x < 470; x += 10) {
                const Color4B p = pixelAt(img, x, y);
                (p == kRed ? red : p == kBlack ? red : other) += 1;
            }
        EXPECT_GT(red, 0);
        EXPECT_EQ(other, 0) << "texels from outside the sprite's rows";
        AutoreleasePool::instance().drain();
    }
    renderer.reset();
}

TEST_F(RenderTest, DeviceCopiesFollowTheTexturesLifeAndPixels) {
    Texture2D* label = Texture2D::createWithImage(blankImage(4, 4, kRed));
    // The test holds its own references to the texture and the sprite, so it alone decides below
    // when they go.
    label->retain();
    Sprite* s = sprite(label, 0, 0);
    s->setScale(5);
    s->retain();
    EXPECT_EQ(at(draw(s), 10, 10), kRed);
    // The fixture's two textures exist as well but have not been drawn. A count of one shows that
    // a device copy is made when a texture is first drawn, not when it is created.
    EXPECT_EQ(renderer->deviceTextureCount(), 1u);
    // New pixels (a label's new text) of another size reach the next frame.
    ASSERT_TRUE(label->updateWithImage(blankImage(2, 2, kGreen)));
    s->setTexture(nullptr);
    s->setTexture(label);
    // The sprite must also take the new 2 × 2 size. At scale 5 it now covers 10 pixels where it
    // covered 20, which is why (15, 5) is expected to be black.
    s->setTextureRect(Rect(Vec2::ZERO, label->getContentSize()));
    Image img = draw(s);
    EXPECT_EQ(at(img, 5, 5), kGreen);
    EXPECT_EQ(at(img, 15, 5), kBlack);
    // Sprite, label and pool each hold references. The count can reach zero after both releases
    // and the drain, not before.
    s->release();
    label->release();
    AutoreleasePool::instance().drain();
    EXPECT_EQ(renderer->deviceTextureCount(), 0u);  // the texture went, and told the renderer

    // A renderer that goes first leaves the texture usable by the next one.
    Texture2D* kept = Texture2D::createWithImage(blankImage(4, 4, kBlue));
    kept->retain();
    Sprite* k = sprite(kept, 0, 0);
    k->retain();
    draw(k);
    EXPECT_NE(kept->deviceSlot().handle, nullptr);
    // A device reset drops the copies; the next frame uploads again.
    renderer->dropDeviceTextures();
    EXPECT_EQ(kept->deviceSlot().handle, nullptr);
    EXPECT_EQ(renderer->deviceTextureCount(), 0u);
    // The pixels come back from the image the texture keeps in memory, with no call to
    // updateWithImage in between.
    EXPECT_EQ(at(draw(k), 1, 1), kBlue);
    EXPECT_EQ(renderer->deviceTextureCount(), 1u);
    // The new renderer is created before the assignment destroys the old one. The old one must
    // clear the slot as it goes, or the texture would keep a handle to a device that is no longer
    // there.
    renderer = HeadlessRenderer::create(100, 100);
    renderer->setDesignSize(Size(100, 100));
    EXPECT_EQ(kept->deviceSlot().handle, nullptr);
    EXPECT_EQ(at(draw(k), 1, 1), kBlue);
    k->release();
    kept->release();
}

TEST_F(RenderTest, SamplingModeReachesTheDeviceTexture) {
    Sprite* s = sprite(texA, 0, 0);
    s->retain();
    draw(s);
    auto* device = static_cast<SDL_Texture*>(texA->deviceSlot().handle);
    ASSERT_NE(device, nullptr);
    SDL_ScaleMode mode;
    SDL_GetTextureScaleMode(device, &mode);
    EXPECT_EQ(mode, SDL_ScaleModeLinear);
    // The device pointer fetched above is used again after the next draw, so this also relies on
    // the mode being changed on the existing copy and not by making a new one.
    texA->setAliasTexParameters();
    draw(s);
    SDL_GetTextureScaleMode(device, &mode);
    EXPECT_EQ(mode, SDL_ScaleModeNearest);
    s->release();
}

// The pixel format of the texture's device copy.
Uint32 deviceFormat(Texture2D* texture) {
    // Stays SDL_PIXELFORMAT_UNKNOWN for a texture that has not been drawn yet, since the device
    // copy is made by the first draw.
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
    auto* device = static_cast<SDL_Texture*>(texture->deviceSlot().handle);
    if (device) SDL_QueryTexture(device, &format, nullptr, nullptr, nullptr);
    return format;
}

Uint32 preferredFormat(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // Takes the first entry of the renderer's format list as the preferred one, and falls back to
    // unknown when the query fails or the list is empty.
    return SDL_GetRendererInfo(renderer, &info) == 0 && info.num_texture_formats > 0 ? info.texture_formats[0]
                                                                                      : Uint32(SDL_PIXELFORMAT_UNKNOWN);
}

TEST_F(RenderTest, DeviceCopiesTakeTheFormatTheRendererPrefers) {
    // The software renderer blits fastest from its own target's format.
    Sprite* s = sprite(texA, 0, 0);
    s->setScale(4);
    s->retain();
    // The draw has to come before the format checks, because it creates the copy they look at.
    Image img = draw(s);
    EXPECT_EQ(deviceFormat(texA), renderer->targetSurface()->format->format);
    EXPECT_EQ(deviceFormat(texA), preferredFormat(renderer->sdlRenderer()));
    EXPECT_EQ(at(img, 2, 2), kRed);
    EXPECT_EQ(at(img, 30, 2), kWhite);
    // New pixels of the same size are converted on their way too; half-transparent ones still blend.
    Image veiled = blankImage(8, 8, Color4B(0, 0, 255, 128));
    // The three colour channels differ, so a conversion that swapped red and blue would show in
    // the exact comparison below. The other half, blue at alpha 128 over white, leaves 255 - 128 =
    // 127 in red and green.
    fillRect(veiled, 0, 0, 4, 8, Color4B(255, 128, 0, 255));
    ASSERT_TRUE(texA->updateWithImage(veiled));
    img = draw(s, kWhite);
    EXPECT_EQ(at(img, 2, 2), Color4B(255, 128, 0, 255));
    EXPECT_TRUE(near(at(img, 30, 2), Color4B(127, 127, 255, 255))) << describe(at(img, 30, 2));
    s->release();
}

TEST(WindowTextureFormatTest, AWindowsDeviceCopiesTakeItsRenderersPreferredFormat) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    std::string error;
    WindowOptions sdl;
    sdl.gl = false;
    std::unique_ptr<SdlWindow> window = SdlWindow::open("format", 64, 96, error, nullptr, sdl);
    ASSERT_TRUE(window) << error;
    ASSERT_NE(window->sdlRenderer(), nullptr);
    Director* d = Director::getInstance();
    d->reset();
    d->setFrameSize(64, 96);
    d->setDesignResolutionSize(64, 96);
    RefPtr<Texture2D> texture = Texture2D::createWithImage(blankImage(4, 4, kBlue));
    RefPtr<Sprite> s = Sprite::createWithTexture(texture.get());
    SdlRenderer& renderer = *window->sdlRenderer();
    renderer.beginFrame(kBlack);
    s->visit(renderer);
    renderer.endFrame();
    EXPECT_EQ(deviceFormat(texture.get()), preferredFormat(renderer.sdlRenderer()));
    // The sprite holds the texture and the pool may hold both, so the two pointers and the drain
    // must all come before the window goes. The window in turn must go before the video subsystem
    // is shut down.
    s = nullptr;
    texture = nullptr;
    AutoreleasePool::instance().drain();  // the texture goes while its device is still there
    window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

TEST(TextureFormatTest, CoarserDefaultFormatsRoundNewTexturesOnly) {
    struct Case {
        PixelFormat format;
        Color4B stored;
    };
    const Color4B source(128, 100, 37, 200);
    // Each channel goes to the nearest level its bits allow and back to 0..255. With 4 bits, 100
    // is level 6 of 15, stored as 6 × 17 = 102. With 5 bits, 128 is level 16 of 31, giving 132;
    // with 6 bits, green 100 is level 25 of 63, giving 101. Formats without alpha store 255, and
    // the single alpha bit rounds 200 up to 255.
    const Case cases[] = {
        {PixelFormat::RGBA8888, source},
        {PixelFormat::RGB888, {128, 100, 37, 255}},
        {PixelFormat::RGBA4444, {136, 102, 34, 204}},  // 16 levels: multiples of 17
        {PixelFormat::RGB5A1, {132, 99, 33, 255}},
        {PixelFormat::RGB565, {132, 101, 33, 255}},
    };
    // Made before the loop touches the default format. Its pixels are compared with the source at
    // the end, to show that a changed default leaves existing textures alone.
    RefPtr<Texture2D> before = Texture2D::createWithImage(test::blankImage(1, 1, source));
    for (const Case& c : cases) {
        Texture2D::setDefaultAlphaPixelFormat(c.format);
        RefPtr<Texture2D> t = Texture2D::createWithImage(test::blankImage(1, 1, source));
        EXPECT_EQ(t->getPixelFormat(), c.format);
        Color4B got = pixelAt(t->getImage(), 0, 0);
        EXPECT_EQ(got, c.stored) << describe(got);
    }
    // The default is static and would otherwise stay at RGB565 for the tests that run later in
    // this process.
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA8888);
    EXPECT_EQ(pixelAt(before->getImage(), 0, 0), source);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// A window's renderer draws a frame only when it would show something new.
class UnchangedFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director* d = Director::getInstance();
        d->reset();
        d->setContentScaleFactor(1);
        d->setFrameSize(100, 100);
        d->setDesignResolutionSize(100, 100);
        renderer = HeadlessRenderer::create(100, 100);
        ASSERT_TRUE(renderer);
        renderer->setSkipUnchangedFrames(true);
        // The director gets a plain pointer while the fixture keeps ownership, so TearDown must
        // take it back before the renderer is destroyed.
        d->setRenderer(renderer.get());
        scene = Scene::create();
        d->runWithScene(scene);
        texture = Texture2D::createWithImage(test::blankImage(8, 8, kRed));
        sprite = Sprite::createWithTexture(texture.get());
        sprite->setPosition(50, 50);
        scene->addChild(sprite.get());
    }
    void TearDown() override {
        // The order matters: the director lets go of the renderer, then of the scene, then the
        // fixture drops its sprite and texture. The drain frees what is left while the renderer
        // still exists to give up its device copies.
        Director::getInstance()->setRenderer(nullptr);
        Director::getInstance()->reset();
        sprite = nullptr;
        texture = nullptr;
        AutoreleasePool::instance().drain();
        renderer.reset();
    }
    // Frames of 1/60 s; how many of them were presented.
    int presented(int frames) {
        int shown = 0;
        for (int i = 0; i < frames; ++i) {
            Director::getInstance()->mainLoop(1.f / 60);
            shown += renderer->lastFramePresented() ? 1 : 0;
        }
        return shown;
    }

    std::unique_ptr<HeadlessRenderer> renderer;
    // Not retained by the fixture: the running scene is kept alive by the director until its
    // reset.
    Scene* scene = nullptr;
    RefPtr<Texture2D> texture;
    RefPtr<Sprite> sprite;
};

TEST_F(UnchangedFrameTest, AStillScreenIsDrawnOnceWhileAnythingThatChangesItIsDrawnEachTime) {
    EXPECT_EQ(presented(1), 1);
    EXPECT_EQ(presented(120), 0) << "two seconds of a still screen";
    EXPECT_GT(renderer->lastFrameDrawCalls(), 0) << "a skipped frame still counts what it would draw";

    // Half a second is 30 frames of 1/60 s, so the move fills exactly the next call. It takes the
    // sprite from x 50 to x 70, where the last probe of this test looks.
    sprite->runAction(MoveBy::create(0.5f, Vec2(20, 0)));
    EXPECT_EQ(presented(30), 30) << "a running action moves the sprite every frame";
    EXPECT_EQ(presented(30), 0) << "the action is done";

    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    // The changes add up, each starting from the screen the one before it left. Replacing the
    // texture with another of the same blue leaves the picture identical but must still be
    // presented, so equal pixels alone do not make a frame unchanged.
    const Change changes[] = {
        {"hidden", [&] { sprite->setVisible(false); }},
        {"shown again", [&] { sprite->setVisible(true); }},
        {"recoloured", [&] { sprite->setColor(Color3B(10, 200, 10)); }},
        {"new pixels in the same texture", [&] { texture->updateWithImage(test::blankImage(8, 8, kBlue)); }},
        {"another texture", [&] { sprite->setTexture(Texture2D::createWithImage(test::blankImage(8, 8, kBlue))); }},
        {"the output exposed", [&] { renderer->invalidate(); }},
        {"the clear colour", [&] { Director::getInstance()->setClearColor(Color4B(9, 9, 9, 255)); }},
    };
    for (const Change& c : changes) {
        c.apply();
        // Of three frames, one shows the change and the other two are skipped because the screen
        // is still again.
        EXPECT_EQ(presented(3), 1) << c.name;
    }
    // The last two frames were skipped, so this reads a picture drawn earlier. Blue (0, 0, 255)
    // under the tint (10, 200, 10) keeps 255 × 10 / 255 = 10 in blue and nothing in the other
    // channels.
    const Image shown = renderer->captureFrame();
    // The moved sprite: the blue texture tinted by the new colour.
    EXPECT_TRUE(test::near(test::pixelAt(shown, 70, 50), Color4B(0, 0, 10, 255)))
        << "the last frame presented stays on the output";
}

}  // namespace
}  // namespace eng
