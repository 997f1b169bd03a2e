#pragma once
// The test main of the layers whose binaries create the signal watcher.
#include <csignal>
#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

namespace kelmtest {

// The signal watcher records SIGINT and SIGTERM once it exists; a test binary must
// still stop on them, so put the defaults back before and after every test.
inline void restoreStopSignals()
{
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

class StopSignalRestorer : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { restoreStopSignals(); }
    void OnTestEnd(const ::testing::TestInfo&) override { restoreStopSignals(); }
};

} // namespace kelmtest

inline int runKelmTests(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Dates and log stamps are checked against fixed local times.
    setenv("TZ", "UTC", 1);
    tzset();
    kelmtest::restoreStopSignals();
    ::testing::UnitTest::GetInstance()->listeners().Append(new kelmtest::StopSignalRestorer);
    return RUN_ALL_TESTS();
}
