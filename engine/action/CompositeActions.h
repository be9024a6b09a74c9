// Actions made of actions: sequence, spawn, repeat, repeat forever.
#pragma once
#include <cstddef>
#include <type_traits>
#include <vector>

#include "engine/action/ActionInterval.h"

namespace eng {

namespace detail {
// Collects the arguments of a nullptr-terminated list, stopping at the first null.
template <class T>
void gatherUntilNull(std::vector<T*>&, bool&) {}
template <class T, class First, class... Rest>
void gatherUntilNull(std::vector<T*>& out, bool& stopped, First first, Rest... rest) {
    if constexpr (std::is_same_v<First, std::nullptr_t>) {
        stopped = true;
    } else {
        if (!stopped && first) out.push_back(first);
        else stopped = true;
    }
    gatherUntilNull(out, stopped, rest...);
}
}  // namespace detail

// One after the other; time is split exactly: the second starts the moment the first ends.
class Sequence : public ActionInterval {
public:
    // create(a, b, ..., nullptr); returned in the deferred-release state, nullptr when empty.
    template <class... Rest>
    static Sequence* create(FiniteTimeAction* first, Rest... rest) {
        std::vector<FiniteTimeAction*> list;
        bool stopped = false;
        detail::gatherUntilNull(list, stopped, first, rest...);
        return create(list);
    }
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    FiniteTimeAction* m_pActions[2] = {nullptr, nullptr};
    float m_fSplit = 0;
    int m_nLast = -1;
    bool m_bLastCompleted = false;
};

// Together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    template <class... Rest>
    static Spawn* create(FiniteTimeAction* first, Rest... rest) {
        std::vector<FiniteTimeAction*> list;
        bool stopped = false;
        detail::gatherUntilNull(list, stopped, first, rest...);
        return create(list);
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    FiniteTimeAction* m_pOne = nullptr;
    FiniteTimeAction* m_pTwo = nullptr;
};

// The action n times in a row (n × its duration).
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    bool isDone() const override;

private:
    FiniteTimeAction* m_pInner = nullptr;
    unsigned m_uTimes = 1;
    unsigned m_uDone = 0;  // runs finished
};

// The action again and again; time left over at the end of a run goes to the next run.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return m_pInner; }

private:
    ActionInterval* m_pInner = nullptr;
};

}  // namespace eng
