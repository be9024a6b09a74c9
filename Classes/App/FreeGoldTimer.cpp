// The free-gold timer: while the player has fewer than 20 gold, 6 gold a minute, counted by a thread of its own or by the frames.
#include "App/FreeGoldTimer.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "Data/PublicTool.h"
#include "Data/UserInfo.h"
#include "Rules/FreeGold.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Scheduler.h"

namespace {
// The program's load time, taken before main.
const int64_t s_loadTime = static_cast<int64_t>(std::time(nullptr));
const char* const kScheduleKey = "FreeGoldTimer";
}  // namespace

FreeGoldTimer& FreeGoldTimer::instance() {
    // The object is never deleted, so its destructor does not end the thread at exit; someone has
    // to call Stop. Starting from the load time makes the first pass count the seconds since then.
    static FreeGoldTimer* timer = new FreeGoldTimer(s_loadTime);
    return *timer;
}

FreeGoldTimer::FreeGoldTimer(int64_t lastTick) : m_lastTick(lastTick) {}

FreeGoldTimer::~FreeGoldTimer() { Stop(); }

void FreeGoldTimer::Pass(int64_t now) {
    // The exchange stores the new tick and returns the old one in one step: after a pass at 100, a
    // pass at 103 gets 3.
    const int64_t elapsed = now - m_lastTick.exchange(now);
    UserInfo* user = UserInfo::GetUserInfo();
    // PassFreeGold works on a local copy, which is written back below for the getters on other
    // threads.
    rules::FreeGoldClock clock{m_counting.load(), m_countdown.load()};
    const rules::FreeGoldGifts gifts = rules::PassFreeGold(clock, elapsed, user->GetMoney());
    m_counting = clock.counting;
    m_countdown = clock.countdown;
    PublicTool* hub = PublicTool::sharedPublicTool();
    for (int i = 0; i < gifts.count; ++i) {
        hub->AddTimerGoldTongji(gifts.amounts[i]);
        user->AddMoneyAndSave(gifts.amounts[i], kCap);
    }
}

void FreeGoldTimer::Start(void* (*body)(void*)) {
    if (m_thread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        // Cleared before the thread exists; left set by an earlier Stop, it would end Run at once.
        m_stop = false;
    }
    if (body != nullptr) {
        m_thread = std::thread(body, this);
    } else {
        m_thread = std::thread([this] { Run(); });
    }
}

void FreeGoldTimer::StartOnFrames(eng::Scheduler* scheduler, eng::Ref* target) {
    if (m_thread.joinable() || m_scheduler != nullptr || scheduler == nullptr) return;
    m_scheduler = scheduler;
    m_target = target;
    m_frameSeconds = 0;
    const int64_t start = m_lastTick.load();
    scheduler->schedule(
        [this, start](float dt) {
            m_frameSeconds += dt;
            // Each time is built from the fixed start and the whole sum, so fractions are not
            // lost: steps of 1.25 give 1, 2, 3, then 5 seconds.
            Pass(start + static_cast<int64_t>(std::floor(m_frameSeconds)));
        },
        target, kScheduleKey, 1.0f, eng::kRepeatForever, 0, false);
}

void FreeGoldTimer::AddTimeWithoutFrames(double seconds) {
    // Written as a negated comparison so that NaN is turned away too.
    if (m_scheduler == nullptr || !(seconds > 0)) return;
    m_frameSeconds += seconds;
}

void FreeGoldTimer::Stop() {
    if (m_scheduler != nullptr) {
        m_scheduler->unschedule(kScheduleKey, m_target);
        m_scheduler = nullptr;
        m_target = nullptr;
    }
    if (!m_thread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        // Set under the mutex, so the change cannot fall between Run's test of the flag and its
        // sleep, where the wake-up would be missed.
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void FreeGoldTimer::Run() {
    std::unique_lock<std::mutex> lock(m_wakeMutex);
    while (!m_stop) {
        // The mutex is free during the pass, so Stop can set the flag meanwhile; its join then
        // waits for the pass to finish.
        lock.unlock();
        Pass(static_cast<int64_t>(std::floor(eng::Clock::nowSeconds())));
        lock.lock();
        m_wake.wait_for(lock, std::chrono::seconds(1), [this] { return m_stop; });
    }
}
