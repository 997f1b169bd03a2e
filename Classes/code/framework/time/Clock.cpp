// The clock module: its replaceable time source, the time set once per pass, and the
// millisecond and timeval reads.
#include "framework/time/Clock.h"

#include <mutex>

namespace Tarvik {

namespace {

// Both live until the process ends (never destroyed): the log may still read the time
// while static objects are being torn down at exit.
std::mutex& sourceMutex()
{
    static std::mutex* m = new std::mutex;
    return *m;
}

Clock::TimeSource& source()
{
    static Clock::TimeSource* s = new Clock::TimeSource;
    return *s;
}

} // namespace

Clock::Clock()
{
    // Read the time at once: a session opened before the first pass must not see 0.
    setTime();
    m_startMS = getCurrentMS();
}

Clock::~Clock() = default;

Clock& Clock::instance()
{
    Clock* c = m_instance;
    return c != nullptr ? *c : *create();
}

void Clock::setTimeSource(TimeSource msNow)
{
    std::lock_guard<std::mutex> guard(sourceMutex());
    source() = std::move(msNow);
}

int Clock::gettimeofday(struct timeval* tv, struct timezone* zone)
{
    {
        std::lock_guard<std::mutex> guard(sourceMutex());
        if (source()) {
            int64_t ms = source()();
            int64_t sec = ms / 1000;
            int64_t rem = ms % 1000;
            if (rem < 0) {
                rem += 1000;
                --sec;
            }
            tv->tv_sec = static_cast<time_t>(sec);
            tv->tv_usec = static_cast<suseconds_t>(rem * 1000);
            return 0;
        }
    }
    return ::gettimeofday(tv, zone);
}

int64_t Clock::sourceMS()
{
    struct timeval tv {};
    gettimeofday(&tv, nullptr);
    return static_cast<int64_t>(tv.tv_sec) * 1000 + tv.tv_usec / 1000;
}

void Clock::setTime()
{
    struct timeval tv {};
    gettimeofday(&tv, nullptr);
    m_tvSec.store(tv.tv_sec, std::memory_order_relaxed);
    m_tvUsec.store(tv.tv_usec, std::memory_order_relaxed);
    m_currentMS.store(static_cast<int64_t>(tv.tv_sec) * 1000 + tv.tv_usec / 1000, std::memory_order_relaxed);
}

struct timeval Clock::getTimeval() const
{
    struct timeval tv {};
    tv.tv_sec = static_cast<time_t>(m_tvSec.load(std::memory_order_relaxed));
    tv.tv_usec = static_cast<suseconds_t>(m_tvUsec.load(std::memory_order_relaxed));
    return tv;
}

int Clock::run()
{
    setTime();
    return 0;
}

} // namespace Tarvik
