// Sequence, spawn, repeat and repeat forever.
#include "engine/action/CompositeActions.h"

#include <algorithm>

namespace eng {

// Progress values within this much of a boundary count as reaching it.
static constexpr float kProgressEpsilon = 1e-6f;

// m_fSplit is the share of the total taken by the first part: 1 s and 3 s give a duration of 4 and
// a split of 0.25. Two parts without duration give a split of 0, so update goes straight to the
// second and runs the first on the way.
Sequence* Sequence::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    if (!one || !two) return nullptr;
    auto* s = new Sequence;
    one->retain();
    two->retain();
    s->m_pActions[0] = one;
    s->m_pActions[1] = two;
    float total = one->getDuration() + two->getDuration();
    s->setDuration(total);
    s->m_fSplit = total > 0 ? one->getDuration() / total : 0;
    s->autorelease();
    return s;
}

// Skips null entries and nests to the left: a, b, c becomes ((a, b), c). A single action is paired
// with a zero delay, because a Sequence always has two parts.
Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> list;
    for (FiniteTimeAction* a : actions)
        if (a) list.push_back(a);
    if (list.empty()) return nullptr;
    if (list.size() == 1) return createWithTwoActions(list[0], DelayTime::create(0));
    Sequence* s = createWithTwoActions(list[0], list[1]);
    for (std::size_t i = 2; i < list.size(); ++i) s = createWithTwoActions(s, list[i]);
    return s;
}

Sequence::~Sequence() {
    for (FiniteTimeAction* a : m_pActions)
        if (a) a->release();
}

// Starts neither part. update starts each one when its turn comes, so the second begins from the
// state the first left on the node.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_nLast = -1;
    m_bLastCompleted = false;
}

void Sequence::stop() {
    // Only a part still running needs stopping; update has already stopped the ones that reached
    // their end.
    if (m_nLast >= 0 && !m_bLastCompleted) m_pActions[m_nLast]->stop();
    m_nLast = -1;
    ActionInterval::stop();
}

// Turns overall progress into progress of one part. With a split of 0.25, t = 0.1 gives the first
// part 0.4, and t = 0.5 gives the second 0.25 / 0.75, about 0.33. m_nLast is the part last
// updated, or -1 before any.
void Sequence::update(float t) {
    int found;
    float local;
    if (t + kProgressEpsilon < m_fSplit) {
        found = 0;
        local = t / m_fSplit;
    } else {
        found = 1;
        // A split of 1 leaves no time for the second part, so the division by zero is avoided and
        // it goes directly to its end.
        local = m_fSplit >= 1 ? 1 : std::clamp((t - m_fSplit) / (1 - m_fSplit), 0.f, 1.f);
        if (t >= 1) local = 1;
        if (m_nLast == -1) {
            // The first part went by within one step: it still runs, at its end state.
            m_pActions[0]->startWithTarget(m_pTarget);
            m_pActions[0]->update(1);
            m_pActions[0]->stop();
        } else if (m_nLast == 0) {
            // The previous frame usually left the first part short of its end, so it is brought to
            // exactly 1 before the second starts.
            m_pActions[0]->update(1);
            m_pActions[0]->stop();
        }
        if (!m_pTarget) return;  // the first part removed the node
    }
    // An instant part must not happen twice.
    if (found == m_nLast && m_bLastCompleted) return;
    if (found != m_nLast) m_pActions[found]->startWithTarget(m_pTarget);
    m_nLast = found;
    m_bLastCompleted = false;
    m_pActions[found]->update(local);
    if (local >= 1 && found == 1) {
        m_bLastCompleted = true;
        m_pActions[1]->stop();
    }
}

