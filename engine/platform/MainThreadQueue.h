// Work that other threads hand to the main thread; it runs at the start of each frame.
#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class MainThreadQueue {
public:
    static MainThreadQueue& instance();

    // Any thread. The task runs on the main thread at the start of a later frame.
    void post(std::function<void()> task);
    // Main thread: runs what was posted before the call, in order; tasks they post run on
    // the next call. Returns the number run.
    std::size_t runPending();
    // Drops everything pending (tests).
    void clear();
    std::size_t pendingCount() const;

private:
    MainThreadQueue() = default;
    mutable std::mutex m_mutex;
    std::vector<std::function<void()>> m_tasks;
};

}  // namespace eng
