// A test fixture for every folder: a fresh director without a window or renderer, stepped frame by frame.
#pragma once
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace test {

inline constexpr float kFrame = 1.f / 60;

class FrameTest : public ::testing::Test {
protected:
    // A 320 × 480 pixel window over the 320 × 480 point design.
    void SetUp() override { resetDirector(320, 480); }
    void TearDown() override { director()->reset(); }

    // Resets the director onto a window of the given pixels over a 320 × 480 point design, with no renderer.
    static void resetDirector(float frameWidth, float frameHeight) {
        director()->reset();
        director()->setFrameSize(frameWidth, frameHeight);
        director()->setDesignResolutionSize(320, 480);
        director()->setRenderer(nullptr);
    }
    static eng::Director* director() { return eng::Director::getInstance(); }
    // Runs frames of fixed length.
    static void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) director()->mainLoop(dt);
    }
    // A fresh running scene, or the one given, entered by one frame of no length.
    static eng::Scene* runScene() { return runScene(eng::Scene::create()); }
    static eng::Scene* runScene(eng::Scene* s) {
        director()->runWithScene(s);
        frames(1, 0);
        return s;
    }
};

}  // namespace test
