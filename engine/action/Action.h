// The base of every action, and of the actions with a known duration.
#pragma once
#include "engine/base/Ref.h"

namespace eng {

class Node;

inline constexpr int kActionTagInvalid = -1;

class Action : public Ref {
public:
    // Binds the action to the node it changes and starts it from the node's current state.
    virtual void startWithTarget(Node* target);
    // Ends the action (it keeps its last effect); the target is forgotten.
    virtual void stop();
    virtual bool isDone() const { return true; }
    // Advances by dt seconds (called once per frame by the action manager).
    virtual void step(float dt);
    // Applies the state at progress t (0 start .. 1 end).
    virtual void update(float t);

    // Forgets the target without touching it (it is being destroyed).
    void forgetTarget() {
        m_pTarget = nullptr;
        m_pOriginalTarget = nullptr;
    }
    Node* getTarget() const { return m_pTarget; }
    // The node the action was started on (kept after stop for callers that ask).
    Node* getOriginalTarget() const { return m_pOriginalTarget; }
    int getTag() const { return m_nTag; }
    void setTag(int tag) { m_nTag = tag; }

protected:
    Action() = default;
    Node* m_pTarget = nullptr;
    Node* m_pOriginalTarget = nullptr;
    int m_nTag = kActionTagInvalid;
};

class FiniteTimeAction : public Action {
public:
    // Seconds.
    float getDuration() const { return m_fDuration; }
    void setDuration(float d) { m_fDuration = d; }

protected:
    FiniteTimeAction() = default;
    float m_fDuration = 0;
};

}  // namespace eng
