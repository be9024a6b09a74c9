// The replaceable time source: wall-clock seconds for timers and time of day, a settable clock for tests.
#pragma once

#include <atomic>

namespace eng {

// Seconds since the Unix epoch from the installed clock. Safe to call from any thread.
class Clock {
public:
    virtual ~Clock() = default;

    // Seconds since the epoch (fractional) from the installed clock; the system clock by default.
    static double nowSeconds();
    // The installed clock. Never null.
    static Clock* getInstance();
    // Installs a clock (not owned; it must outlive its use); nullptr restores the system clock.
    static void setInstance(Clock* clock);

protected:
    virtual double readSeconds() const = 0;
};

// The real wall clock.
class SystemClock : public Clock {
protected:
    double readSeconds() const override;
};

// A clock that only moves when told to; atomic so timer threads under test can read it.
class TestClock : public Clock {
public:
    explicit TestClock(double startSeconds = 0.0) : seconds_(startSeconds) {}
    void setSeconds(double seconds) { seconds_.store(seconds); }
    void advance(double seconds);

protected:
    double readSeconds() const override { return seconds_.load(); }

private:
    std::atomic<double> seconds_;
};

}  // namespace eng
