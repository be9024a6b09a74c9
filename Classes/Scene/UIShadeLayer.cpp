// The dimming overlay: registration on entering the scene, the fade and the target rectangle rule.
#include "Scene/UIShadeLayer.h"

#include "engine/action/Actions.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Menu.h"

UIShadeLayer* UIShadeLayer::create(bool swallow) {
    auto* layer = new UIShadeLayer(swallow);
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool UIShadeLayer::init() {
    if (!eng::Layer::init()) return false;
    m_animate = false;
    m_targetRect = eng::Rect();
    setTouchEnabled(true);  // the layer registers on entering the scene and unregisters on leaving
    return true;
}

void UIShadeLayer::onEnter() {
    eng::Layer::onEnter();
    if (m_shade) return;  // re-entering after a pushed scene keeps the shade it has
    m_shade = eng::LayerColor::create(eng::Color4B{0, 0, 0, 0});
    if (!m_shade) return;
    addChild(m_shade);
    if (m_animate) {
        m_shade->runAction(eng::FadeTo::create(0.2f, kShadeOpacity));
    } else {
        m_shade->setOpacity(kShadeOpacity);
    }
}

void UIShadeLayer::registerWithTouchDispatcher() {
    eng::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, eng::kMenuHandlerPriority, m_swallow);
}

bool UIShadeLayer::ccTouchBegan(eng::Touch* touch) { return !m_targetRect.containsPoint(touch->getLocation()); }

bool UIShadeLayer::StopsFingerAt(const eng::Node* root, const eng::Vec2& point) {
    if (root == nullptr || !root->isVisible()) return false;
    if (const auto* shade = dynamic_cast<const UIShadeLayer*>(root);
        shade && shade->m_swallow && shade->isRunning() && !shade->m_targetRect.containsPoint(point))
        return true;
    for (const eng::Node* child : root->getChildren())
        if (StopsFingerAt(child, point)) return true;
    return false;
}
