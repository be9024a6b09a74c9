// Place, show, hide, remove-self and the call-backs.
#include "engine/action/ActionInstant.h"

#include "engine/scene/Node.h"

namespace eng {

// Builds one-shot actions and applies their effect in a single update call. The create methods
// hand back objects already autoreleased, or nullptr for an empty call-back, so a holder such as
// ActionManager or a composite has to retain them. ActionInstant::step calls update(1), while a
// Sequence or Spawn calls update directly, and none of the overrides here reads the progress
// argument. The node effects check m_pTarget first, because stop and forgetTarget clear it.
template <class T>
static T* autoreleased(T* a) {
    a->autorelease();
    return a;
}

Place* Place::create(const Vec2& position) {
    auto* a = new Place;
    a->m_position = position;
    return autoreleased(a);
}

void Place::update(float) {
    if (m_pTarget) m_pTarget->setPosition(m_position);
}

Show* Show::create() { return autoreleased(new Show); }

void Show::update(float) {
    if (m_pTarget) m_pTarget->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new Hide); }

void Hide::update(float) {
    if (m_pTarget) m_pTarget->setVisible(false);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf;
    a->m_bCleanup = cleanup;
    return autoreleased(a);
}

void RemoveSelf::update(float) {
    if (m_pTarget) m_pTarget->removeFromParentAndCleanup(m_bCleanup);
}

CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector) {
    if (!target || !selector) return nullptr;
    auto* a = new CallFunc;
    // Held until the destructor, so the object outlives the action's last call.
    target->retain();
    a->m_pSelectorTarget = target;
    a->m_pSelector = selector;
    return autoreleased(a);
}

CallFunc* CallFunc::create(std::function<void()> function) {
    // Calling an empty std::function throws std::bad_function_call, so it is refused up front.
    if (!function) return nullptr;
    auto* a = new CallFunc;
    a->m_function = std::move(function);
    return autoreleased(a);
}

CallFunc::~CallFunc() {
    if (m_pSelectorTarget) m_pSelectorTarget->release();
}

void CallFunc::update(float) {
    if (m_pSelectorTarget)
        (m_pSelectorTarget->*m_pSelector)();
    else if (m_function)
        m_function();
}

CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN selector) {
    if (!target || !selector) return nullptr;
    auto* a = new CallFuncN;
    target->retain();
    a->m_pSelectorTarget = target;
    a->m_pSelector = selector;
    return autoreleased(a);
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    if (!function) return nullptr;
    auto* a = new CallFuncN;
    a->m_function = std::move(function);
    return autoreleased(a);
}

CallFuncN::~CallFuncN() {
    if (m_pSelectorTarget) m_pSelectorTarget->release();
}

// Passes the node bound at the time of the call, not one captured at creation.
void CallFuncN::update(float) {
    if (m_pSelectorTarget)
        (m_pSelectorTarget->*m_pSelector)(m_pTarget);
    else if (m_function)
        m_function(m_pTarget);
}

}  // namespace eng
