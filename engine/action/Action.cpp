// The action bases: binding to a target, stepping by time, instant actions.
#include "engine/action/Action.h"

#include <algorithm>

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"

namespace eng {

// Stepped times within this much of the duration count as reaching it (frame times are
// rounded floats).
static constexpr double kTimeEpsilon = 1e-6;

void Action::startWithTarget(Node* target) {
    m_pTarget = target;
    m_pOriginalTarget = target;
}

void Action::stop() { m_pTarget = nullptr; }
void Action::step(float) {}
void Action::update(float) {}

bool ActionInterval::initWithDuration(float d) {
    m_fDuration = std::max(0.f, d);
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_dElapsed = 0;
}

bool ActionInterval::isDone() const { return m_dElapsed + kTimeEpsilon >= m_fDuration; }

void ActionInterval::step(float dt) {
    m_dElapsed += dt;
    float t = isDone() ? 1.f : static_cast<float>(m_dElapsed / m_fDuration);
    update(std::clamp(t, 0.f, 1.f));
}

DelayTime* DelayTime::create(float d) {
    auto* a = new DelayTime;
    a->initWithDuration(d);
    a->autorelease();
    return a;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_bDone = false;
}

void ActionInstant::step(float) {
    m_bDone = true;
    update(1);
}

}  // namespace eng
