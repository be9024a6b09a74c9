// The free-gold recovery's countdown: the state one title screen shares with its own worker thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

// One per title screen: nothing here is shared with another screen, so an old screen kept alive (by a
// pending request) can neither stop nor reset a newer one's countdown. The thread is a loop around
// Pass, once a second; tests call Pass directly with their own device times.
class HuifuWorker {
public:
    static constexpr int32_t kResetRemaining = 999999;

    // Held by a worker thread for its whole counting life: at most one counts at a time, and a new one
    // waits for the old one to end.
    static std::mutex mutexhuifu;

    HuifuWorker() = default;
    ~HuifuWorker();
    HuifuWorker(const HuifuWorker&) = delete;
    HuifuWorker& operator=(const HuifuWorker&) = delete;

    // ---- main thread ----
    // Counting from remaining seconds on: the remaining time is written before time known, so the
    // worker never counts a stale value, and a time-up report not yet taken is dropped.
    void StartCounting(int32_t remaining);
    // Counting stops (time known false) until the next StartCounting.
    void StopCounting();
    // True once for each time the worker found the time up.
    bool TakeTimeUp();

    // ---- any thread ----
    bool IsTimeKnown() const { return m_timeKnown.load(); }
    int32_t GetRemaining() const { return m_remaining.load(); }
    bool IsRunning() const { return m_running.load(); }

    // One count at the device time now (seconds since the epoch). While time known: deducts the
    // seconds since the previous count (none for the first); when the time is up, clears time known
    // and reports it, so it reports once. Otherwise forgets the previous count, so that waiting for
    // an answer or for the player never shortens the next period. True when it reported the time up.
    bool Pass(int64_t now);

    // Starts the thread (once; body is called with this worker, Run when none); Stop ends it and waits
    // for it: at once, even while it waits for another worker's turn. Both from the main thread.
    void Start(void* (*body)(void*) = nullptr);
    void Stop();
    // The thread's loop: waits for its turn, then a pass at the clock's time every second until stopped.
    void Run();

    // Worker threads holding their turn right now, in the whole process.
    static int CountingWorkers() { return s_counting.load(); }

private:
    std::atomic<bool> m_timeKnown{false};
    std::atomic<int32_t> m_remaining{kResetRemaining};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_timeUp{false};
    std::mutex m_countMutex;               // a pass and the main thread's writes do not interleave
    std::optional<int64_t> m_previousTick;  // under m_countMutex

    std::thread m_thread;
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;

    static std::atomic<int> s_counting;
};
