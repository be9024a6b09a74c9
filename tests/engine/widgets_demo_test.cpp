// The widgets demo screen drawn headless: every kind of widget shows up where it stands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>

#include "engine/backend/headless/HeadlessRenderer.h"
#include "engine/examples/WidgetsDemo.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelTTF.h"
#include "engine/text/Utf8.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ScrollView.h"

namespace eng {
namespace {

// Visits the tree depth first, each parent before its children, and reads the child list only
// after the callback has returned for that node.
void walk(Node* n, const std::function<void(Node*)>& f) {
    f(n);
    for (Node* c : n->getChildren()) walk(c, f);
}

// One character from U+4E00 to U+9FFF is enough, so a label mixing digits and Chinese counts,
// while Latin text, digits or an empty string do not.
bool hasChinese(const std::string& s) {
    for (char32_t c : decodeUtf8(s))
        if (c >= 0x4E00 && c <= 0x9FFF) return true;
    return false;
}

TEST(WidgetsDemo, ShowsChineseTextACharMapNumberANineSliceBoxAndAScrollView) {
    Director* d = Director::getInstance();
    d->reset();
    // A 320x480 design on a 640x960 frame makes one design point two pixels each way; the factors
    // of 2 in coloursIn depend on this.
    d->setContentScaleFactor(2);
    d->setFrameSize(640, 960);
    d->setDesignResolutionSize(320, 480);
    auto renderer = HeadlessRenderer::create(640, 960);
    ASSERT_TRUE(renderer);
    d->setRenderer(renderer.get());
    Scene* scene = Scene::create();
    Layer* demo = demo::createWidgetsDemo();
    ASSERT_NE(demo, nullptr);
    scene->addChild(demo);
    d->runWithScene(scene);
    d->mainLoop(1.f / 60);
    d->mainLoop(1.f / 60);
    const Image shot = renderer->captureFrame();
    // MIREFIN_SHOT_DIR keeps the picture for people to look at.
    if (const char* dir = std::getenv("MIREFIN_SHOT_DIR")) {
        std::string error;
        EXPECT_TRUE(savePng(shot, std::string(dir) + "/widgets_demo.png", error)) << error;
    }

    // Distinct colours inside a node's box on screen: more than a flat fill shows.
    auto coloursIn = [&](Node* n) {
        // The node's own box starts at its local origin; the transform carries it into world
        // coordinates, still in design points.
        const Rect r = n->nodeToWorldTransform().apply(Rect(0, 0, n->getContentSize().width, n->getContentSize().height));
        std::set<uint32_t> seen;
        for (int y = int(r.getMinY() * 2); y < int(r.getMaxY() * 2); ++y)
            for (int x = int(r.getMinX() * 2); x < int(r.getMaxX() * 2); ++x) {
                // A box may reach past the picture's edge, and pixels out there cannot be read.
                if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) continue;
                // World y grows upwards while the picture's rows count from the top: y = 0 reads
                // row 959 of 960.
                const uint8_t* p = shot.pixel(x, shot.height - 1 - y);
                seen.insert(p[0] << 16 | p[1] << 8 | p[2]);
            }
        return seen.size();
    };
    int chinese = 0, atlases = 0, nineSlices = 0, scrolls = 0, boxes = 0;
    walk(scene, [&](Node* n) {
        bool scrolled = false;  // rows of the scroll view may lie outside its view
        // The walk starts at the parent, so a scroll view does not count as lying inside itself.
        for (Node* p = n->getParent(); p; p = p->getParent()) scrolled |= dynamic_cast<ScrollView*>(p) != nullptr;
        if (auto* l = dynamic_cast<LabelTTF*>(n); l && hasChinese(l->getString()) && !scrolled) {
            ++chinese;
            // A flat fill gives one colour; at least nine are needed here, which the blended edges
            // of drawn glyphs supply.
            EXPECT_GT(coloursIn(l), 8u) << l->getString();
        }
        if (auto* a = dynamic_cast<LabelAtlas*>(n)) {
            ++atlases;
            EXPECT_GT(coloursIn(a), 8u) << a->getString();
        }
        if (dynamic_cast<Scale9Sprite*>(n)) ++nineSlices;
        if (auto* s = dynamic_cast<ScrollView*>(n)) {
            ++scrolls;
            EXPECT_GT(s->getContentSize().height, s->getViewSize().height) << "there is something to scroll";
            EXPECT_GT(coloursIn(s), 8u) << "rows show in the view";
        }
        if (dynamic_cast<EditBox*>(n)) ++boxes;
    });
    EXPECT_GE(chinese, 3);
    EXPECT_EQ(atlases, 1);
    EXPECT_GE(nineSlices, 3);
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(boxes, 1);

    // The director holds only a raw pointer to the renderer, which this test owns, so it is
    // detached before the test ends. The scale goes back to 1 for tests that run later in the same
    // process.
    d->reset();
    d->setRenderer(nullptr);
    d->setContentScaleFactor(1);
}

}  // namespace
}  // namespace eng