// Actions of 1 s and 3 s become a Sequence of 1 s plus a 2 s delay beside the 3 s one. Both then
// last 3 s, so update can pass the same t to each.
Spawn* Spawn::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    if (!one || !two) return nullptr;
    float d1 = one->getDuration(), d2 = two->getDuration();
    // The shorter one waits out the difference, so both end together.
    if (d1 > d2) two = Sequence::createWithTwoActions(two, DelayTime::create(d1 - d2));
    else if (d2 > d1) one = Sequence::createWithTwoActions(one, DelayTime::create(d2 - d1));
    auto* s = new Spawn;
    one->retain();
    two->retain();
    s->m_pOne = one;
    s->m_pTwo = two;
    s->setDuration(std::max(d1, d2));
    s->autorelease();
    return s;
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> list;
    for (FiniteTimeAction* a : actions)
        if (a) list.push_back(a);
    if (list.empty()) return nullptr;
    if (list.size() == 1) return createWithTwoActions(list[0], DelayTime::create(0));
    Spawn* s = createWithTwoActions(list[0], list[1]);
    for (std::size_t i = 2; i < list.size(); ++i) s = createWithTwoActions(s, list[i]);
    return s;
}

Spawn::~Spawn() {
    m_pOne->release();
    m_pTwo->release();
}

// Both start before either is updated, so the second does not see changes made by the first one's
// updates.
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_pOne->startWithTarget(target);
    m_pTwo->startWithTarget(target);
}

void Spawn::stop() {
    m_pOne->stop();
    m_pTwo->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    m_pOne->update(t);
    // m_pTarget is null if the first action's update led to this Spawn being stopped, for example
    // by removing the node.
    if (m_pTarget) m_pTwo->update(t);
}

// Zero times counts as one. The duration is taken from the action now: 0.5 s four times gives 2 s.
Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) return nullptr;
    auto* r = new Repeat;
    action->retain();
    r->m_pInner = action;
    r->m_uTimes = times == 0 ? 1 : times;
    r->setDuration(action->getDuration() * static_cast<float>(r->m_uTimes));
    r->autorelease();
    return r;
}

Repeat::~Repeat() { m_pInner->release(); }

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_uDone = 0;
    m_pInner->startWithTarget(target);
}

void Repeat::stop() {
    // After the last run update has already stopped the inner action, so only an unfinished run is
    // stopped here.
    if (m_uDone < m_uTimes) m_pInner->stop();
    ActionInterval::stop();
}

bool Repeat::isDone() const { return ActionInterval::isDone(); }

void Repeat::update(float t) {
    // Position in runs: 2.25 is a quarter into the third run.
    float runs = t * static_cast<float>(m_uTimes);
    if (t >= 1) runs = static_cast<float>(m_uTimes);
    // Closes every run passed since the last call, even several in one frame. With 4 times, going
    // from position 0.9 to 2.25 ends two runs, starts the third and leaves 0.25 for the update
    // below. The tolerance grows with m_uTimes because t was multiplied by it.
    while (m_uDone < m_uTimes && runs + kProgressEpsilon * m_uTimes >= static_cast<float>(m_uDone + 1)) {
        m_pInner->update(1);
        m_pInner->stop();
        ++m_uDone;
        if (!m_pTarget) return;  // the inner action removed the node
        if (m_uDone < m_uTimes) m_pInner->startWithTarget(m_pTarget);
    }
    if (m_uDone < m_uTimes) m_pInner->update(std::clamp(runs - static_cast<float>(m_uDone), 0.f, 1.f));
}

// Takes an ActionInterval because step needs the elapsed time of the inner action.
RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    auto* r = new RepeatForever;
    action->retain();
    r->m_pInner = action;
    r->autorelease();
    return r;
}

RepeatForever::~RepeatForever() { m_pInner->release(); }

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_pInner->startWithTarget(target);
}

void RepeatForever::stop() {
    m_pInner->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    m_pInner->step(dt);
    // A frame longer than a run may finish several runs; a run without duration runs once a frame.
    for (int guard = 0; guard < 1000 && m_pTarget && m_pInner->isDone(); ++guard) {
        // Read before the restart, which sets the elapsed time back to 0. A 1 s run at 0.9 s
        // stepped by 0.3 s leaves 0.2 s for the next run. isDone allows a small tolerance, so the
        // difference can be slightly negative and is held at 0.
        double over = std::max(0.0, m_pInner->getElapsed() - m_pInner->getDuration());
        m_pInner->stop();  // each run ends properly (restores, releases) before the next
        m_pInner->startWithTarget(m_pTarget);
        if (m_pInner->getDuration() <= 0) break;
        m_pInner->step(static_cast<float>(over));
    }
}

}  // namespace eng
