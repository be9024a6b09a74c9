// One finger (or the left mouse button): its id and its locations in points and window pixels.
#pragma once
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace eng {

class Touch : public Ref {
public:
    Touch() = default;

    int getId() const { return m_nId; }
    // Points of the design resolution, origin bottom-left.
    Vec2 getLocation() const { return m_point; }
    Vec2 getPreviousLocation() const { return m_prevPoint; }
    Vec2 getStartLocation() const { return m_startPoint; }
    Vec2 getDelta() const { return m_point - m_prevPoint; }
    // Window pixels, origin top-left.
    Vec2 getLocationInView() const { return m_view; }
    Vec2 getPreviousLocationInView() const { return m_prevView; }

    // Set by whoever feeds touches (the director): the first call starts the touch.
    void setTouchInfo(int id, const Vec2& viewPixels, const Vec2& points);

private:
    int m_nId = 0;
    bool m_bStarted = false;
    Vec2 m_point, m_prevPoint, m_startPoint;
    Vec2 m_view, m_prevView;
};

}  // namespace eng
