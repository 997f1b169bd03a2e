// The host's frame pacing: due times on a fixed grid, sleeps in short slices.
#include "HostPacer.h"

#include <algorithm>
#include <thread>

namespace {

// How long one sleep lasts at most, so that a signal or the deadline is seen soon.
constexpr std::chrono::milliseconds kSlice(50);

HostPacer::Clock::duration secondsToDuration(double seconds)
{
    return std::chrono::duration_cast<HostPacer::Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

HostPacer::HostPacer(double fps, double timeout)
    : m_started(Clock::now()),
      m_deadline(m_started + secondsToDuration(timeout)),
      m_period(fps > 0 ? secondsToDuration(1.0 / fps) : Clock::duration::zero()),
      m_due(m_started)
{
}

void HostPacer::waitForNextFrame(const std::function<bool()>& stop)
{
    if (m_period == Clock::duration::zero()) return;
    m_due += m_period;
    Clock::time_point now = Clock::now();
    // Far behind (a long frame, a stopped process): start the grid again from now
    // rather than running a burst of frames to catch up.
    if (now - m_due > m_period) m_due = now;
    while (now < m_due && now < m_deadline && !stop()) {
        std::this_thread::sleep_for(std::min<Clock::duration>({kSlice, m_due - now, m_deadline - now}));
        now = Clock::now();
    }
}
