/*
 * Shows that the clock returns a stored time and reads its source only at construction and on
 * setTime(), which the module's run hook triggers once per service pass. The fixture replaces the
 * source with a plain number that the tests change by hand.
 */
#include <gtest/gtest.h>

#include "framework/service/Module.h"
#include "framework/service/Service.h"
#include "framework/time/Clock.h"

namespace {

using Tarvik::Clock;

class ClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda reads a member of this fixture, so TearDown must remove it before the fixture
        // is destroyed.
        Clock::setTimeSource([this] { return now; });
    }
    void TearDown() override
    {
        Clock::setTimeSource(nullptr);
        // The shared clock takes a fresh value from the restored source, so no test time is left
        // in it.
        Clock::instance().setTime();
    }
    int64_t now = 1425729600123LL;
};

TEST_F(ClockTest, ReadsTheSourceAtConstructionAndOnEachSetTime)
{
    Clock clock; // a session opened before the first pass already sees the time
    EXPECT_EQ(clock.getCurrentMS(), now);
    EXPECT_EQ(clock.getStartMS(), now);
    EXPECT_EQ(clock.getCurrentSecond(), 1425729600);
    // The last 123 milliseconds, expressed as microseconds.
    EXPECT_EQ(clock.getTimeval().tv_usec, 123000);

    now += 1999;
    EXPECT_EQ(clock.getCurrentMS(), 1425729600123LL); // unchanged until refreshed
    clock.setTime();
    EXPECT_EQ(clock.getCurrentMS(), 1425729602122LL);
    EXPECT_EQ(clock.getStartMS(), 1425729600123LL);
}

TEST_F(ClockTest, RunHookRefreshesOncePerPass)
{
    Clock clock;
    Tarvik::Service service;
    service.registModule(&clock, nullptr, nullptr, &Tarvik::Module<Clock>::run, &Tarvik::Module<Clock>::stop,
                         nullptr);
    ASSERT_EQ(service.start(), 0);
    // Far earlier than the start time; the clock takes over the source's value even when it goes
    // backwards.
    now = 5000;
    ASSERT_EQ(service.runOnce(), 0);
    EXPECT_EQ(clock.getCurrentMS(), 5000);
}

TEST_F(ClockTest, SystemSourceComesBack)
{
    Clock::setTimeSource(nullptr);
    Clock clock;
    EXPECT_GT(clock.getCurrentMS(), 1425729600123LL);
}

} // namespace
