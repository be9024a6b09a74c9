// The replaceable clock: the system wall clock by default, a test clock while installed.
#include <gtest/gtest.h>

#include <ctime>

#include "engine/platform/Clock.h"

TEST(ClockTest, InstalledTestClockReplacesTheWallClockUntilRemoved) {
    const double wall = eng::Clock::nowSeconds();
    EXPECT_NEAR(wall, static_cast<double>(std::time(nullptr)), 2.0);

    eng::TestClock clock(1000.0);
    eng::Clock::setInstance(&clock);
    EXPECT_EQ(eng::Clock::nowSeconds(), 1000.0);
    clock.advance(10.5);
    EXPECT_EQ(eng::Clock::getInstance()->nowSeconds(), 1010.5);
    clock.setSeconds(5.0);
    EXPECT_EQ(eng::Clock::nowSeconds(), 5.0);

    eng::Clock::setInstance(nullptr);
    EXPECT_GE(eng::Clock::nowSeconds(), wall);
}
