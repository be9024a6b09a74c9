// The pond strips: stacked upward with overlaps 16, 17 and 16, each drawn behind the one below.
#include "Scene/BackgroundLayer.h"

#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

BackgroundLayer* BackgroundLayer::create() {
    auto* layer = new BackgroundLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool BackgroundLayer::init() {
    if (!eng::Layer::init()) return false;
    struct Strip {
        const char* frame;
        float overlap;  // with the strip below
        int z;
    };
    static constexpr Strip kStrips[] = {
        {"background_chitang04.png", 0, 0},
        {"background_chitang03.png", 16, -2},
        {"background_chitang02.png", 17, -4},
        {"background_chitang01.png", 16, -6},
    };
    float top = 0;  // the top edge of the strip below
    for (const Strip& strip : kStrips) {
        eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(strip.frame);
        if (!sprite) continue;
        float y = top - strip.overlap;
        sprite->setAnchorPoint(eng::Vec2{0, 0});
        sprite->setPosition(0, y);
        addChild(sprite, strip.z);
        top = y + sprite->getContentSize().height;
        if (strip.z == 0 && sprite->getTexture()) sprite->getTexture()->setAliasTexParameters();
    }
    return true;
}
