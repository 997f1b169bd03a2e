#pragma once
// Paces the host's frames against the steady clock: frame n is due at
// start + n / fps, so a slow frame does not push every later one back. While
// it waits the host sleeps; it wakes early for a stop (a signal) or the deadline.
#include <chrono>
#include <functional>

class HostPacer {
public:
    using Clock = std::chrono::steady_clock;

    // fps 0: no pacing, every wait returns at once. `timeout` in seconds.
    HostPacer(double fps, double timeout);

    bool pastDeadline() const { return Clock::now() >= m_deadline; }
    // Waits until the next frame is due, the deadline passes or `stop` answers true.
    void waitForNextFrame(const std::function<bool()>& stop);

private:
    Clock::time_point m_started;
    Clock::time_point m_deadline;
    Clock::duration m_period{};
    Clock::time_point m_due;
};
