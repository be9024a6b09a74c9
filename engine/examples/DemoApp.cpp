// A demo of the engine: sprites from a sheet drawn at start-up, actions, a menu and a touch layer.
#include "engine/examples/DemoApp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/action/Actions.h"
#include "engine/examples/WidgetsDemo.h"
#include "engine/input/Touch.h"
#include "engine/render/Animation.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace eng {

namespace {

// ---- the demo's sheet, drawn at start-up at 2 pixels per point ----

struct Painter {
    // Borrowed: the image must outlive the painter.
    Image& img;
    void pixel(int x, int y, Color4B c) {
        // Pixels outside the image are dropped, so a shape may run over the edge.
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
        uint8_t* p = img.pixel(x, y);
        // Replaces the old pixel, alpha included, without blending; where shapes overlap, the
        // later one wins.
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
    // Tries every pixel of the w × h box at (x0, y0) and paints those that `inside` accepts. The
    // test gets box coordinates of the pixel's centre, hence the 0.5: the first pixel is tested at
    // (0.5, 0.5).
    template <class Inside>
    void shape(int x0, int y0, int w, int h, Color4B c, Inside inside) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (inside(x + 0.5f, y + 0.5f)) pixel(x0 + x, y0 + y, c);
    }
};

// A fish facing right in a w × h box; `fin` moves its tail.
void paintFish(Painter& p, int x0, int y0, int w, int h, Color4B body, float fin) {
    p.shape(x0, y0, w, h, body, [&](float x, float y) {
        // The body is an ellipse, scaled here to a unit circle. In a 48 × 24 box its centre is
        // (28.8, 12) and its radii are 19.2 and 10.8, so it runs from x = 9.6 to the right edge.
        const float bx = (x - w * 0.6f) / (w * 0.4f), by = (y - h / 2.f) / (h * 0.45f);
        if (bx * bx + by * by <= 1) return true;
        const float tx = x / (w * 0.3f);  // tail: a triangle at the left
        // The tail is 10.8 pixels high on either side of its middle at the left edge and narrows
        // to nothing at x = 14.4, which is inside the body, so the two join. `fin` shifts the
        // middle by up to 3.6 pixels at the left edge and by nothing at the tip.
        return tx <= 1 && std::fabs(y - h / 2.f - fin * (1 - tx) * h * 0.15f) <= (1 - tx) * h * 0.45f;
    });
    // The eye comes second because it overwrites body pixels.
    p.shape(x0, y0, w, h, Color4B(20, 20, 30, 255), [&](float x, float y) {
        const float ex = x - w * 0.82f, ey = y - h * 0.4f;
        return ex * ex + ey * ey <= 2.5f;
    });
}

// The picture turned 90° clockwise into the sheet at (x0, y0), as packers store rotated frames.
void blitTurned(Image& sheet, const Image& src, int x0, int y0) {
    for (int r = 0; r < src.height; ++r)
        for (int c = 0; c < src.width; ++c) {
            const uint8_t* s = src.pixel(c, r);
            // The top row becomes the right-hand column. For a 48 × 24 source, (0, 0) lands at (x0
            // + 23, y0) and (47, 0) at (x0 + 23, y0 + 47), so the sheet needs a free area 24 wide
            // and 48 high.
            uint8_t* d = sheet.pixel(x0 + src.height - 1 - r, y0 + c);
            for (int k = 0; k < 4; ++k) d[k] = s[k];
        }
}

Image blank(int w, int h) {
    Image img;
    img.width = w;
    img.height = h;
    // Zero bytes make every pixel transparent. The cast comes first so that the product is
    // computed in size_t and not in int.
    img.rgba.assign(size_t(w) * h * 4, 0);
    return img;
}

// Writes one frame's plist entry. w and h are the upright size even for a rotated frame: fish_1 is
// given as 48 × 24 although it takes up 24 × 48 in the sheet. The name goes in unescaped, and text
// past 511 characters is cut off, so names must be short and free of markup.
std::string frameEntry(const std::string& name, int x, int y, int w, int h, bool rotated) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "<key>%s</key><dict><key>frame</key><string>{{%d,%d},{%d,%d}}</string>"
                  "<key>offset</key><string>{0,0}</string><key>rotated</key>%s"
                  "<key>sourceColorRect</key><string>{{0,0},{%d,%d}}</string>"
                  "<key>sourceSize</key><string>{%d,%d}</string></dict>",
                  name.c_str(), x, y, w, h, rotated ? "<true/>" : "<false/>", w, h, w, h);
    return text;
}

