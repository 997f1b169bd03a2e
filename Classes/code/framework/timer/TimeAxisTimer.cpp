// Placing timers on their axis and taking them off, for plain, ordered and grouping timers.
#include "framework/timer/TimeAxisTimer.h"

#include "framework/timer/GroupingAxisGroupControl.h"

namespace Tarvik {

TimeAxis::~TimeAxis()
{
    // Timers outlive no axis they sit on: leave each one stopped.
    while (!m_heap.empty())
        m_heap.top().timer->stopTimer();
}

TimeAxisTimer* TimeAxis::takeEarliest()
{
    // The pointer is read before pop() removes its slot. clearPlace() is used instead of
    // stopTimer() because the heap entry is already gone and must not be erased again.
    TimeAxisTimer* timer = m_heap.top().timer;
    m_heap.pop();
    timer->clearPlace();
    return timer;
}

// Leaving the axis here keeps the heap from holding a pointer to a destroyed timer.
TimeAxisTimer::~TimeAxisTimer() { stopTimer(); }

void TimeAxisTimer::clearPlace()
{
    m_axis = nullptr;
    m_handle = nullptr;
    m_time = TimeAxisOrderedTimeType();
}

bool TimeAxisTimer::resetTimer(TimeAxis* axis, const TimeAxisOrderedTimeType& time)
{
    // Equality includes the order number, so the same due time with a new order still moves the
    // timer.
    if (axis != nullptr && m_axis == axis && m_time == time)
        return true;
    stopTimer();
    if (axis == nullptr)
        return false;
    m_time = time;
    // m_axis is set only after the insert succeeds, so isSet() implies a usable handle; on failure
    // the timer is left stopped, not back at its old place.
    m_handle = axis->heap().insert(TimeAxisSlot{time, this});
    if (m_handle == nullptr) {
        m_time = TimeAxisOrderedTimeType();
        return false;
    }
    m_axis = axis;
    return true;
}

void TimeAxisTimer::stopTimer()
{
    if (m_axis != nullptr)
        m_axis->heap().erase(m_handle);
    clearPlace();
}

bool TimeAxisOrderedTimer::resetTimer(TimeAxis* axis, int64_t dueTime)
{
    stopTimer();
    if (axis == nullptr)
        return false;
    // A fresh order number puts a timer that is set again for the same time behind others due
    // then.
    return TimeAxisTimer::resetTimer(axis, TimeAxisOrderedTimeType{dueTime, axis->nextOrder()});
}

bool GroupingAxisTimer::resetGroupingTimer(int64_t dueTime)
{
    // Stopping before the lookup means a failed call leaves the timer stopped rather than on its
    // former axis.
    stopTimer();
    GroupingAxisIndividual* individual = getOwner();
    TimeAxis* axis = individual != nullptr ? individual->getAxis() : nullptr;
    if (axis == nullptr)
        return false;
    return resetTimer(axis, dueTime);
}

} // namespace Tarvik
