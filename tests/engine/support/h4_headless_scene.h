// A headless screen for widget tests: a running scene drawn into an image, read back in points.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/backend/headless/HeadlessRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace eng::testing {

// A 320 × 240 point screen at one pixel per point, cleared to black.
class HeadlessScene : public ::testing::Test {
protected:
    static constexpr int kW = 320, kH = 240;

    void SetUp() override {
        Director* d = Director::getInstance();
        d->reset();
        d->setContentScaleFactor(1);
        d->setFrameSize(kW, kH);
        d->setDesignResolutionSize(kW, kH);
        renderer = HeadlessRenderer::create(kW, kH);
        ASSERT_TRUE(renderer);
        d->setRenderer(renderer.get());
        d->setClearColor(Color4B(0, 0, 0, 255));
        scene = Scene::create();
        d->runWithScene(scene);
        frame();
    }
    void TearDown() override {
        Director::getInstance()->reset();
        Director::getInstance()->setRenderer(nullptr);
        Director::getInstance()->setContentScaleFactor(1);
    }

    void frame(float dt = 1.f / 60) { Director::getInstance()->mainLoop(dt); }
    Image shot() {
        frame();
        return renderer->captureFrame();
    }
    // The pixel at a point (origin bottom-left, y up).
    static const uint8_t* at(const Image& img, int x, int y) { return img.pixel(x, img.height - 1 - y); }
    static bool lit(const Image& img, int x, int y) {
        const uint8_t* p = at(img, x, y);
        return p[0] > 60 || p[1] > 60 || p[2] > 60;
    }
    // Lit pixels inside [x0, x1) × [y0, y1) (points).
    static int litIn(const Image& img, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) n += lit(img, x, y);
        return n;
    }

    // A texture of solid cells, `cols` × `rows` cells of `cell` pixels each, colour per cell.
    template <class ColourOf>
    static Texture2D* cells(int cols, int rows, int cell, ColourOf colourOf) {
        Image img;
        img.width = cols * cell;
        img.height = rows * cell;
        img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const Color4B c = colourOf(x / cell, y / cell, x, y);
                uint8_t* p = img.pixel(x, y);
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        Texture2D* t = Texture2D::createWithImage(std::move(img));
        t->setAliasTexParameters();
        return t;
    }

    std::unique_ptr<HeadlessRenderer> renderer;
    Scene* scene = nullptr;
};

}  // namespace eng::testing
