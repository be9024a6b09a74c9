// The main-thread work queue.
#include "engine/platform/MainThreadQueue.h"

namespace eng {

// Carries tasks from the threads that post them to the one that drains them: post appends under
// m_mutex, then calls the wake handler under m_wakeMutex, and runPending swaps the list out and
// runs it unlocked.
MainThreadQueue& MainThreadQueue::instance() {
    static MainThreadQueue* queue = new MainThreadQueue;
    return *queue;
}

void MainThreadQueue::post(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    std::lock_guard<std::mutex> lock(m_wakeMutex);
    if (m_wake) m_wake();
}

std::size_t MainThreadQueue::runPending() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The swap empties m_tasks and lets the lock go before tasks run, so a task may itself
        // call post without deadlocking.
        batch.swap(m_tasks);
    }
    for (auto& task : batch)
        if (task) task();
    return batch.size();
}

void MainThreadQueue::clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tasks.clear();
}

std::size_t MainThreadQueue::pendingCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_tasks.size();
}

void MainThreadQueue::setWakeHandler(std::function<void()> handler) {
    std::lock_guard<std::mutex> lock(m_wakeMutex);
    m_wake = std::move(handler);
}

}  // namespace eng
