// The timer bank: timers by space and id, ordered by due time, and delivering due timers
// to their spaces.
#include "script/timer/QuiraTimerBank.h"

#include "script/space/QuiraSpace.h"
#include "script/space/QuiraSpaceBank.h"

QuiraTimerBank* QuiraTimerBank::s_instance = nullptr;

QuiraTimerBank* QuiraTimerBank::getInstance()
{
    if (s_instance == nullptr)
        s_instance = new QuiraTimerBank();
    return s_instance;
}

// Gives null when no bank has been created, for callers that must not create one.
QuiraTimerBank* QuiraTimerBank::peekInstance() { return s_instance; }

void QuiraTimerBank::release()
{
    delete s_instance;
    s_instance = nullptr;
}

// The managers own the timers. m_running and m_stopped hold the same pointers, so deleting through
// them as well would free a timer twice.
QuiraTimerBank::~QuiraTimerBank()
{
    for (auto& m : m_managers)
        for (auto& t : m.second.timers)
            delete t.second.timer;
}

namespace {
bool spaceLive(const QuiraSpaceHandle& h)
{
    QuiraSpaceBank* bank = QuiraSpaceBank::peekInstance();
    return bank != nullptr && bank->getLuaSpace(h) != nullptr;
}
} // namespace

// Resolves a timer for the public methods. The managers are keyed by slot alone, so the full space
// handle stored in the timer is compared too; otherwise a later space in the same slot could reach
// timers of an earlier one.
QuiraTimerBank::ListIterator* QuiraTimerBank::find(const QuiraSpaceHandle& space, uint32_t timer)
{
    if (!spaceLive(space))
        return nullptr;
    auto m = m_managers.find(space.slot);
    if (m == m_managers.end())
        return nullptr;
    auto t = m->second.timers.find(timer);
    if (t == m->second.timers.end() || t->second.timer->spaceHandle != space)
        return nullptr;
    return &t->second;
}

const QuiraTimerBank::ListIterator* QuiraTimerBank::find(const QuiraSpaceHandle& space, uint32_t timer) const
{
    return const_cast<QuiraTimerBank*>(this)->find(space, timer);
}

// A new timer starts out stopped and without a period, so it needs setTimerPeriodTime before it
// can be switched on. Handles count up from 0 for each slot, which makes 0 a valid handle and the
// same number possible in two spaces.
uint32_t QuiraTimerBank::createTimer(const QuiraSpaceHandle& space)
{
    QuiraSpaceBank* bank = QuiraSpaceBank::peekInstance();
    QuiraSpace* s = bank ? bank->getLuaSpace(space) : nullptr;
    if (s == nullptr)
        return QUIRA_INVALID_TIMERHANDLE;
    QuiraTimerHandleManager& m = m_managers[space.slot];
    QuiraTimer* t = new QuiraTimer();
    t->spaceName = s->getName();
    t->spaceHandle = space;
    t->handle = m.next++;
    m_stopped.push_back(t);
    ListIterator it;
    it.timer = t;
    it.state = 1;
    it.stopped = std::prev(m_stopped.end());
    m.timers[t->handle] = it;
    return t->handle;
}

// The caller sets dueTime first, because the set sorts by it on insertion and it must not change
// while the timer is inside. Only the iterator that matches state is valid afterwards.
void QuiraTimerBank::toRunning(ListIterator& it)
{
    m_stopped.erase(it.stopped);
    it.timer->order = m_order++;
    it.running = m_running.insert(it.timer).first;
    it.state = 0;
}

void QuiraTimerBank::toStopped(ListIterator& it)
{
    m_running.erase(it.running);
    m_stopped.push_back(it.timer);
    it.stopped = std::prev(m_stopped.end());
    it.state = 1;
}

// Periods come in tens of milliseconds and are stored in milliseconds, so 50 becomes 500. A
// running timer keeps its present due time, and the new period counts from its next repeat, reset
// or start.
void QuiraTimerBank::setTimerPeriodTime(const QuiraSpaceHandle& space, uint32_t timer, int64_t period)
{
    ListIterator* it = find(space, timer);
    if (it == nullptr || period <= 0)
        return;
    it->timer->period = period * 10;
    it->timer->remaining = period * 10;
}

void QuiraTimerBank::setTimerRepeat(const QuiraSpaceHandle& space, uint32_t timer, bool repeat)
{
    if (ListIterator* it = find(space, timer))
        it->timer->repeat = repeat ? 1 : 0;
}

