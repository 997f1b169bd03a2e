/*
 * Keeps timers for script spaces and sends a message to the owning space when one falls due. Each
 * timer is found by the slot of its space and a handle, and sits either in a set sorted by due
 * time or in a list of stopped timers. The clock moves only through initCurrentTime and routine,
 * and due times are computed from it, so it should be set before timers are switched on. A due
 * timer reaches script when its QuiraTimeMessage matches a QuiraTimeEvent holding the same handle.
 */
#pragma once
#include <cstdint>
#include <list>
#include <map>
#include <set>

#include "script/space/QuiraTypes.h"
#include "script/trigger/QuiraTrigger.h"

static const uint32_t QUIRA_INVALID_TIMERHANDLE = 0xFFFFFFFF;

struct QuiraTimer {
    QuiraFixedName spaceName;
    QuiraSpaceHandle spaceHandle;
    uint32_t handle = QUIRA_INVALID_TIMERHANDLE;
    // Clock time in milliseconds, meaningful only while the timer runs; it is part of the sort key
    // of the running set.
    int64_t dueTime = 0;
    int64_t period = 0;
    // The wait for the next start, not a live countdown: the bank does not lower it as time
    // passes.
    int64_t remaining = 0;
    uint8_t repeat = 0;
    uint8_t on = 0;
    uint64_t order = 0; // insertion order among equal due times
};

// The message a due timer delivers to its space (event type 0).
class QuiraTimeMessage : public QuiraMessage {
public:
    explicit QuiraTimeMessage(uint32_t timer = QUIRA_INVALID_TIMERHANDLE) : QuiraMessage(0), m_timer(timer) {}
    uint32_t m_timer;
};

// A subscription to the messages of one timer of the space.
class QuiraTimeEvent : public QuiraEvent {
public:
    explicit QuiraTimeEvent(uint32_t timer = QUIRA_INVALID_TIMERHANDLE) : QuiraEvent(0), m_timer(timer) {}
    // The cast needs a QuiraTimeMessage, so an event of this class must be tested only against
    // messages of type 0.
    bool preValidate(QuiraMessage* message) const override
    {
        return m_on != 0 && static_cast<QuiraTimeMessage*>(message)->m_timer == m_timer;
    }
    uint32_t m_timer;
};

// Every script timer of every space, ordered by due time, driven by the clock's ms.
class QuiraTimerBank {
public:
    static QuiraTimerBank* getInstance();
    static QuiraTimerBank* peekInstance();
    static void release();

    uint32_t createTimer(const QuiraSpaceHandle& space);
    void setTimerPeriodTime(const QuiraSpaceHandle& space, uint32_t timer, int64_t period);
    void setTimerRepeat(const QuiraSpaceHandle& space, uint32_t timer, bool repeat);
    void setTimerOnOff(const QuiraSpaceHandle& space, uint32_t timer, bool on);
    void resetTimer(const QuiraSpaceHandle& space, uint32_t timer);
    const QuiraTimer* getTimer(const QuiraSpaceHandle& space, uint32_t timer) const;
    int64_t getTimerPeriodTime(const QuiraSpaceHandle& space, uint32_t timer) const;
    int64_t getTimerRestTime(const QuiraSpaceHandle& space, uint32_t timer) const;
    bool getTimerOnOff(const QuiraSpaceHandle& space, uint32_t timer) const;
    bool getTimerRepeat(const QuiraSpaceHandle& space, uint32_t timer) const;
    void delTimer(const QuiraSpaceHandle& space);

    // Sets the clock without delivering anything, even if timers are already due.
    void initCurrentTime(int64_t ms) { m_now = ms; }
    void routine(int64_t ms);
    int64_t getCurrentTime() const { return m_now; }
    size_t runningCount() const { return m_running.size(); }

    // A set drops elements that compare equal, so two timers due in the same millisecond need the
    // differing order value to both stay in. It also makes them fire in the order they were
    // inserted.
    struct CompQuiraTimerPoint {
        bool operator()(const QuiraTimer* a, const QuiraTimer* b) const
        {
            if (a->dueTime != b->dueTime)
                return a->dueTime < b->dueTime;
            return a->order < b->order;
        }
    };

private:
    QuiraTimerBank() = default;
    ~QuiraTimerBank();

    // Remembers where a timer sits, so it can be removed without a search. Only the iterator named
    // by state may be used.
    struct ListIterator {
        QuiraTimer* timer;
        int state; // 0 running, 1 stopped
        std::set<QuiraTimer*, CompQuiraTimerPoint>::iterator running;
        std::list<QuiraTimer*>::iterator stopped;
    };
    struct QuiraTimerHandleManager {
        uint32_t next = 0;
        std::map<uint32_t, ListIterator> timers;
    };

    ListIterator* find(const QuiraSpaceHandle& space, uint32_t timer);
    const ListIterator* find(const QuiraSpaceHandle& space, uint32_t timer) const;
    void toRunning(ListIterator& it);
    void toStopped(ListIterator& it);

    std::set<QuiraTimer*, CompQuiraTimerPoint> m_running;
    std::list<QuiraTimer*> m_stopped;
    std::map<uint16_t, QuiraTimerHandleManager> m_managers;
    int64_t m_now = 0;
    // Shared by all spaces and raised on each insertion into m_running, so no two running timers
    // compare equal.
    uint64_t m_order = 0;

    static QuiraTimerBank* s_instance;
};