// Adds the frames "fish_0.png", "fish_1.png" (stored rotated), "star.png", "button.png",
// "button_on.png" and "dot.png" to the sprite-frame cache.
bool loadDemoSheet() {
    // The positions painted below are repeated by hand in the frameEntry calls, so both must
    // change together. The top band holds fish at x 0 to 47, the turned fish to 71, the star to
    // 103 and the dot from 104; the buttons start at y = 48.
    Image sheet = blank(128, 96);
    Painter p{sheet};
    paintFish(p, 0, 0, 48, 24, Color4B(255, 140, 40, 255), 1);
    Image fish = blank(48, 24);
    Painter pf{fish};
    paintFish(pf, 0, 0, 48, 24, Color4B(255, 170, 60, 255), -1);
    blitTurned(sheet, fish, 48, 0);  // 24 × 48 in the sheet
    p.shape(72, 0, 32, 32, Color4B(255, 230, 60, 255), [](float x, float y) {
        // The cosine term peaks every 72 degrees, which gives five points. The radius goes from 8
        // between the points to 15 at their tips, within the 16 that the box allows; the cube
        // makes the points slimmer.
        const float dx = x - 16, dy = y - 16, a = std::atan2(dy, dx);
        return std::sqrt(dx * dx + dy * dy) <= 8 + 7 * std::pow(std::fabs(std::cos(a * 2.5f)), 3);
    });
    auto button = [&](int x0, Color4B c) {
        p.shape(x0, 48, 64, 24, c, [](float x, float y) {
            // The distance to a line from x = 12 to x = 52 at mid-height; within 11 of it (121 is
            // 11 squared) the result is a bar with round ends and a clear pixel around it.
            const float dx = std::max(0.f, std::fabs(x - 32) - 20), dy = std::fabs(y - 12);
            return dx * dx + dy * dy <= 121;
        });
    };
    button(0, Color4B(60, 110, 220, 255));
    button(64, Color4B(120, 180, 255, 255));
    p.shape(104, 0, 16, 16, Color4B(255, 255, 255, 255), [](float x, float y) {
        return (x - 8) * (x - 8) + (y - 8) * (y - 8) <= 49;
    });
    // The sheet is moved from here, so `p`, which still refers to it, must not paint after this.
    Texture2D* texture = Texture2D::createWithImage(std::move(sheet));
    if (!texture) return false;
    const std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" +
                              frameEntry("fish_0.png", 0, 0, 48, 24, false) + frameEntry("fish_1.png", 48, 0, 48, 24, true) +
                              frameEntry("star.png", 72, 0, 32, 32, false) + frameEntry("button.png", 0, 48, 64, 24, false) +
                              frameEntry("button_on.png", 64, 48, 64, 24, false) + frameEntry("dot.png", 104, 0, 16, 16, false) +
                              "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>";
    return SpriteFrameCache::getInstance()->addSpriteFramesWithText(plist, texture, "demo.plist");
}

// ---- the demo scene ----

// The pond: its own touch handler drops a dot where the finger goes; tilting moves the star;
// the back key ends the demo.
class PondLayer : public LayerColor {
public:
    // Creation has two steps because initWithColor can fail. On success the first reference goes
    // to the autorelease pool, so the caller must add the layer to a parent before the pool
    // drains.
    static PondLayer* create() {
        auto* layer = new PondLayer();
        if (layer->initWithColor(Color4B(20, 70, 90, 255))) {
            layer->autorelease();
            return layer;
        }
        delete layer;
        return nullptr;
    }

