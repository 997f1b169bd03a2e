/*
 * Tests how a received signal ends the service loop. The whole scenario runs in a child process,
 * and its exit code tells which step failed, with 0 for success. A broken pipe must be survived,
 * while SIGUSR1 must stop the current pass and every later one in the test.
 */
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "framework/log/Log.h"
#include "framework/service/Service.h"
#include "framework/time/Signal.h"
#include "log/LogCapture.h"

namespace {

using Tarvik::Signal;

// Counts the passes that got as far as the second module.
int g_passes = 0;
int countHook(Tarvik::__ModuleContext*)
{
    ++g_passes;
    return 0;
}

// Runs in a forked child (the watcher takes over process-wide handlers); each failed
// check exits with its own code.
int watchSignals()
{
    LogCapture capture;
    Signal* signal = Tarvik::Module<Signal>::create();
    Tarvik::Service service;
    Tarvik::__ModuleContext counter;
    service.registModule(signal, nullptr, nullptr, &Tarvik::Module<Signal>::run, &Tarvik::Module<Signal>::stop,
                         nullptr);
    // Registered after the signal module, so its hook runs later in a pass. When the signal hook
    // reports a signal, the pass ends before this counter is reached.
    service.registModule(&counter, nullptr, nullptr, countHook, nullptr, nullptr);
    service.setSignalModule(signal);
    if (service.start() != 0 || service.runOnce() != 0 || g_passes != 1)
        return 10;

    // A broken pipe is a send error, not the end of the process.
    int fds[2];
    if (pipe(fds) != 0)
        return 11;
    // With the read end closed, a write raises SIGPIPE, whose default action would kill the
    // process. Once that is prevented, write returns -1 with EPIPE.
    close(fds[0]);
    if (write(fds[1], "x", 1) != -1 || errno != EPIPE)
        return 12;
    close(fds[1]);
    // The broken pipe must not count as a stop request either, so this pass completes and g_passes
    // becomes 2.
    if (service.runOnce() != 0)
        return 13;

    // raise() returns only after the handler has run, so the signal number can be checked at once.
    raise(SIGUSR1);
    if (signal->getSignal() != SIGUSR1)
        return 14;
    // The pass returns the signal number, and the counter stays at 2.
    if (service.runOnce() != SIGUSR1 || g_passes != 2)
        return 15;
    if (service.runOnce() != SIGUSR1 || g_passes != 2)
        return 16; // no pass runs any more
    std::string log = LogCapture::readFile(capture.generalPath());
    if (log.find("[12:00:00]: [FATAL] [INT Tarvik::Signal::run()]: SIGUSR1 [10] received.\n") == std::string::npos)
        return 17;
    if (log.find("[WARN] [INT Tarvik::Service::runOnce()]:module [") == std::string::npos)
        return 18;
    return 0;
}

TEST(SignalTest, ReceivedSignalStopsAllLaterPasses)
{
    // _exit passes the step code on directly and skips the exit-time destructors in the child.
    EXPECT_EXIT(_exit(watchSignals()), ::testing::ExitedWithCode(0), "");
}

TEST(SignalTest, NamesStandardSignals)
{
    EXPECT_STREQ(Signal::signalName(SIGUSR1), "SIGUSR1");
    EXPECT_STREQ(Signal::signalName(SIGTERM), "SIGTERM");
    EXPECT_STREQ(Signal::signalName(SIGWINCH), "SIGWINCH");
    EXPECT_STREQ(Signal::signalName(64), "UNKNOWN");
}

} // namespace
