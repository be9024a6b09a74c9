// The virtual screen: the 320 × 480 point portrait design shown whole in any window, centred between bars.
#pragma once

#include "engine/base/Geometry.h"

class SmartRes {
public:
    // The process-wide instance, created on first use and never destroyed.
    static SmartRes* sharedRes();

    // Sets the design resolution to the size given, in portrait (the larger value is the height)
    // whatever the window's shape; it shows at the largest size that fits the window, one scale
    // for both axes (the scale kept here), centred, with bars on the other sides.
    void setVirtualScreenWidth(float width, float height);

    const eng::Size& getVirtualSize() const { return m_size; }
    float getScale() const { return m_scale; }
    const eng::Vec2& getCenter() const { return m_center; }
    float getLeft() const { return m_left; }
    float getBottom() const { return m_bottom; }
    float getRight() const { return m_right; }
    float getTop() const { return m_top; }

private:
    SmartRes() = default;

    eng::Size m_size{0, 0};
    float m_scale = 1.0f;
    eng::Vec2 m_center{0, 0};
    float m_left = 0, m_bottom = 0, m_right = 0, m_top = 0;
};
