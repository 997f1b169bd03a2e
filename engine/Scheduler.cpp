// The per-frame scheduler: update targets by priority, then interval callbacks, with
// entries added or removed inside a tick taking effect after it.
#include "engine/Scheduler.h"

#include <algorithm>

namespace engine {

// Runs callbacks once per tick from two lists, update entries and then timers, and lets those
// callbacks change the schedule. While a tick runs, new entries go to the pending lists and
// removed ones are only marked dead, so the index loops in update() never see a vector change
// size. compact() then erases the dead and merges the pending, at the end of the tick or right
// after a removal made outside one. Paused targets are also kept in a set, so entries added later
// start paused.
void Scheduler::insertUpdate(std::shared_ptr<UpdateEntry> e) {
    // upper_bound lands after entries of equal priority: adding another 0 to priorities 0, 0, 5
    // puts it at index 2, so equals run in the order they were added.
    auto it = std::upper_bound(m_updates.begin(), m_updates.end(), e->priority,
                               [](int p, const std::shared_ptr<UpdateEntry>& x) { return p < x->priority; });
    m_updates.insert(it, std::move(e));
}

void Scheduler::scheduleUpdate(const void* target, int priority, UpdateFn fn, bool paused) {
    // Marks any earlier entry of this target dead first, which keeps it to one live update entry.
    // If the callback being run is the one replaced, its old entry stays in the list until
    // compact().
    unscheduleUpdate(target);
    auto e = std::make_shared<UpdateEntry>(UpdateEntry{target, priority, std::move(fn), paused || isTargetPaused(target)});
    if (m_ticking)
        m_pendingUpdates.push_back(e);
    else
        insertUpdate(e);
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (auto* list : {&m_updates, &m_pendingUpdates})
        for (auto& e : *list)
            if (e->target == target) e->dead = true;
    if (!m_ticking) compact();
}

void Scheduler::schedule(const void* target, const std::string& key, UpdateFn fn, float interval, bool paused) {
    for (auto* list : {&m_timers, &m_pendingTimers})
        for (auto& e : *list)
            if (!e->dead && e->target == target && e->key == key) {
                // The accumulated time and the paused state are kept, and the paused argument is
                // ignored. With 0.4 accumulated, a change of interval from 1 to 0.3 makes the
                // timer fire on the next unpaused tick.
                e->interval = interval;
                e->fn = std::move(fn);
                return;
            }
    auto e = std::make_shared<TimerEntry>(TimerEntry{target, key, std::move(fn), interval, 0, paused || isTargetPaused(target)});
    if (m_ticking)
        m_pendingTimers.push_back(e);
    else
        m_timers.push_back(e);
}

void Scheduler::unschedule(const void* target, const std::string& key) {
    for (auto* list : {&m_timers, &m_pendingTimers})
        for (auto& e : *list)
            if (e->target == target && e->key == key) e->dead = true;
    if (!m_ticking) compact();
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const {
    for (auto* list : {&m_timers, &m_pendingTimers})
        for (auto& e : *list)
            if (!e->dead && e->target == target && e->key == key) return true;
    return false;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto* list : {&m_updates, &m_pendingUpdates})
        for (auto& e : *list)
            if (e->target == target) e->dead = true;
    for (auto* list : {&m_timers, &m_pendingTimers})
        for (auto& e : *list)
            if (e->target == target) e->dead = true;
    // Forgets the pause as well, so whatever is scheduled later under the same pointer does not
    // start paused because of it.
    m_pausedTargets.erase(target);
    if (!m_ticking) compact();
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&m_updates, &m_pendingUpdates})
        for (auto& e : *list) e->dead = true;
    for (auto* list : {&m_timers, &m_pendingTimers})
        for (auto& e : *list) e->dead = true;
    m_pausedTargets.clear();
    if (!m_ticking) compact();
}

void Scheduler::pauseTarget(const void* target) {
    // The set covers entries scheduled from now on, the loops those that exist. During a tick,
    // entries not yet reached are skipped in that same tick.
    m_pausedTargets.insert(target);
    for (auto* list : {&m_updates, &m_pendingUpdates})
        for (auto& e : *list)
            if (e->target == target) e->paused = true;
    for (auto* list : {&m_timers, &m_pendingTimers})
        for (auto& e : *list)
            if (e->target == target) e->paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    // Also wakes entries that were paused through the argument of schedule() or scheduleUpdate()
    // and not by pauseTarget().
    m_pausedTargets.erase(target);
    for (auto* list : {&m_updates, &m_pendingUpdates})
        for (auto& e : *list)
            if (e->target == target) e->paused = false;
    for (auto* list : {&m_timers, &m_pendingTimers})
        for (auto& e : *list)
            if (e->target == target) e->paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    return m_pausedTargets.count(target) > 0;
}

void Scheduler::compact() {
    auto deadU = [](const std::shared_ptr<UpdateEntry>& e) { return e->dead; };
    auto deadT = [](const std::shared_ptr<TimerEntry>& e) { return e->dead; };
    m_updates.erase(std::remove_if(m_updates.begin(), m_updates.end(), deadU), m_updates.end());
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), deadT), m_timers.end());
    // Pending updates must go through insertUpdate to keep the priority order; pending timers are
    // simply appended, as they run in scheduling order. An entry added and removed within the same
    // tick is dropped here.
    for (auto& e : m_pendingUpdates)
        if (!e->dead) insertUpdate(e);
    m_pendingUpdates.clear();
    for (auto& e : m_pendingTimers)
        if (!e->dead) m_timers.push_back(e);
    m_pendingTimers.clear();
}

void Scheduler::update(float dt) {
    dt *= m_timeScale;
    m_ticking = true;
    // Index loops: the vectors are not resized while ticking (additions are pending).
    for (size_t i = 0; i < m_updates.size(); ++i) {
        auto e = m_updates[i];  // keeps the entry alive if its callback unschedules it
        if (!e->dead && !e->paused) e->fn(dt);
    }
    for (size_t i = 0; i < m_timers.size(); ++i) {
        auto e = m_timers[i];
        if (e->dead || e->paused) continue;
        e->elapsed += dt;
        // Fires at most once per tick and hands over the whole accumulated time, with no remainder
        // carried on. At interval 0.6 and ticks of 0.25 the third tick fires with 0.75 and
        // counting restarts from 0.
        if (e->elapsed >= e->interval) {
            float fired = e->elapsed;
            e->elapsed = 0;
            auto fn = e->fn;  // the callback may re-schedule and replace it
            fn(fired);
        }
    }
    m_ticking = false;
    compact();
}

size_t Scheduler::updateEntryCount() const {
    size_t n = 0;
    for (auto* list : {&m_updates, &m_pendingUpdates})
        for (auto& e : *list) n += e->dead ? 0 : 1;
    return n;
}

size_t Scheduler::intervalEntryCount() const {
    size_t n = 0;
    for (auto* list : {&m_timers, &m_pendingTimers})
        for (auto& e : *list) n += e->dead ? 0 : 1;
    return n;
}

}  // namespace engine
