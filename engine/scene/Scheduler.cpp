// Per-frame updates and interval timers.
#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <limits>

namespace eng {

// Accumulated times within this much of the interval count as reaching it, so a timer of
// n frames' worth of time fires on the n-th frame despite rounding in the frame times.
static constexpr double kTimeEpsilon = 1e-6;

// One record serves both lists: per-frame updates use callback and priority, timers use either a
// selector or a key with a callback, plus the timing fields. The target is a plain pointer that is
// retained only while its handler runs, so its entries must be unscheduled before it goes away.
// Unscheduling only sets removed; compact() later destroys the record, which keeps it valid for a
// handler that is still running.
struct Scheduler::Entry {
    Ref* target = nullptr;
    SEL_SCHEDULE selector = nullptr;
    std::string key;
    Callback callback;
    int priority = 0;
    double interval = 0;
    double delay = 0;
    double elapsed = 0;
    unsigned repeat = kRepeatForever;
    unsigned fired = 0;
    bool useDelay = false;
    bool removed = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// A null selector means a lookup by key, and the two kinds of timer never match each other.
// Removed entries are skipped, so a timer dropped during a frame can be scheduled again at once as
// a fresh entry.
Scheduler::Entry* Scheduler::findTimer(const Ref* target, SEL_SCHEDULE selector, const std::string& key) const {
    for (const auto& e : m_timers) {
        if (e->removed || e->target != target) continue;
        if (selector ? e->selector == selector : (!e->selector && e->key == key)) return e.get();
    }
    return nullptr;
}

bool Scheduler::hasEntries(const Ref* target) const {
    for (const auto* list : {&m_updates, &m_timers})
        for (const auto& e : *list)
            if (!e->removed && e->target == target) return true;
    return false;
}

// Must run before the new entry is stored, or hasEntries() would find that entry and the paused
// argument would be ignored.
void Scheduler::adoptPaused(Ref* target, bool paused) {
    // A target already known keeps its state: pausing holds until it is resumed.
    if (m_paused.count(target) || hasEntries(target)) return;
    setPaused(target, paused);
}

void Scheduler::setPaused(Ref* target, bool paused) {
    if (paused)
        m_paused.insert(target);
    else
        m_paused.erase(target);
}

void Scheduler::addTimer(std::unique_ptr<Entry> entry, bool paused) {
    adoptPaused(entry->target, paused);
    if (Entry* existing = findTimer(entry->target, entry->selector, entry->key)) {
        // The new record is dropped here together with its callback, repeat count and delay.
        // Elapsed time is kept: a timer 1.5 s into a 2 s interval that is changed to 1 s fires on
        // the next frame. A delay still pending must run out before the new interval counts.
        existing->interval = entry->interval;
        return;
    }
    // With a zero or negative delay the first firing waits for the ordinary interval.
    entry->useDelay = entry->delay > 0;
    m_timers.push_back(std::move(entry));
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat, float delay,
                         bool paused) {
    if (!selector || !target) return;
    auto e = std::make_unique<Entry>();
    e->target = target;
    e->selector = selector;
    // A negative interval becomes 0, which fires every frame.
    e->interval = std::max(0.f, interval);
    e->repeat = repeat;
    e->delay = delay;
    addTimer(std::move(e), paused);
}

void Scheduler::schedule(Callback callback, Ref* target, const std::string& key, float interval, unsigned repeat,
                         float delay, bool paused) {
    if (!callback || !target) return;
    auto e = std::make_unique<Entry>();
    // The selector stays null, which is what marks the entry as found by key.
    e->target = target;
    e->key = key;
    e->callback = std::move(callback);
    e->interval = std::max(0.f, interval);
    e->repeat = repeat;
    e->delay = delay;
    addTimer(std::move(e), paused);
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
    // Without this check a null selector would turn into a lookup for an empty key in findTimer().
    if (!selector) return;
    if (Entry* e = findTimer(target, selector, {})) {
        e->removed = true;
        m_bDirty = true;
        // Does nothing during a frame; update() calls it again once the walk is over.
        compact();
    }
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    if (Entry* e = findTimer(target, nullptr, key)) {
        e->removed = true;
        m_bDirty = true;
        compact();
    }
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const {
    return selector && findTimer(target, selector, {});
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    return findTimer(target, nullptr, key) != nullptr;
}

void Scheduler::scheduleUpdate(Callback callback, Ref* target, int priority, bool paused) {
    if (!callback || !target) return;
    adoptPaused(target, paused);
    for (const auto& e : m_updates)
        if (!e->removed && e->target == target) {
            // A target with a live update gets the new callback but keeps its old priority and
            // place.
            e->callback = std::move(callback);
            return;
        }
    auto e = std::make_unique<Entry>();
    e->target = target;
    e->callback = std::move(callback);
    e->priority = priority;
    // upper_bound goes past equal priorities, so order of addition holds: among 0, 0, 5 a new 0
    // lands at index 2. The position is used only outside a frame, because entries appended during
    // one may have left the list unsorted.
    auto pos = std::upper_bound(m_updates.begin(), m_updates.end(), priority,
                                [](int p, const std::unique_ptr<Entry>& x) { return p < x->priority; });
    if (m_bUpdating) {
        // Inserting would shift the entries being walked; append and sort after the frame.
        m_updates.push_back(std::move(e));
        m_bDirty = true;
    } else {
        m_updates.insert(pos, std::move(e));
    }
}

void Scheduler::unscheduleUpdate(Ref* target) {
    for (const auto& e : m_updates)
        if (e->target == target && !e->removed) {
            e->removed = true;
            m_bDirty = true;
        }
    // Erasing has to wait until the loop above is done, since compact() changes the list it walks.
    compact();
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    for (const auto& e : m_updates)
        if (e->target == target) e->removed = true;
    for (const auto& e : m_timers)
        if (e->target == target) e->removed = true;
    // Forgetting the pause makes the target unknown again, so its next scheduling call decides its
    // state through the paused argument.
    m_paused.erase(target);
    m_bDirty = true;
    compact();
}

void Scheduler::unscheduleAll() {
    for (const auto& e : m_updates) e->removed = true;
    for (const auto& e : m_timers) e->removed = true;
    m_paused.clear();
    m_bDirty = true;
    compact();
}

// The target needs no entries yet; a pause set early also holds for whatever is scheduled on it
// later.
void Scheduler::pauseTarget(Ref* target) { m_paused.insert(target); }
void Scheduler::resumeTarget(Ref* target) { m_paused.erase(target); }
bool Scheduler::isTargetPaused(const Ref* target) const { return m_paused.count(target) != 0; }

// Runs a timer's handler. The entry must outlive the call, which holds because compact() erases
// nothing while m_bUpdating is set.
void Scheduler::fire(Entry& e, float elapsed) {
    // The handler may release the last reference to its own target.
    Ref* target = e.target;
    target->retain();
    if (e.selector)
        (target->*e.selector)(elapsed);
    else
        e.callback(elapsed);
    target->release();
}

void Scheduler::update(float dt) {
    // Scaled once here, so updates and timers both receive and accumulate scaled time.
    dt *= m_fTimeScale;
    m_bUpdating = true;
    const bool anyPaused = !m_paused.empty();

    // Entries are heap objects, so appends during the walk leave them in place; the walk
    // stops at the count taken before it.
    std::size_t count = m_updates.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = *m_updates[i];
        if (e.removed || (anyPaused && m_paused.count(e.target))) continue;
        Callback cb = e.callback;  // the handler may replace its own entry's callback
        Ref* target = e.target;
        target->retain();
        cb(dt);
        target->release();
    }

    count = m_timers.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = *m_timers[i];
        if (e.removed || (!m_paused.empty() && m_paused.count(e.target))) continue;
        e.elapsed += dt;
        // With a delay of 0.5 and an interval of 2, the first firing comes at 0.5 s and the next 2
        // s after it. A due time of 0 passes the test below on every frame.
        double due = e.useDelay ? e.delay : e.interval;
        if (e.elapsed + kTimeEpsilon < due) continue;
        float elapsed = static_cast<float>(e.elapsed);
        // The overshoot is handed to the handler, not carried over, and a timer fires at most once
        // per frame: an interval of 0.1 with a frame of 0.35 gives one call with 0.35, then
        // counting restarts from 0.
        e.elapsed = 0;
        e.useDelay = false;
        // The count is compared before it is raised: with repeat 2, fired is 0, 1, then 2, and the
        // third call is the last.
        bool last = e.repeat != kRepeatForever && e.fired >= e.repeat;
        ++e.fired;
        if (last) {
            // Marked before the handler runs, so a handler that schedules itself again on its last
            // call gets a new timer instead of only changing the interval of a finished one.
            e.removed = true;
            m_bDirty = true;
        }
        fire(e, elapsed);
    }

