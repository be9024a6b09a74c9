// Actions that run over a duration, and the plain delay.
#pragma once
#include "engine/action/Action.h"

namespace eng {

// Steps by the frame time and applies update(elapsed / duration); the last step applies
// exactly update(1), when the time stepped reaches the duration.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    double getElapsed() const { return m_dElapsed; }

protected:
    ActionInterval() = default;
    bool initWithDuration(float d);

    double m_dElapsed = 0;
};

class DelayTime : public ActionInterval {
public:
    // Seconds; returned in the deferred-release state.
    static DelayTime* create(float d);
    void update(float) override {}
};

}  // namespace eng
