// The sprite field drawn through the engine with its defaults: one texture, one sprite node per copy.
#include "engine/examples/SpriteField.h"

#include <chrono>
#include <new>

#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"

namespace eng::demo {

namespace {

// Fills a layer with sprites that share one texture and moves them on each frame.
// createSpriteField makes the layer, and init creates the sprites, places them for frame 0 and
// starts the updates. Each update then advances m_frame, lets place work out the positions afresh
// from index and frame number, and notes the time in the caller's FrameStats. The steady clock is
// used because it does not jump when the system time is set.
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class SpriteField : public eng::Layer {
public:
    SpriteField(int count, FrameStats* stats) : m_count(count), m_stats(stats) {}

    bool init() override {
        if (!eng::Layer::init()) return false;
        const std::vector<uint8_t> px = spritePixels();
        eng::Texture2D* texture = eng::Texture2D::createWithData(px.data(), kSpriteSize, kSpriteSize);
        if (!texture) return false;
        m_size = eng::Director::getInstance()->getWinSize();
        m_sprites.reserve(size_t(m_count));
        for (int i = 0; i < m_count; ++i) {
            eng::Sprite* s = eng::Sprite::createWithTexture(texture);
            if (!s) return false;
            addChild(s);
            m_sprites.push_back(s);
        }
        // Needs m_size and the sprites, and puts them in place before the first update.
        place();
        scheduleUpdate();
        setKeypadEnabled(true);
        return true;
    }

    void keyBackClicked() override { eng::Director::getInstance()->end(); }

    void update(float) override {
        ++m_frame;
        place();
        // The statistics are optional; without them the field still moves.
        if (!m_stats) return;
        const double now = steadySeconds();
        // Only the first update sets the start, so 61 counted frames span 60 intervals.
        if (m_stats->frames++ == 0) m_stats->firstSeconds = now;
        m_stats->lastSeconds = now;
    }

private:
    // The engine's y runs up: the field's rows are counted from the top.
    void place() {
        for (int i = 0; i < m_count; ++i) {
            float x = 0, y = 0;
            spritePosition(i, m_frame, m_size.width, m_size.height, x, y);
            // In a field 480 high, a row at 100 from the top lands at y = 380.
            m_sprites[size_t(i)]->setPosition(x, m_size.height - y);
        }
    }

    int m_count;
    FrameStats* m_stats;
    long m_frame = 0;
    eng::Size m_size;
    std::vector<eng::Sprite*> m_sprites;  // children, kept by the layer
};

}  // namespace

eng::Layer* createSpriteField(int count, FrameStats* stats) {
    // A failed allocation gives null instead of throwing, and deleting null below does nothing. A
    // negative count becomes 0, as reserve would otherwise be asked for a huge size.
    auto* field = new (std::nothrow) SpriteField(count < 0 ? 0 : count, stats);
    if (field && field->init()) {
        field->autorelease();
        return field;
    }
    delete field;
    return nullptr;
}

}  // namespace eng::demo
