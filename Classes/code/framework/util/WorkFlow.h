#pragma once
#include <cstddef>
#include <cstdint>
#include <map>

namespace Tarvik {

// One piece of delayed work; the flow deletes it once it has run.
class WorkUnit {
public:
    virtual ~WorkUnit() = default;
    virtual void run() = 0;
};

// Units due at given clock times (ms), run in time order.
class WorkFlow {
public:
    WorkFlow() = default;
    ~WorkFlow() { clear(); }
    WorkFlow(const WorkFlow&) = delete;
    WorkFlow& operator=(const WorkFlow&) = delete;

    // Takes ownership of unit.
    void insert(WorkUnit* unit, int64_t time);
    // Due at clock now + ms.
    void delay(WorkUnit* unit, int64_t ms);
    // Runs and deletes every unit whose time has come, in time order.
    void routine();
    // Deletes every unit without running it.
    void clear();

    int64_t getEarliestTime() const { return m_earliest; }
    size_t size() const { return m_units.size(); }

private:
    int64_t m_earliest = -1;
    std::multimap<int64_t, WorkUnit*> m_units;
};

} // namespace Tarvik
