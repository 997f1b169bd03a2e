#pragma once
#include <sys/time.h>

#include <atomic>
#include <cstdint>
#include <functional>

#include "framework/service/Module.h"

namespace Tarvik {

// The millisecond time everything reads, refreshed once per runner pass.
class Clock : public Module<Clock> {
public:
    typedef std::function<int64_t()> TimeSource;

    Clock();
    ~Clock() override;

    // The clock module, created on first use.
    static Clock& instance();

    // Replaces the time of day (milliseconds since the epoch); nullptr restores the
    // system clock. Takes effect at the next setTime().
    static void setTimeSource(TimeSource msNow);
    // The time of day from the current source.
    static int gettimeofday(struct timeval* tv, struct timezone* zone);
    // Milliseconds since the epoch straight from the source, for readers that must not
    // create the module.
    static int64_t sourceMS();

    void setTime();
    int64_t getCurrentMS() const { return m_currentMS.load(std::memory_order_relaxed); }
    int64_t getCurrentSecond() const { return getCurrentMS() / 1000; }
    int64_t getStartMS() const { return m_startMS; }
    struct timeval getTimeval() const;

    // Run hook: refresh the time.
    int run();

private:
    std::atomic<int64_t> m_tvSec{0};
    std::atomic<int64_t> m_tvUsec{0};
    std::atomic<int64_t> m_currentMS{0};
    int64_t m_startMS = 0;
};

} // namespace Tarvik
