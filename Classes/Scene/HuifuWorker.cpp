// The free-gold recovery's countdown and its worker thread.
#include "Scene/HuifuWorker.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/platform/Clock.h"

// The main thread arms a period, and the worker deducts elapsed clock seconds from it until none
// remain, then raises a flag for TakeTimeUp to collect. A reported period is over, so
// StartCounting must run again before the next count. m_countMutex covers the countdown, while
// m_wakeMutex serves stopping and waking the thread.
std::mutex HuifuWorker::mutexhuifu;
std::atomic<int> HuifuWorker::s_counting{0};

namespace {
// How often a worker waiting for its turn looks whether it was stopped meanwhile.
constexpr auto kTurnPoll = std::chrono::milliseconds(50);
}  // namespace

HuifuWorker::~HuifuWorker() { Stop(); }

void HuifuWorker::StartCounting(int32_t remaining) {
    std::lock_guard<std::mutex> lock(m_countMutex);
    m_remaining = remaining;
    m_previousTick.reset();
    m_timeUp = false;
    m_timeKnown = true;
}

void HuifuWorker::StopCounting() {
    std::lock_guard<std::mutex> lock(m_countMutex);
    m_timeKnown = false;
}

bool HuifuWorker::TakeTimeUp() { return m_timeUp.exchange(false); }

bool HuifuWorker::Pass(int64_t now) {
    std::lock_guard<std::mutex> lock(m_countMutex);
    if (!m_timeKnown) {
        m_previousTick.reset();
        return false;
    }
    bool up = m_remaining < 0;
    if (!up) {
        if (m_previousTick) {
            // With 10 left, a previous tick of 100 and now at 103, this gives 7; a clock set back
            // adds time instead. The 64-bit sum is clamped so a large jump cannot wrap.
            const int64_t counted = static_cast<int64_t>(m_remaining.load()) + (*m_previousTick - now);
            m_remaining = static_cast<int32_t>(std::clamp<int64_t>(counted, INT32_MIN, INT32_MAX));
        }
        m_previousTick = now;
        up = m_remaining <= 0;
    }
    if (!up) return false;
    m_timeKnown = false;
    m_previousTick.reset();
    m_timeUp = true;
    return true;
}

void HuifuWorker::Start(void* (*body)(void*)) {
    // A thread whose body has returned stays joinable, so Start does nothing until Stop has joined
    // it.
    if (m_thread.joinable()) return;
    m_running = true;
    if (body != nullptr) {
        m_thread = std::thread(body, this);
    } else {
        m_thread = std::thread([this] { Run(); });
    }
}

void HuifuWorker::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        // Changed under the mutex so it cannot slip between Run's check and its sleep, which would
        // miss the notification.
        m_running = false;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void HuifuWorker::Run() {
    // Polled rather than blocked on, so that Stop ends a worker still waiting for its turn at once.
    std::unique_lock<std::mutex> turn(mutexhuifu, std::defer_lock);
    std::unique_lock<std::mutex> lock(m_wakeMutex);
    while (m_running && !turn.try_lock()) m_wake.wait_for(lock, kTurnPoll, [this] { return !m_running; });
    if (!turn.owns_lock()) return;
    ++s_counting;
    while (m_running) {
        lock.unlock();
        Pass(static_cast<int64_t>(std::floor(eng::Clock::nowSeconds())));
        lock.lock();
        m_wake.wait_for(lock, std::chrono::seconds(1), [this] { return !m_running; });
    }
    // Lowered while turn is still held, so the next Run cannot raise the count first.
    --s_counting;
}
