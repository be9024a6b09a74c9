// Test fixture for the engine core: a fresh director without a window, stepped frame by frame.
#pragma once
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace test {

inline constexpr float kFrame = 1.f / 60;

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        director()->reset();
        director()->setFrameSize(320, 480);
        director()->setDesignResolutionSize(320, 480);
        director()->setRenderer(nullptr);
    }
    void TearDown() override { director()->reset(); }

    static eng::Director* director() { return eng::Director::getInstance(); }
    // Runs frames of fixed length.
    static void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) director()->mainLoop(dt);
    }
    // A running scene, entered by one frame.
    static eng::Scene* runScene() {
        eng::Scene* s = eng::Scene::create();
        director()->runWithScene(s);
        frames(1, 0);
        return s;
    }
};

}  // namespace test
