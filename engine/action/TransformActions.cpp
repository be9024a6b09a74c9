// Move, scale, rotate and jump.
#include "engine/action/TransformActions.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

// Each action stores its settings in create, reads the target's current state in startWithTarget,
// and in update writes start plus change times t. The To variants turn their absolute goal into a
// change only at the start, so they work from wherever the target is by then. Since update works
// from the stored start and not from the last frame's value, frame errors do not add up, and
// anything else that sets the same property meanwhile is overwritten.
template <class T>
static T* made(T* a, float d) {
    a->setDuration(d < 0 ? 0 : d);
    a->autorelease();
    return a;
}

MoveBy* MoveBy::create(float d, const Vec2& delta) {
    auto* a = new MoveBy;
    a->m_delta = delta;
    return made(a, d);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void MoveBy::update(float t) {
    if (m_pTarget) m_pTarget->setPosition(m_start + m_delta * t);
}

MoveTo* MoveTo::create(float d, const Vec2& position) {
    auto* a = new MoveTo;
    a->m_end = position;
    return made(a, d);
}

void MoveTo::startWithTarget(Node* target) {
    // The base call has to come first: it fills m_start, from which the change is worked out.
    // MoveBy::update then does the moving.
    MoveBy::startWithTarget(target);
    m_delta = m_end - m_start;
}

ScaleTo* ScaleTo::create(float d, float sx, float sy) {
    auto* a = new ScaleTo;
    a->m_fEndX = sx;
    a->m_fEndY = sy;
    return made(a, d);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_fStartX = target->getScaleX();
    m_fStartY = target->getScaleY();
    m_fDeltaX = m_fEndX - m_fStartX;
    m_fDeltaY = m_fEndY - m_fStartY;
}

void ScaleTo::update(float t) {
    if (!m_pTarget) return;
    if (t >= 1) {
        // The end is set directly, since start plus change can miss it by a float rounding.
        m_pTarget->setScale(m_fEndX, m_fEndY);
        return;
    }
    m_pTarget->setScale(m_fStartX + m_fDeltaX * t, m_fStartY + m_fDeltaY * t);
}

ScaleBy* ScaleBy::create(float d, float sx, float sy) {
    auto* a = new ScaleBy;
    a->m_fFactorX = sx;
    a->m_fFactorY = sy;
    return made(a, d);
}

void ScaleBy::startWithTarget(Node* target) {
    // Goes past ScaleTo::startWithTarget, which would use an m_fEndX not yet worked out. A target
    // at scale 2 with factor 1.5 gets end 3 and change 1, and ScaleTo::update does the rest.
    ActionInterval::startWithTarget(target);
    m_fStartX = target->getScaleX();
    m_fStartY = target->getScaleY();
    m_fEndX = m_fStartX * m_fFactorX;
    m_fEndY = m_fStartY * m_fFactorY;
    m_fDeltaX = m_fEndX - m_fStartX;
    m_fDeltaY = m_fEndY - m_fStartY;
}

RotateTo* RotateTo::create(float d, float degrees) {
    auto* a = new RotateTo;
    a->m_fEnd = degrees;
    return made(a, d);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_fStart = std::fmod(target->getRotation(), 360.f);
    // From 350 to 10 the change is -340, below -180, so it becomes +20 and the turn ends at 370,
    // the same direction as 10. A change of exactly 180 either way is left alone.
    m_fDelta = std::fmod(m_fEnd - m_fStart, 360.f);
    if (m_fDelta > 180) m_fDelta -= 360;
    if (m_fDelta < -180) m_fDelta += 360;
}

void RotateTo::update(float t) {
    if (m_pTarget) m_pTarget->setRotation(m_fStart + m_fDelta * t);
}

RotateBy* RotateBy::create(float d, float degrees) {
    auto* a = new RotateBy;
    a->m_fAngle = degrees;
    return made(a, d);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_fStart = target->getRotation();
}

void RotateBy::update(float t) {
    if (m_pTarget) m_pTarget->setRotation(m_fStart + m_fAngle * t);
}

JumpBy* JumpBy::create(float d, const Vec2& delta, float height, unsigned jumps) {
    auto* a = new JumpBy;
    a->m_delta = delta;
    a->m_fHeight = height;
    // At least one jump, since with a count of zero the lift would stay at zero.
    a->m_uJumps = jumps == 0 ? 1 : jumps;
    return made(a, d);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void JumpBy::update(float t) {
    if (!m_pTarget) return;
    if (t >= 1) {
        m_pTarget->setPosition(m_start + m_delta);
        return;
    }
    // The fraction of the current jump. With 2 jumps and height 40, t = 0.25 gives 0.5 and a lift
    // of 40 * 4 * 0.5 * 0.5 = 40, the peak; at t = 0.5 it is back at 0, between the jumps.
    float frac = std::fmod(t * static_cast<float>(m_uJumps), 1.f);
    float lift = m_fHeight * 4 * frac * (1 - frac);
    m_pTarget->setPosition(m_start + Vec2{m_delta.x * t, m_delta.y * t + lift});
}

JumpTo* JumpTo::create(float d, const Vec2& position, float height, unsigned jumps) {
    auto* a = new JumpTo;
    a->m_end = position;
    a->m_fHeight = height;
    a->m_uJumps = jumps == 0 ? 1 : jumps;
    return made(a, d);
}

void JumpTo::startWithTarget(Node* target) {
    // Fills m_start, which the next line needs.
    JumpBy::startWithTarget(target);
    m_delta = m_end - m_start;
}

}  // namespace eng
