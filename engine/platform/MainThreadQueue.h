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
    // Any thread. Called after every post, on the posting thread, outside the queue's lock: a
    // loop asleep between frames wakes to run the task. It must not post. Null clears it;
    // once this returns, no call of the handler it replaced is still running.
    void setWakeHandler(std::function<void()> handler);

private:
    MainThreadQueue() = default;
    mutable std::mutex m_mutex;
    std::vector<std::function<void()>> m_tasks;
    // Held through each call, so clearing the handler waits for one in progress.
    std::mutex m_wakeMutex;
    std::function<void()> m_wake;
};

}  // namespace eng
