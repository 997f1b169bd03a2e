// Grouped timer axes: the weight each firing adds to a party and its recovery over time,
// and the routine that fires each group's timers within its limits.
#include "framework/timer/GroupingAxisGroupControl.h"

#include "framework/log/Log.h"
#include "framework/service/Service.h"

namespace Tarvik {

namespace {

// Default for all three group rules: as a recover speed this value makes getUpdatedWeight clear
// the weight at each new pass.
uint32_t noLimit(const GroupingAxisGroupControl::GroupItem&) { return GroupingAxisGroupControl::kNoLimit; }
uint32_t oneAtATime(const GroupingAxisGroupControl::GroupItem&) { return 1; }

void pick(GroupingAxisGroupControl::AxisRule& slot, const GroupingAxisGroupControl::AxisRule& given,
          GroupingAxisGroupControl::AxisRule fallback)
{
    // An empty std::function tests false and would throw when called, so the fallback keeps the
    // slot callable.
    slot = given ? given : fallback;
}

} // namespace

TimeAxis* GroupingAxisIndividual::getAxis() const
{
    return m_control != nullptr ? m_control->getGroupAxis(m_groupIndex) : nullptr;
}

// The axes are pushed in group order with the isolation axis last, which getGroupAxis and
// getIsolateAxis rely on. A non-null rules pointer must have at least groupCount entries.
GroupingAxisGroupControl::GroupingAxisGroupControl(uint32_t groupCount, const GroupRule* rules,
                                                   const RoutineRule* routine, Service* runner)
    : m_groupCount(groupCount), m_runner(runner)
{
    for (uint32_t i = 0; i < groupCount; ++i) {
        std::unique_ptr<GroupItem> axis(new GroupItem);
        axis->index = i;
        const GroupRule* rule = rules != nullptr ? &rules[i] : nullptr;
        pick(axis->budget, rule ? rule->budget : AxisRule(), noLimit);
        pick(axis->weightLimit, rule ? rule->weightLimit : AxisRule(), noLimit);
        pick(axis->recoverSpeed, rule ? rule->recoverSpeed : AxisRule(), noLimit);
        m_axes.push_back(std::move(axis));
    }
    std::unique_ptr<GroupItem> isolate(new GroupItem);
    isolate->index = groupCount;
    // Only the budget is filled in here; the isolation axis's weightLimit and recoverSpeed stay
    // empty and must not be called.
    pick(isolate->budget, routine ? routine->isolateBudget : AxisRule(), oneAtATime);
    m_axes.push_back(std::move(isolate));
}

GroupingAxisGroupControl::GroupItem* GroupingAxisGroupControl::getGroupAxis(uint32_t index) const
{
    // The check uses the group count, not the vector's size, because index m_groupCount would
    // reach the isolation axis.
    return index < m_groupCount ? m_axes[index].get() : nullptr;
}

uint32_t GroupingAxisGroupControl::runSerial() const
{
    Service* runner = m_runner != nullptr ? m_runner : Service::getInstance();
    return runner != nullptr ? runner->getRunSerial() : 0;
}

uint32_t GroupingAxisGroupControl::getUpdatedWeight(GroupingAxisIndividual& individual, uint32_t recoverSpeed)
{
    uint32_t serial = runSerial();
    // Recovery is applied at most once per serial: further calls in the same pass find m_lastPass
    // equal to it and only read the weight.
    if (individual.m_lastPass < serial) {
        if (recoverSpeed == kNoLimit) {
            individual.m_weight = 0;
        } else if (individual.m_weight > 0) {
            // Subtracting two running totals keeps the fractions that a per-pass division would
            // lose. At speed 50, passes 1 to 4 have totals 0, 1, 1, 2, so the weight drops by one
            // every second pass, whereas 50 / 100 taken alone would be 0 each time. The 64-bit
            // products avoid overflow.
            uint64_t drop = uint64_t(serial) * recoverSpeed / 100 - uint64_t(individual.m_lastPass) * recoverSpeed / 100;
            individual.m_weight = drop >= individual.m_weight ? 0 : uint32_t(individual.m_weight - drop);
        }
        // Stopping an isolated timer does not lower its owner's count. Once the isolation axis is
        // empty nothing can be waiting, so a leftover count is cleared here and the individual can
        // fire normally again.
        if (getIsolateAxis()->empty())
            individual.m_isolatedCount = 0;
    }
    individual.m_lastPass = serial;
    return individual.m_weight;
}

bool GroupingAxisGroupControl::countWeightCheckOverWeight(GroupingAxisIndividual& individual, uint32_t limit,
                                                          uint32_t recoverSpeed)
{
    // With limit 3 and no recovery, the first three calls give weights 1 to 3 and pass; the fourth
    // gives 4 and is over. Growth ends at 8, since 8 / 2 exceeds 3, which bounds how long recovery
    // takes after a burst.
    uint32_t weight = getUpdatedWeight(individual, recoverSpeed);
    // The weight stops growing once it passes twice the limit.
    if (limit >= weight / 2)
        individual.m_weight = weight + 1;
    return individual.m_weight > limit;
}

uint32_t GroupingAxisGroupControl::routine(int64_t now)
{
    uint32_t fired = 0;
    // Groups run before the isolation axis, so a timer isolated in this call can still fire in it
    // if the isolation budget reaches it.
    for (uint32_t i = 0; i < m_groupCount; ++i)
        fired += routineCommon(i, now);
    return fired + routineIsolate(now);
}

uint32_t GroupingAxisGroupControl::routineCommon(uint32_t groupIndex, int64_t now)
{
    GroupItem* axis = getGroupAxis(groupIndex);
    if (axis == nullptr || axis->empty() || axis->earliestDueTime() > now)
        return 0;
    // The rules are read once, after the early exit, so all timers handled in this call are judged
    // by the same numbers.
    uint32_t budget = axis->budget(*axis);
    uint32_t limit = axis->weightLimit(*axis);
    uint32_t speed = axis->recoverSpeed(*axis);
    GroupItem* isolate = getIsolateAxis();
    uint32_t fired = 0;
    // Only fired timers use up the budget; those moved to isolation do not. A timer that fire()
    // sets again on this axis, already due, can be taken in the same loop.
    while (fired < budget && !axis->empty()) {
        // The due time has to be read before takeEarliest(), which resets the time stored in the
        // timer.
        int64_t due = axis->earliestDueTime();
        if (due > now)
            break;
        TimeAxisTimer* timer = axis->takeEarliest();
        if (!axis->empty())
            __builtin_prefetch(axis->earliest()); // the next timer's miss overlaps this one's work
        GroupingAxisIndividual* individual = timer->getOwner();
        // The weight check comes first, so a timer is charged even if it ends up isolated. While
        // an individual has isolated timers, its newly due ones join them even after its weight
        // has recovered.
        if (individual == nullptr ||
            (!countWeightCheckOverWeight(*individual, limit, speed) && individual->m_isolatedCount == 0)) {
            timer->fire(due);
            ++fired;
            continue;
        }
        // The due time is kept but the order number comes from the isolation axis, so timers with
        // equal due times wait there in the order they arrived.
        timer->resetTimer(isolate, TimeAxisOrderedTimeType{due, isolate->nextOrder()});
        // The post-increment test logs only when the count leaves 0, not for each further timer
        // that is isolated.
        if (individual->m_isolatedCount++ == 0)
            Log::instance().logerror_f("GroupingAxisGroupControl[Serial%d]::routineCommon: groupIndex %d Individual "
                                       "Isolated(overWeight:%d,by limit %d,recover speed %d/100)!",
                                       int(runSerial()), int(groupIndex), int(individual->m_weight), int(limit),
                                       int(speed));
    }
    return fired;
}

uint32_t GroupingAxisGroupControl::routineIsolate(int64_t now)
{
    GroupItem* isolate = getIsolateAxis();
    if (isolate->empty() || isolate->earliestDueTime() > now)
        return 0;
    uint32_t budget = isolate->budget(*isolate);
    uint32_t fired = 0;
    while (fired < budget && !isolate->empty()) {
        int64_t due = isolate->earliestDueTime();
        if (due > now) {
            Log::instance().logwarning_f("routineBlackList!!!");
            break;
        }
        TimeAxisTimer* timer = isolate->takeEarliest();
        // The count drops before fire() runs, and the test against 0 keeps the unsigned value from
        // wrapping. Firing from here adds no weight to the individual.
        if (GroupingAxisIndividual* individual = timer->getOwner())
            if (individual->m_isolatedCount > 0)
                --individual->m_isolatedCount;
        timer->fire(due);
        ++fired;
    }
    if (fired > 0 && isolate->empty())
        Log::instance().logerror_f("GroupingAxisGroupControl::routineIsolate:Isolate All Clear(That is not an "
                                   "error,but it was caused by some error).");
    return fired;
}

} // namespace Tarvik
