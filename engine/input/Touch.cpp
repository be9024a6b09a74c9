// A touch's locations over its life.
#include "engine/input/Touch.h"

namespace eng {

// Moves the current locations into the previous ones; on the first call start, previous and
// current points are equal, so getDelta() is zero.
void Touch::setTouchInfo(int id, const Vec2& viewPixels, const Vec2& points) {
    m_nId = id;
    if (!m_bStarted) {
        m_bStarted = true;
        m_startPoint = m_prevPoint = points;
        m_prevView = viewPixels;
    } else {
        m_prevPoint = m_point;
        m_prevView = m_view;
    }
    m_point = points;
    m_view = viewPixels;
}

}  // namespace eng
