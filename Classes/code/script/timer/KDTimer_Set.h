/*
 * Keeps named countdowns and periodic timers and hands the event id and custom data of a firing
 * timer to a sink. Starts and closes wait in two lists until the next Tick, which merges them into
 * the running map before it moves time forward. Settings made by name reach both running and
 * waiting timers. Firing needs a sink set beforehand; without one the timers still run but deliver
 * nothing.
 */
#pragma once
#include <list>
#include <map>
#include <string>

#include "framework/service/Singleton.h"
#include "script/param/QuiraMessageParamManager_Set.h"

// Where a firing named timer goes: the UI manager raises its event into the UI spaces.
class KDTimerSink {
public:
    virtual ~KDTimerSink() = default;
    virtual void triggerTimer(int eventId, const MessageParamMap& customData) = 0;
};

// The named timers that UI scripts start, ticked once per frame with the frame step.
class KDTimer_Set : public Tarvik::Singleton<KDTimer_Set> {
public:
    struct KDTimerInfo {
        int eventId = -1;
        std::string name;
        bool repeat = false;
        float period = 0;
        // In seconds. Tick counts it down only while it is above 0, so the default of -1 means no
        // total time.
        float totalTime = -1;
        float remainingPeriod = 0;
        // In milliseconds, unlike the other times.
        int timePoint = -1;
        MessageParamMap customData;
    };

    // The sink is not owned, so it must outlive its use here or be reset to null.
    void setSink(KDTimerSink* sink) { m_sink = sink; }
    KDTimerSink* getSink() const { return m_sink; }

    void StartOneTimer(const char* name, bool repeat, int periodMs);
    void CloseOneTimer(const char* name);
    void SetTimerTotalTime(const char* name, int ms);
    void SetTimerPeriod(const char* name, int ms);
    void SetTimerProcessAtTimePoint(const char* name, int ms);
    void SetTimerMatureEventId(const char* name, int id);
    void SetTimerCustomData(const char* name, const char* key, const Tarvik::TinyBinary& value);
    int GetTimerLeftTime(const char* name) const;
    bool TimeIsExist(const char* name) const;
    Tarvik::TinyBinary getTimerCustomData(const char* name, const char* key) const;
    const std::string& GetCurTimerName() const { return m_current; }
    // Takes effect at once, but leaves the waiting starts and closes in their queues.
    void Init() { m_timers.clear(); }
    void Tick(float dt);

    size_t runningCount() const { return m_timers.size(); }

private:
    template <class F> void forEachNamed(const char* name, F f);
    void fire(const KDTimerInfo& timer);

    std::list<std::string> m_pendingCloses;
    std::map<std::string, KDTimerInfo> m_timers;
    std::string m_current;
    std::list<KDTimerInfo> m_pendingStarts;
    KDTimerSink* m_sink = nullptr;
};