    bool initWithColor(const Color4B& color) override {
        if (!LayerColor::initWithColor(color)) return false;
        const Size win = Director::getInstance()->getWinSize();
        SpriteFrameCache* frames = SpriteFrameCache::getInstance();
        // The swim: two frames (the second stored rotated in the sheet), kept by name.
        Animation* swim = Animation::createWithSpriteFrames(
            {frames->spriteFrameByName("fish_0.png"), frames->spriteFrameByName("fish_1.png")}, 0.25f);
        // Stored before the loop, as each fish looks it up by this name.
        AnimationCache::getInstance()->addAnimation(swim, "swim");
        for (int i = 0; i < 3; ++i) {
            Sprite* fish = Sprite::createWithSpriteFrameName("fish_0.png");
            if (!fish) return false;
            // The fish start at (60, 120), (100, 190) and (140, 260). Their runs of 140, 110 and
            // 80 end at x = 200, 210 and 220, inside the 320 points of the design width.
            fish->setPosition(60.f + 40 * i, 120.f + 70 * i);
            const float run = 140.f - 30 * i;
            // Makes a new action on each call, since the sequence below needs two of them. The
            // cast holds because the action is run on sprites only.
            auto turn = [] {
                return CallFuncN::create([](Node* n) {
                    auto* s = static_cast<Sprite*>(n);
                    s->setFlipX(!s->isFlipX());
                });
            };
            // Out, flip, back, flip: the moves cancel out and the two flips restore the facing, so
            // each round starts where the last one did. The nullptr ends the argument list.
            fish->runAction(RepeatForever::create(Sequence::create(MoveBy::create(2.f + i, Vec2(run, 0)), turn(),
                                                                   MoveBy::create(2.f + i, Vec2(-run, 0)), turn(),
                                                                   nullptr)));
            // Runs beside the path above, so the frames change at their own pace.
            fish->runAction(RepeatForever::create(Animate::create(AnimationCache::getInstance()->animationByName("swim"))));
            addChild(fish, 1);
            m_fish[i] = fish;
        }
        m_star = Sprite::createWithSpriteFrameName("star.png");
        m_star->setPosition(win.width / 2, win.height * 0.62f);
        // A full turn ends at the starting angle, so the repeat shows no jump.
        m_star->runAction(RepeatForever::create(RotateBy::create(3, 360)));
        m_star->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(0.8f, 1.3f), ScaleTo::create(0.8f, 1.f), nullptr)));
        addChild(m_star, 2);

        m_dot = Sprite::createWithSpriteFrameName("dot.png");
        m_dot->setColor(Color3B(255, 120, 160));
        // Hidden until the first touch.
        m_dot->setVisible(false);
        addChild(m_dot, 3);

        auto makeButton = [&](const Color3B& tint, std::function<void(Ref*)> action) {
            Sprite* normal = Sprite::createWithSpriteFrameName("button.png");
            Sprite* selected = Sprite::createWithSpriteFrameName("button_on.png");
            normal->setColor(tint);
            selected->setColor(tint);
            return MenuItemSprite::create(normal, selected, nullptr, std::move(action));
        };
        MenuItem* tint = makeButton(Color3B::WHITE, [this](Ref*) {
            // The first entry equals the colour the layer is created with, so the first press
            // shows the second entry; m_colour goes 0, 1, 2, 0.
            static const Color3B colours[] = {{20, 70, 90}, {70, 40, 90}, {30, 90, 50}};
            m_colour = (m_colour + 1) % 3;
            setColor(colours[m_colour]);
        });
        MenuItem* blink = makeButton(Color3B(255, 200, 120), [this](Ref*) {
            for (Sprite* f : m_fish) f->runAction(Blink::create(1, 4));
            m_star->runAction(Sequence::create(FadeOut::create(0.3f), FadeIn::create(0.3f), nullptr));
        });
        tint->setPosition(win.width / 2 - 60, win.height - 40);
        blink->setPosition(win.width / 2 + 60, win.height - 40);
        Menu* menu = Menu::create(tint, blink, nullptr);
        // At the origin, so that the item positions above are also positions in the layer.
        menu->setPosition(0, 0);
        addChild(menu, 4);

        // Switched on last: the handlers below use m_dot and m_star without a null check.
        setTouchEnabled(true);
        setAccelerometerEnabled(true);
        setKeypadEnabled(true);
        return true;
    }

    bool ccTouchBegan(Touch* touch) override {
        // The last touch may still be hopping or fading; left running, its Hide would make the dot
        // vanish under the finger.
        m_dot->stopAllActions();
        m_dot->setVisible(true);
        // A fade that was cut short leaves the opacity below full.
        m_dot->setOpacity(255);
        m_dot->setPosition(touch->getLocation());
        return true;
    }
    void ccTouchMoved(Touch* touch) override { m_dot->setPosition(touch->getLocation()); }
    void ccTouchEnded(Touch*) override {
        // The zero offset makes the two hops land where they began. With the fade, the dot is gone
        // after 0.6 + 0.4 = 1 second.
        m_dot->runAction(Sequence::create(JumpBy::create(0.6f, Vec2(0, 0), 30, 2), FadeOut::create(0.4f), Hide::create(),
                                          nullptr));
    }
    void ccTouchCancelled(Touch*) override { m_dot->setVisible(false); }
    void didAccelerate(const Acceleration& a) override {
        const Size win = Director::getInstance()->getWinSize();
        // Each reading moves the star by 8 points per unit of acceleration, so a steady tilt keeps
        // it going.
        Vec2 p = m_star->getPosition() + Vec2(float(a.x) * 8, float(a.y) * 8);
        p.x = std::clamp(p.x, 20.f, win.width - 20);
        // In the 320 × 480 design this keeps y between 20 and 400, below the buttons at 440.
        // std::clamp needs its low bound not above the high one, so the height must be at least
        // 100.
        p.y = std::clamp(p.y, 20.f, win.height - 80);
        m_star->setPosition(p);
    }
    void keyBackClicked() override { Director::getInstance()->end(); }

