// The virtual screen: the 320-point-wide design resolution stretched over the whole window.
#pragma once

#include "engine/base/Geometry.h"

class SmartRes {
public:
    // The process-wide instance, created on first use and never destroyed.
    static SmartRes* sharedRes();

    // Sets the design resolution from the window's pixel size: in a portrait window the larger of
    // the two values is the height, in a landscape one the width; exact fit (no borders, aspect not kept).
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
