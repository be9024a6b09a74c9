// A dimming overlay that claims every touch outside one target rectangle.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace eng {
class LayerColor;
}

// Registers at menu priority while it is in the running scene; registered last, it sees each touch before
// the menus already on screen. Touches inside the target rectangle pass on to the controls below.
class UIShadeLayer : public eng::Layer {
public:
    // swallow: whether claimed touches are hidden from the handlers after the shade. Deferred-release.
    static UIShadeLayer* create(bool swallow);

    // Fades the shade in over 0.2 s; takes effect only before the shade enters the scene.
    void setIsAnimate(bool animate) { m_animate = animate; }
    // The rectangle that lets touches through, in screen points with the origin bottom-left
    // (the touch's location); its edges count as inside.
    void SetTargetRect(const eng::Rect& rect) { m_targetRect = rect; }
    const eng::Rect& GetTargetRect() const { return m_targetRect; }

    // Whether a finger at the point (screen points) would be stopped by a swallowing shade
    // running in the tree under root: what a shortcut key, pressing a control, must obey too.
    static bool StopsFingerAt(const eng::Node* root, const eng::Vec2& point);

    void onEnter() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(eng::Touch* touch) override;

    static constexpr unsigned char kShadeOpacity = 148;

protected:
    explicit UIShadeLayer(bool swallow) : m_swallow(swallow) {}
    bool init() override;

private:
    bool m_swallow;
    bool m_animate = false;
    eng::Rect m_targetRect;
    eng::LayerColor* m_shade = nullptr;  // owned by the scene graph as a child
};
