#pragma once
// Per-frame scheduler. Each tick runs, in order: update targets by ascending
// priority (the action manager sits at the lowest, system priority, so it
// runs first), then interval callbacks in the order they were scheduled.
// Entries may be added or removed from inside a callback: additions take
// effect on the next tick, removals at once.
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

class Scheduler {
public:
    static constexpr int SYSTEM_PRIORITY = INT_MIN;

    using UpdateFn = std::function<void(float)>;

    // One update entry per target; a second call replaces the priority and callback.
    void scheduleUpdate(const void* target, int priority, UpdateFn fn, bool paused = false);
    void unscheduleUpdate(const void* target);
    // An interval callback fires with the accumulated time once it reaches the
    // interval (0: every tick), then the accumulator resets. Re-scheduling the
    // same key updates its interval.
    void schedule(const void* target, const std::string& key, UpdateFn fn, float interval,
                  bool paused = false);
    void unschedule(const void* target, const std::string& key);
    bool isScheduled(const void* target, const std::string& key) const;
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    void setTimeScale(float s) { m_timeScale = s; }
    float getTimeScale() const { return m_timeScale; }

    void update(float dt);

    size_t updateEntryCount() const;
    size_t intervalEntryCount() const;

private:
    struct UpdateEntry {
        const void* target;
        int priority;
        UpdateFn fn;
        bool paused;
        bool dead = false;
    };
    struct TimerEntry {
        const void* target;
        std::string key;
        UpdateFn fn;
        float interval;
        float elapsed = 0;
        bool paused;
        bool dead = false;
    };
    void insertUpdate(std::shared_ptr<UpdateEntry> e);
    void compact();

    std::vector<std::shared_ptr<UpdateEntry>> m_updates;   // sorted by priority, stable
    std::vector<std::shared_ptr<TimerEntry>> m_timers;     // in scheduling order
    std::vector<std::shared_ptr<UpdateEntry>> m_pendingUpdates;
    std::vector<std::shared_ptr<TimerEntry>> m_pendingTimers;
    std::unordered_set<const void*> m_pausedTargets;       // remembered for entries added later
    bool m_ticking = false;
    float m_timeScale = 1.0f;
};

}  // namespace engine
