// The free-gold timer: while the player has fewer than 20 gold, 6 gold a minute, counted by a thread of its own or by the frames.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "Rules/FreeGold.h"

namespace eng {
class Ref;
class Scheduler;
}  // namespace eng

// The thread is a loop around Pass, once a second; tests call Pass directly with their own times.
// Gold changes go through the profile's locked update, so none of the main thread's are lost.
class FreeGoldTimer {
public:
    static constexpr int kCap = rules::kFreeGoldCap;        // gold up to which the timer gives
    static constexpr int kBonus = rules::kFreeGoldBonus;    // gold per period
    static constexpr int kPeriod = rules::kFreeGoldPeriod;  // seconds

    // The process-wide timer; its last tick is the time the program was loaded.
    static FreeGoldTimer& instance();

    // A timer whose previous pass was at lastTick (seconds since the epoch).
    explicit FreeGoldTimer(int64_t lastTick);
    ~FreeGoldTimer();

    // One pass at now (whole seconds since the epoch): tops the gold up and saves the profile and the
    // statistics when it gives. A clock that went back counts as no time passed.
    void Pass(int64_t now);

    // Seconds until the next 6 gold; stands still while the gold is 20 or more.
    int GetCountdown() const { return m_countdown.load(); }
    bool IsCounting() const { return m_counting.load(); }

    // Starts the thread (once) with the given body, called with this timer (Run when none); Stop wakes
    // it and waits for it to end. Both from the main thread.
    void Start(void* (*body)(void*) = nullptr);
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

    // The thread's loop: a pass at the clock's time, then a second's sleep, until stopped.
    void Run();

    // Instead of the thread: a pass every second of frame time on the scheduler (main thread), the
    // time counted from the last tick by the frames' steps. Headless runs step frames at a fixed
    // time, so their scripts see the timer as a player would, and repeatably. Stop unschedules it.
    void StartOnFrames(eng::Scheduler* scheduler, eng::Ref* target);
    bool IsOnFrames() const { return m_scheduler != nullptr; }
    // On frames: seconds that passed while no frame ran (the application in the background). The
    // next pass counts them, as the thread's clock would have counted them for a sleeping device.
    // Main thread; nothing when the timer is not on frames.
    void AddTimeWithoutFrames(double seconds);

private:

    std::atomic<int64_t> m_lastTick;
    std::atomic<bool> m_counting{false};
    std::atomic<int32_t> m_countdown{0};

    eng::Scheduler* m_scheduler = nullptr;
    eng::Ref* m_target = nullptr;
    double m_frameSeconds = 0;

    std::thread m_thread;
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    bool m_stop = false;
};
