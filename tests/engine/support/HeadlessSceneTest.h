// A headless screen for widget tests: a running scene drawn into an image, read back in points.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "engine/backend/headless/HeadlessRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "Pictures.h"

namespace test {

// A 320 × 240 point screen at one pixel per point, cleared to black.
class HeadlessSceneTest : public ::testing::Test {
protected:
    static constexpr int kW = 320, kH = 240;

    void SetUp() override {
        eng::Director* d = eng::Director::getInstance();
        d->reset();
        d->setContentScaleFactor(1);
        d->setFrameSize(kW, kH);
        d->setDesignResolutionSize(kW, kH);
        renderer = eng::HeadlessRenderer::create(kW, kH);
        ASSERT_TRUE(renderer);
        d->setRenderer(renderer.get());
        d->setClearColor(eng::Color4B(0, 0, 0, 255));
        scene = eng::Scene::create();
        d->runWithScene(scene);
        frame();
    }
    void TearDown() override {
        eng::Director::getInstance()->reset();
        eng::Director::getInstance()->setRenderer(nullptr);
        eng::Director::getInstance()->setContentScaleFactor(1);
    }

    void frame(float dt = 1.f / 60) { eng::Director::getInstance()->mainLoop(dt); }
    eng::Image shot() {
        frame();
        return renderer->captureFrame();
    }
    // The pixel at a point (origin bottom-left, y up).
    static const uint8_t* at(const eng::Image& img, int x, int y) { return img.pixel(x, img.height - 1 - y); }
    static bool lit(const eng::Image& img, int x, int y) {
        const uint8_t* p = at(img, x, y);
        return p[0] > 60 || p[1] > 60 || p[2] > 60;
    }
    // Lit pixels inside [x0, x1) × [y0, y1) (points).
    static int litIn(const eng::Image& img, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(img.height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(img.width, x1); ++x) n += lit(img, x, y);
        return n;
    }

    // A texture of `cols` × `rows` cells of `cellW` × `cellH` pixels; colourOf(column, row, x, y) paints each pixel.
    template <class ColourOf>
    static eng::Texture2D* cells(int cols, int rows, int cellW, int cellH, ColourOf colourOf) {
        eng::Image img = blankImage(cols * cellW, rows * cellH);
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) setPixel(img, x, y, colourOf(x / cellW, y / cellH, x, y));
        eng::Texture2D* t = eng::Texture2D::createWithImage(std::move(img));
        t->setAliasTexParameters();
        return t;
    }

    std::unique_ptr<eng::HeadlessRenderer> renderer;
    eng::Scene* scene = nullptr;
};

}  // namespace test