private:
    // Bare pointers to children; the layer keeps them alive.
    Sprite* m_fish[3] = {};
    Sprite* m_star = nullptr;
    Sprite* m_dot = nullptr;
    int m_colour = 0;
};

}  // namespace

bool DemoApp::applicationDidFinishLaunching() {
    Director* d = Director::getInstance();
    // The sprite field comes first: with a count above 0, m_widgets is ignored.
    if (m_sprites > 0) {
        // The field is laid out in pixels, as the raw SDL and SFML programs that it is compared with.
        const Size frame = d->getFrameSize();
        // A design size equal to the frame size makes one point one pixel.
        d->setDesignResolutionSize(frame.width, frame.height, ResolutionPolicy::ExactFit);
        d->setContentScaleFactor(1);
        Scene* scene = Scene::create();
        // The field writes its counts straight into m_stats, so this object must outlive the
        // scene.
        Layer* field = demo::createSpriteField(m_sprites, &m_stats);
        if (!scene || !field) return false;
        scene->addChild(field);
        d->runWithScene(scene);
        return true;
    }
    d->setDesignResolutionSize(320, 480, ResolutionPolicy::ShowAll);
    // Matches the sheet's 2 pixels per point: a fish of 48 × 24 pixels measures 24 × 12 points.
    d->setContentScaleFactor(2);
    d->setAnimationInterval(1.0 / 60);
    // Must come before the content, because PondLayer looks its frames up by name while it is
    // being set up.
    if (!loadDemoSheet()) return false;
    Scene* scene = Scene::create();
    // The cast gives both branches the common type Layer*.
    Layer* content = m_widgets ? demo::createWidgetsDemo() : static_cast<Layer*>(PondLayer::create());
    if (!scene || !content) return false;
    scene->addChild(content);
    d->runWithScene(scene);
    return true;
}

std::string DemoApp::frameSummary() const {
    char line[160];
    std::snprintf(line, sizeof line, "sprite field: %d sprites, %ld frames, %.1f frames per second", m_sprites,
                  m_stats.frames, m_stats.perSecond());
    return line;
}

}  // namespace eng
