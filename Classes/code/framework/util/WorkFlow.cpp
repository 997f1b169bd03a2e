// The work flow's queue of delayed work, run and deleted once due.
#include "framework/util/WorkFlow.h"

#include <memory>

#include "framework/time/Clock.h"

namespace Tarvik {

// Takes over the unit: routine() deletes it after running it, and clear() deletes it without
// running it. A null unit is ignored.
void WorkFlow::insert(WorkUnit* unit, int64_t time)
{
    if (!unit)
        return;
    m_units.emplace(time, unit);
    m_earliest = m_units.begin()->first;
}

void WorkFlow::delay(WorkUnit* unit, int64_t ms)
{
    insert(unit, Clock::instance().getCurrentMS() + ms);
}

void WorkFlow::routine()
{
    int64_t now = Clock::instance().getCurrentMS();
    while (!m_units.empty() && m_units.begin()->first <= now) {
        std::unique_ptr<WorkUnit> unit(m_units.begin()->second);
        // Removed before it runs, so run() may itself insert or clear without touching this entry.
        // Work it adds that is due by now runs in this same loop.
        m_units.erase(m_units.begin());
        unit->run();
    }
    m_earliest = m_units.empty() ? -1 : m_units.begin()->first;
}

void WorkFlow::clear()
{
    for (auto& entry : m_units)
        delete entry.second;
    m_units.clear();
    m_earliest = -1;
}

} // namespace Tarvik
