// The installed clock and the system wall clock.
#include "engine/platform/Clock.h"

#include <chrono>

namespace eng {

namespace {
SystemClock g_systemClock;
std::atomic<Clock*> g_clock{&g_systemClock};
}  // namespace

double Clock::nowSeconds() { return g_clock.load()->readSeconds(); }

Clock* Clock::getInstance() { return g_clock.load(); }

// A null clock becomes the system clock here, so g_clock never holds null and nowSeconds() can
// call through it unchecked.
void Clock::setInstance(Clock* clock) { g_clock.store(clock ? clock : &g_systemClock); }

double SystemClock::readSeconds() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void TestClock::advance(double seconds) {
    double now = seconds_.load();
    // A failed exchange reloads now, so advances made by several threads at once all add up.
    while (!seconds_.compare_exchange_weak(now, now + seconds)) {
    }
}

}  // namespace eng
