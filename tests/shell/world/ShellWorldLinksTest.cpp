// The real links' clock and sleep seams.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "framework/time/Clock.h"
#include "shell/world/ShellWorldLinks.h"

namespace {

TEST(ShellWorldLinks, TimeComesFromTheSourceEvenWhenTheClockModuleIsHeldBack)
{
    int64_t now = 5000;
    Tarvik::Clock::setTimeSource([&now] { return now; });
    ShellWorldLinks links;
    EXPECT_EQ(5000, links.nowMs());
    now = 6500;  // no setTime(): the patch gate still sees the time move
    EXPECT_EQ(6500, links.nowMs());
    Tarvik::Clock::setTimeSource(nullptr);
}

TEST(ShellWorldLinks, SleepGoesThroughTheSeam)
{
    ShellWorldLinks links;
    std::vector<int64_t> slept;
    links.setSleeper([&slept](int64_t micros) { slept.push_back(micros); });
    links.sleepMicros(1000000);
    links.sleepMicros(1000);
    EXPECT_EQ((std::vector<int64_t>{1000000, 1000}), slept);
}

// The one real-time check: the default sleeper really blocks the thread.
TEST(ShellWorldLinks, DefaultSleeperBlocks)
{
    ShellWorldLinks links;
    const auto start = std::chrono::steady_clock::now();
    links.sleepMicros(3000);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::microseconds(3000));
}

}  // namespace
