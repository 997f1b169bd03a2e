#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/timer/TimeAxisTimer.h"

namespace Tarvik {

class GroupingAxisGroupControl;
class Service;

// One peer (or other party) whose timers share a weight: each firing adds to it and it
// recovers by a speed per module-runner pass. An over-weight individual's due timers
// wait on the control's isolation axis.
class GroupingAxisIndividual {
public:
    GroupingAxisIndividual(GroupingAxisGroupControl* control = nullptr, uint32_t groupIndex = 0)
        : m_groupIndex(groupIndex), m_control(control)
    {
    }
    virtual ~GroupingAxisIndividual() = default;

    // The axis of its group; none when the group index is not below the group count.
    TimeAxis* getAxis() const;

    void setControl(GroupingAxisGroupControl* control) { m_control = control; }
    void setGroupIndex(uint32_t index) { m_groupIndex = index; }
    uint32_t getGroupIndex() const { return m_groupIndex; }
    uint32_t getWeight() const { return m_weight; }
    uint32_t getIsolatedCount() const { return m_isolatedCount; }
    uint32_t getLastPass() const { return m_lastPass; }

private:
    uint32_t m_lastPass = 0;
    uint32_t m_weight = 0;
    uint32_t m_isolatedCount = 0;
    uint32_t m_groupIndex;
    GroupingAxisGroupControl* m_control;

    friend class GroupingAxisGroupControl;
};

// One time axis per group plus an isolation axis. Each routine call fires every group's
// due timers up to the group's budget, and a few isolated ones, so that one busy
// individual cannot starve the others.
class GroupingAxisGroupControl {
public:
    class GroupItem;
    // A rule read from an axis; 0xFFFFFFFF (-1) means "no limit" for a budget and
    // "full recovery every pass" for a speed.
    typedef std::function<uint32_t(const GroupItem& axis)> AxisRule;

    class GroupItem : public TimeAxis {
    public:
        AxisRule budget;
        AxisRule weightLimit;
        AxisRule recoverSpeed;
        uint32_t index = 0;
    };

    struct GroupRule {
        AxisRule budget;
        AxisRule weightLimit;
        AxisRule recoverSpeed;
    };
    struct RoutineRule {
        AxisRule isolateBudget;
    };

    static constexpr uint32_t kNoLimit = 0xFFFFFFFFu;

    // rules: one per group (null entries keep the defaults); routine: the isolation
    // budget. The run serial comes from the runner given, else the process-wide one.
    GroupingAxisGroupControl(uint32_t groupCount, const GroupRule* rules = nullptr,
                             const RoutineRule* routine = nullptr, Service* runner = nullptr);
    GroupingAxisGroupControl(const GroupingAxisGroupControl&) = delete;
    GroupingAxisGroupControl& operator=(const GroupingAxisGroupControl&) = delete;

    uint32_t getGroupCount() const { return m_groupCount; }
    GroupItem* getGroupAxis(uint32_t index) const;
    GroupItem* getIsolateAxis() const { return m_axes.back().get(); }

    // Fires what is due; gives the number of timers fired.
    uint32_t routine(int64_t now);
    uint32_t routineCommon(uint32_t groupIndex, int64_t now);
    uint32_t routineIsolate(int64_t now);

    uint32_t getUpdatedWeight(GroupingAxisIndividual& individual, uint32_t recoverSpeed);
    bool countWeightCheckOverWeight(GroupingAxisIndividual& individual, uint32_t limit, uint32_t recoverSpeed);

private:
    uint32_t runSerial() const;

    uint32_t m_groupCount;
    std::vector<std::unique_ptr<GroupItem>> m_axes; // groups, then the isolation axis
    Service* m_runner;
};

} // namespace Tarvik
