#pragma once
#include <cstdint>

#include "framework/container/BinaryHeapWithIterator.h"

namespace Tarvik {

class Service;

// When a timer is due: the due time, then the order it was set in.
struct TimeAxisOrderedTimeType {
    int64_t dueTime = 0;
    uint64_t order = 0;

    bool operator==(const TimeAxisOrderedTimeType& other) const
    {
        return dueTime == other.dueTime && order == other.order;
    }
};

class TimeAxisTimer;

// A timer on an axis, with a copy of its ordered time so that sifting never reaches
// into the timer objects.
struct TimeAxisSlot {
    TimeAxisOrderedTimeType time;
    TimeAxisTimer* timer = nullptr;
};

struct TimeAxisCmpNextTime {
    bool operator()(const TimeAxisOrderedTimeType& a, const TimeAxisOrderedTimeType& b) const
    {
        return a.dueTime < b.dueTime || (a.dueTime == b.dueTime && a.order < b.order);
    }
    bool operator()(const TimeAxisSlot& a, const TimeAxisSlot& b) const { return (*this)(a.time, b.time); }
};

typedef Orvane::BinaryHeapWithIterator<TimeAxisSlot, TimeAxisCmpNextTime> TimeAxisHeap;

// A heap of timers, earliest first, and the counter that numbers timers set on it so
// that timers due at one time fire in the order they were set.
class TimeAxis {
public:
    static constexpr uint32_t kInitialCapacity = 32;
    static constexpr uint32_t kMaxCapacity = 16777216;

    TimeAxis() : m_heap(kInitialCapacity, kMaxCapacity) {}
    virtual ~TimeAxis();
    TimeAxis(const TimeAxis&) = delete;
    TimeAxis& operator=(const TimeAxis&) = delete;

    uint64_t nextOrder() { return ++m_order; }
    bool empty() const { return m_heap.empty(); }
    uint32_t size() const { return m_heap.size(); }
    // The earliest timer and its due time; the axis must not be empty.
    TimeAxisTimer* earliest() const { return m_heap.top().timer; }
    int64_t earliestDueTime() const { return m_heap.top().time.dueTime; }
    // Takes the earliest timer off the axis, leaving it stopped.
    TimeAxisTimer* takeEarliest();

    TimeAxisHeap& heap() { return m_heap; }

private:
    TimeAxisHeap m_heap;
    uint64_t m_order = 0;
};

} // namespace Tarvik
