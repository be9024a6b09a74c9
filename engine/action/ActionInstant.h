// Actions that take no time: place, show, hide, remove-self and the call-backs.
#pragma once
#include <functional>

#include "engine/action/Action.h"
#include "engine/base/Geometry.h"
#include "engine/base/Selectors.h"

namespace eng {

// Happens at its first step.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return m_bDone; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

protected:
    ActionInstant() = default;
    bool m_bDone = false;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    void update(float t) override;

private:
    Vec2 m_position;
};

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
};

// Removes the target from its parent (with clean-up unless told otherwise).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;

private:
    bool m_bCleanup = true;
};

// Calls a member of a target (retained until the action goes) or a function.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(Ref* target, SEL_CallFunc selector);
    static CallFunc* create(std::function<void()> function);
    ~CallFunc() override;
    void update(float t) override;

private:
    Ref* m_pSelectorTarget = nullptr;
    SEL_CallFunc m_pSelector = nullptr;
    std::function<void()> m_function;
};

// The same, passing the node the action runs on.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(Ref* target, SEL_CallFuncN selector);
    static CallFuncN* create(std::function<void(Node*)> function);
    ~CallFuncN() override;
    void update(float t) override;

private:
    Ref* m_pSelectorTarget = nullptr;
    SEL_CallFuncN m_pSelector = nullptr;
    std::function<void(Node*)> m_function;
};

}  // namespace eng
