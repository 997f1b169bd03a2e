#pragma once
#include <cstdint>

#include "framework/timer/TimeAxis.h"

namespace Tarvik {

class GroupingAxisIndividual;

// A timer that sits on at most one time axis. Firing takes it off first, so fire() may
// set it again.
class TimeAxisTimer {
public:
    TimeAxisTimer() = default;
    virtual ~TimeAxisTimer();
    TimeAxisTimer(const TimeAxisTimer&) = delete;
    TimeAxisTimer& operator=(const TimeAxisTimer&) = delete;

    virtual void fire(int64_t dueTime) = 0;
    // The individual the timer works for, if any.
    virtual GroupingAxisIndividual* getOwner() const { return nullptr; }

    // Nothing when already set on that axis at that time; false when the axis is full.
    bool resetTimer(TimeAxis* axis, const TimeAxisOrderedTimeType& time);
    void stopTimer();

    TimeAxis* getAxis() const { return m_axis; }
    const TimeAxisOrderedTimeType& getOrderedTime() const { return m_time; }
    bool isSet() const { return m_axis != nullptr; }

private:
    TimeAxis* m_axis = nullptr;
    TimeAxisOrderedTimeType m_time;
    TimeAxisHeap::Iterator m_handle = nullptr;

    void clearPlace();
    friend class TimeAxis;
};

// A timer numbered by its axis at each setting.
class TimeAxisOrderedTimer : public TimeAxisTimer {
public:
    bool resetTimer(TimeAxis* axis, int64_t dueTime);
    bool isTimerExpired(int64_t now) const { return now >= getOrderedTime().dueTime; }
    using TimeAxisTimer::resetTimer;
};

// A timer set on the axis of its individual's group.
class GroupingAxisTimer : public TimeAxisOrderedTimer {
public:
    // False when the timer has no individual or the individual no valid group.
    bool resetGroupingTimer(int64_t dueTime);
    void stopGroupingTimer() { stopTimer(); }
};

} // namespace Tarvik
