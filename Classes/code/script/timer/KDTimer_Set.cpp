// Named script timers: starting, closing and configuring them, and firing them into the
// timer sink each frame.
#include "script/timer/KDTimer_Set.h"

#include <vector>

#include "script/api/CommonLog.h"

// Queues the timer instead of inserting it, so a start made by a firing script does not touch
// m_timers during the walks of Tick. The next Tick moves it in and replaces a running timer of the
// same name, whose old settings and custom data go with it.
void KDTimer_Set::StartOneTimer(const char* name, bool repeat, int periodMs)
{
    if (name == nullptr)
        return;
    KDTimerInfo t;
    t.name = name;
    t.repeat = repeat;
    t.period = t.remainingPeriod = static_cast<float>(periodMs / 1000.0);
    m_pendingStarts.push_back(t);
    // Tick applies closes after starts, so a close still waiting from before this start would
    // erase the new timer at once. The start therefore takes one such close out of the queue.
    for (auto it = m_pendingCloses.begin(); it != m_pendingCloses.end(); ++it)
        if (*it == name) {
            m_pendingCloses.erase(it);
            break;
        }
}

// The running timer stays in m_timers until the next Tick, so a timer closed by a script in the
// middle of a Tick can still fire in that same Tick.
void KDTimer_Set::CloseOneTimer(const char* name)
{
    if (name == nullptr)
        return;
    m_pendingCloses.push_back(name);
    for (auto it = m_pendingStarts.begin(); it != m_pendingStarts.end(); ++it)
        if (it->name == name) {
            m_pendingStarts.erase(it);
            break;
        }
}

// Applies f to the running timer and to the waiting starts of that name, which lets the setters
// work right after StartOneTimer, before a Tick has run. An unknown or null name changes nothing.
template <class F>
void KDTimer_Set::forEachNamed(const char* name, F f)
{
    if (name == nullptr)
        return;
    auto running = m_timers.find(name);
    if (running != m_timers.end())
        f(running->second);
    for (KDTimerInfo& t : m_pendingStarts)
        if (t.name == name)
            f(t);
}

void KDTimer_Set::SetTimerTotalTime(const char* name, int ms)
{
    forEachNamed(name, [ms](KDTimerInfo& t) { t.totalTime = static_cast<float>(ms / 1000.0); });
}

// Restarts the current period as well: with 200 ms left of a 1000 ms period, setting 500 makes the
// timer wait the full 500 ms again.
void KDTimer_Set::SetTimerPeriod(const char* name, int ms)
{
    forEachNamed(name, [ms](KDTimerInfo& t) { t.period = t.remainingPeriod = static_cast<float>(ms / 1000.0); });
}

void KDTimer_Set::SetTimerProcessAtTimePoint(const char* name, int ms)
{
    forEachNamed(name, [ms](KDTimerInfo& t) { t.timePoint = ms; });
}

void KDTimer_Set::SetTimerMatureEventId(const char* name, int id)
{
    forEachNamed(name, [id](KDTimerInfo& t) { t.eventId = id; });
}

void KDTimer_Set::SetTimerCustomData(const char* name, const char* key, const Tarvik::TinyBinary& value)
{
    if (key == nullptr)
        return;
    forEachNamed(name, [&](KDTimerInfo& t) { t.customData[key] = value; });
}

// Looks at running timers only, so a timer that was just started gives -1 until Tick has taken it
// in. Seconds are turned back into milliseconds, 1.5 giving 1500.
int KDTimer_Set::GetTimerLeftTime(const char* name) const
{
    if (name == nullptr)
        return -1;
    auto it = m_timers.find(name);
    if (it == m_timers.end())
        return -1;
    return static_cast<int>(it->second.totalTime * 1000);
}

// Counts waiting starts too, unlike GetTimerLeftTime.
bool KDTimer_Set::TimeIsExist(const char* name) const
{
    if (name == nullptr)
        return false;
    if (m_timers.count(name))
        return true;
    for (const KDTimerInfo& t : m_pendingStarts)
        if (t.name == name)
            return true;
    return false;
}

Tarvik::TinyBinary KDTimer_Set::getTimerCustomData(const char* name, const char* key) const
{
    if (name != nullptr && key != nullptr) {
        auto it = m_timers.find(name);
        if (it != m_timers.end()) {
            auto v = it->second.customData.find(key);
            if (v != it->second.customData.end())
                return v->second;
        }
    }
    std::string line = std::string(name ? name : "") + "   timer has not custom data, key = " + (key ? key : "");
    const char* text = line.c_str();
    r_CommonLog(nullptr, text);
    return Tarvik::TinyBinary();
}

void KDTimer_Set::fire(const KDTimerInfo& timer)
{
    // Copies: the script run by the sink may replace or drop every timer.
    m_current = timer.name;
    int eventId = timer.eventId;
    MessageParamMap data = timer.customData;
    if (m_sink != nullptr)
        m_sink->triggerTimer(eventId, data);
}

void KDTimer_Set::Tick(float dt)
{
    // When one name was started twice since the last Tick, the later start overwrites the earlier
    // one.
    for (KDTimerInfo& t : m_pendingStarts)
        m_timers[t.name] = t;
    m_pendingStarts.clear();
    for (const std::string& name : m_pendingCloses)
        m_timers.erase(name);
    m_pendingCloses.clear();

    // Both walks go over a snapshot of the names and look each one up again, so firing
    // scripts may start, close or drop timers (Init) safely.
    std::vector<std::string> names;
    names.reserve(m_timers.size());
    for (auto& p : m_timers)
        names.push_back(p.first);

    for (const std::string& name : names) {
        auto it = m_timers.find(name);
        if (it == m_timers.end() || !(it->second.totalTime > 0))
            continue;
        KDTimerInfo& t = it->second;
        if (t.timePoint > 0) {
            const float T = t.totalTime;
            // Counts the whole time points left before and after the step and fires when the count
            // changes. With timePoint 1000, 2.05 s left and a step of 0.1 s, the count goes from 2
            // to 1 and the timer fires once, even if a long step crosses several points.
            const int before = static_cast<int>(T * 1000.0f / static_cast<float>(t.timePoint));
            const float N = static_cast<float>(static_cast<double>(T) - static_cast<double>(dt));
            t.totalTime = N;
            const int after = static_cast<int>(static_cast<float>(static_cast<double>(N) * 1000.0 / t.timePoint));
            if (before != after && static_cast<int>(static_cast<double>(N) * 1000.0) >= 0)
                fire(t);
        } else {
            t.totalTime -= dt;
            if (t.totalTime <= 0) {
                // Fired while still in the set, so its script sees 0 left and
                // its custom data; removed afterwards unless the script did.
                t.totalTime = 0;
                fire(t);
                m_timers.erase(name);
            }
        }
    }

    // Periodic firing is for timers without a time point, which keep the default of -1. The lookup
    // is repeated because the first walk may have erased the timer.
    for (const std::string& name : names) {
        auto it = m_timers.find(name);
        if (it == m_timers.end() || it->second.timePoint >= 0)
            continue;
        KDTimerInfo& t = it->second;
        t.remainingPeriod -= dt;
        if (t.remainingPeriod < 0) {
            // Carries the overshoot into the next period and fires once however many periods were
            // missed: period 0.5 with -1.2 left becomes 0.3. The test of period keeps a zero
            // period from looping forever.
            while (t.remainingPeriod < 0 && t.period > 0)
                t.remainingPeriod += t.period;
            fire(t);
        }
    }
}
