// Per-frame updates and interval timers, keyed by target and selector or name; paused per target.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Selectors.h"

namespace eng {

// Repeat count meaning "until unscheduled".
inline constexpr unsigned kRepeatForever = 0xfffffffeu;

class Scheduler : public Ref {
public:
    using Callback = std::function<void(float)>;

    Scheduler();
    ~Scheduler() override;

    // A timer calls its handler once the time accumulated since its last firing (or since
    // it was scheduled) reaches `interval` seconds — 0 means every frame — passing that
    // accumulated time. `delay` replaces the interval before the first firing. It fires
    // `repeat + 1` times in all, then unschedules itself (kRepeatForever: never). Scheduling
    // the same target and selector (or key) again only changes its interval.
    // `paused` is the state of a target the scheduler does not know yet (see pauseTarget);
    // a known target keeps its own.
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned repeat, float delay, bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
        schedule(selector, target, interval, kRepeatForever, 0, paused);
    }
    void schedule(Callback callback, Ref* target, const std::string& key, float interval, unsigned repeat,
                  float delay, bool paused);
    void unschedule(SEL_SCHEDULE selector, Ref* target);
    void unschedule(const std::string& key, Ref* target);
    bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;
    bool isScheduled(const std::string& key, const Ref* target) const;

    // Calls the callback every frame with the frame's time. Lower priority values run
    // first; every update runs before the timers of the same frame. One per target.
    void scheduleUpdate(Callback callback, Ref* target, int priority, bool paused);
    void unscheduleUpdate(Ref* target);

    // Removes every timer and the update of the target (the paused state goes too).
    void unscheduleAllForTarget(Ref* target);
    // Removes everything.
    void unscheduleAll();

    // A paused target's timers and update neither fire nor accumulate time; resuming
    // continues exactly where they stopped.
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;

    // Scales the time of every later frame (1 = real time).
    void setTimeScale(float scale) { m_fTimeScale = scale; }
    float getTimeScale() const { return m_fTimeScale; }

    // Runs one frame: updates, then timers. Handlers may schedule and unschedule anything,
    // themselves included; what is added during a frame first runs in the next one.
    void update(float dt);

    // Real seconds until update() next has work: 0 while an unpaused target other than
    // `ignoredUpdate` has a per-frame update, else the least time until an unpaused timer is
    // due (never below 0), else +infinity. Timers wait longer under a time scale below 1 and
    // never come due under 0.
    double secondsUntilNextWork(const Ref* ignoredUpdate = nullptr) const;

private:
    struct Entry;
    Entry* findTimer(const Ref* target, SEL_SCHEDULE selector, const std::string& key) const;
    void addTimer(std::unique_ptr<Entry> entry, bool paused);
    void setPaused(Ref* target, bool paused);
    bool hasEntries(const Ref* target) const;
    void adoptPaused(Ref* target, bool paused);
    void fire(Entry& e, float elapsed);
    void compact();

    std::vector<std::unique_ptr<Entry>> m_updates;  // sorted by priority, then order added
    std::vector<std::unique_ptr<Entry>> m_timers;   // in order added
    std::unordered_set<const Ref*> m_paused;
    float m_fTimeScale = 1;
    bool m_bUpdating = false;
    bool m_bDirty = false;
};

}  // namespace eng