    // The flag must be cleared first, as compact() returns early while it is set.
    m_bUpdating = false;
    compact();
}

// The ignored target is left out only for its per-frame update; its timers still count.
double Scheduler::secondsUntilNextWork(const Ref* ignoredUpdate) const {
    auto paused = [this](const Entry& e) { return !m_paused.empty() && m_paused.count(e.target) != 0; };
    for (const auto& e : m_updates)
        if (!e->removed && e->target != ignoredUpdate && !paused(*e)) return 0;
    double least = std::numeric_limits<double>::infinity();
    // Returning here also keeps the division below away from zero and negative scales.
    if (m_fTimeScale <= 0) return least;
    for (const auto& e : m_timers) {
        if (e->removed || paused(*e)) continue;
        const double due = e->useDelay ? e->delay : e->interval;
        // The due time can already be passed when an interval was shortened, hence the floor at 0.
        // An interval of 2 with 0.5 elapsed leaves 1.5 scaled seconds, which is 3 real seconds at
        // a scale of 0.5.
        least = std::min(least, std::max(0.0, due - e->elapsed));
    }
    return least / m_fTimeScale;
}

// The one place where entries are destroyed. The stable sort moves updates appended during a frame
// to their priority while equal ones keep their order: 0, 5 and an appended 0 become 0, 0, 5.
void Scheduler::compact() {
    if (m_bUpdating || !m_bDirty) return;
    m_bDirty = false;
    auto dead = [](const std::unique_ptr<Entry>& e) { return e->removed; };
    m_updates.erase(std::remove_if(m_updates.begin(), m_updates.end(), dead), m_updates.end());
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), dead), m_timers.end());
    std::stable_sort(m_updates.begin(), m_updates.end(),
                     [](const std::unique_ptr<Entry>& a, const std::unique_ptr<Entry>& b) {
                         return a->priority < b->priority;
                     });
}

}  // namespace eng