void QuiraTimerBank::setTimerOnOff(const QuiraSpaceHandle& space, uint32_t timer, bool on)
{
    ListIterator* it = find(space, timer);
    if (it == nullptr)
        return;
    QuiraTimer* t = it->timer;
    if (on && it->state == 1) {
        // A remaining time set by the period or by a reset is used first. After a stop it is 0, so
        // the timer waits a full period again; with neither there is nothing to wait for and it
        // stays off.
        int64_t wait = t->remaining > 0 ? t->remaining : t->period;
        if (wait <= 0)
            return;
        t->on = 1;
        t->dueTime = m_now + wait;
        toRunning(*it);
    } else if (!on && it->state == 0) {
        t->on = 0;
        t->remaining = 0;
        toStopped(*it);
    }
}

// Starts the wait over without changing whether the timer runs.
void QuiraTimerBank::resetTimer(const QuiraSpaceHandle& space, uint32_t timer)
{
    ListIterator* it = find(space, timer);
    if (it == nullptr)
        return;
    QuiraTimer* t = it->timer;
    if (it->state == 1) {
        t->remaining = t->period;
    } else {
        // The timer leaves the set before its sort key changes and goes back in afterwards;
        // changing dueTime in place would break the order of the set.
        m_running.erase(it->running);
        t->dueTime = m_now + t->period;
        t->order = m_order++;
        it->running = m_running.insert(t).first;
    }
}

const QuiraTimer* QuiraTimerBank::getTimer(const QuiraSpaceHandle& space, uint32_t timer) const
{
    const ListIterator* it = find(space, timer);
    return it ? it->timer : nullptr;
}

int64_t QuiraTimerBank::getTimerPeriodTime(const QuiraSpaceHandle& space, uint32_t timer) const
{
    const QuiraTimer* t = getTimer(space, timer);
    return t ? t->period : 0;
}

int64_t QuiraTimerBank::getTimerRestTime(const QuiraSpaceHandle& space, uint32_t timer) const
{
    const QuiraTimer* t = getTimer(space, timer);
    return t ? t->remaining : 0;
}

bool QuiraTimerBank::getTimerOnOff(const QuiraSpaceHandle& space, uint32_t timer) const
{
    const QuiraTimer* t = getTimer(space, timer);
    return t ? t->on != 0 : false;
}

bool QuiraTimerBank::getTimerRepeat(const QuiraSpaceHandle& space, uint32_t timer) const
{
    const QuiraTimer* t = getTimer(space, timer);
    return t ? t->repeat != 0 : false;
}

// Removes the whole slot at once. Each timer has to leave its list or set before it is deleted, or
// routine would meet a dangling pointer. The handle counter goes with the manager, so the next
// timer of the slot gets 0.
void QuiraTimerBank::delTimer(const QuiraSpaceHandle& space)
{
    auto m = m_managers.find(space.slot);
    if (m == m_managers.end())
        return;
    for (auto& t : m->second.timers) {
        ListIterator& it = t.second;
        if (it.state == 0)
            m_running.erase(it.running);
        else
            m_stopped.erase(it.stopped);
        delete it.timer;
    }
    m_managers.erase(m);
}

// Delivers what is due in order of due time. m_now is set first, so a timer switched on by a
// delivery gets a due time after ms and does not fire in the same call.
void QuiraTimerBank::routine(int64_t ms)
{
    m_now = ms;
    while (!m_running.empty() && (*m_running.begin())->dueTime <= ms) {
        QuiraTimer* t = *m_running.begin();
        ListIterator& it = m_managers[t->spaceHandle.slot].timers[t->handle];
        m_running.erase(m_running.begin());
        if (t->repeat && t->period > 0) {
            // Adds to the old due time rather than to the current time, so repeats do not drift
            // and missed ones are caught up: due at 100 with period 100, a call at 350 delivers
            // three times and leaves 400 as the next due time.
            t->dueTime += t->period;
            t->order = m_order++;
            it.running = m_running.insert(t).first;
        } else {
            // The timer is fully stopped before its message goes out, so the script can switch it
            // on again from inside its own delivery.
            t->on = 0;
            t->remaining = 0;
            m_stopped.push_back(t);
            it.stopped = std::prev(m_stopped.end());
            it.state = 1;
        }
        // The delivery may change or delete any timer: keep only copies from here on.
        const QuiraSpaceHandle handle = t->spaceHandle;
        const uint32_t timer = t->handle;
        QuiraSpaceBank* bank = QuiraSpaceBank::peekInstance();
        // A space that is gone gets no message, though the timer has already been rescheduled or
        // stopped.
        if (QuiraSpace* space = bank ? bank->getLuaSpace(handle) : nullptr) {
            QuiraTimeMessage message(timer);
            space->onMessage(&message);
        }
    }
}
