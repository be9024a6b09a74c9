// The pond strips of the secondary screens, stacked upward as the pond table gives them, each drawn
// behind the one below.
#include "Scene/BackgroundLayer.h"

#include "Scene/Layout/PondLayout.h"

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
    float top = 0;  // the top edge of the strip below
    for (const Layout::Pond::Strip& strip : Layout::Pond::kStrips) {
        eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(strip.picture);
        if (!sprite) continue;
        float y = top - static_cast<float>(strip.overlap);
        sprite->setAnchorPoint(eng::Vec2{0, 0});
        sprite->setPosition(0, y);
        addChild(sprite, strip.z);
        top = y + sprite->getContentSize().height;
        if (strip.z == 0 && sprite->getTexture()) sprite->getTexture()->setAliasTexParameters();
    }
    return true;
}
