// Named script timers: thin calls into the named-timer set, which the root world ticks
// once per frame; a firing timer reaches the UI spaces through the UI manager.
#include "script/timer/KDTimer_Set.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/binding/QuiraStub.h"

namespace {
KDTimer_Set* timers() { return KDTimer_Set::getInstance(); }
} // namespace

// The script's arguments go straight to the timer set, so checks on the name or the period, and
// what happens when the name is already in use, are decided there and not here.
void r_StartOneTimer(lua_State*, const char* const& name, const bool& repeat, const int& periodMs)
{
    timers()->StartOneTimer(name, repeat, periodMs);
}
QUIRA_API(StartOneTimer)

void r_CloseOneTimer(lua_State*, const char* const& name) { timers()->CloseOneTimer(name); }
QUIRA_API(CloseOneTimer)

void r_SetTimerMatureEventId(lua_State*, const char* const& name, const int& eventId)
{
    timers()->SetTimerMatureEventId(name, eventId);
}
// Each function needs this stub line as well as a row in kTimers, because the rows point at
// l_<Name>, not at the r_<Name> function written here.
QUIRA_API(SetTimerMatureEventId)

void r_SetTimerTotalTime(lua_State*, const char* const& name, const int& ms) { timers()->SetTimerTotalTime(name, ms); }
QUIRA_API(SetTimerTotalTime)

void r_SetCurTimerPeriod(lua_State*, const char* const& name, const int& ms) { timers()->SetTimerPeriod(name, ms); }
// Despite its name this does not act on the timer that is firing: the script passes the timer's
// name, and the call lands in SetTimerPeriod.
QUIRA_API(SetCurTimerPeriod)

void r_SetTimerProcessAtTimePoint(lua_State*, const char* const& name, const int& ms)
{
    timers()->SetTimerProcessAtTimePoint(name, ms);
}
QUIRA_API(SetTimerProcessAtTimePoint)

void r_SetTimerCustomData(lua_State*, const char* const& name, const char* const& key,
                          const Tarvik::TinyBinary& value)
{
    timers()->SetTimerCustomData(name, key, value);
}
QUIRA_API(SetTimerCustomData)

int r_GetTimerLeftTime(lua_State*, const char* const& name) { return timers()->GetTimerLeftTime(name); }
QUIRA_API(GetTimerLeftTime)

std::string r_GetCurTimerName(lua_State*) { return timers()->GetCurTimerName(); }
// The one function here that takes no timer name; a script can pass its result on to the others,
// such as GetTimerCustomData.
QUIRA_API(GetCurTimerName)

Tarvik::TinyBinary r_GetTimerCustomData(lua_State*, const char* const& name, const char* const& key)
{
    return timers()->getTimerCustomData(name, key);
}
QUIRA_API(GetTimerCustomData)

bool r_TimeIsExist(lua_State*, const char* const& name) { return timers()->TimeIsExist(name); }
QUIRA_API(TimeIsExist)

namespace {
// One identifier yields both the Lua name and the stub, so E(CloseOneTimer) becomes
// {"CloseOneTimer", QS_ALL, &l_CloseOneTimer}. Renaming a function therefore renames it for the
// scripts too.
#define E(Name) {#Name, QS_ALL, &l_##Name}
const QuiraApiEntry kTimers[] = {
    E(StartOneTimer),    E(CloseOneTimer),      E(SetTimerMatureEventId), E(SetTimerTotalTime),
    E(SetCurTimerPeriod), E(SetTimerProcessAtTimePoint), E(SetTimerCustomData), E(GetTimerLeftTime),
    E(GetCurTimerName),  E(GetTimerCustomData), E(TimeIsExist),
};
#undef E
} // namespace

const QuiraApiTable& timerApiTable()
{
    // A function-local static is built on the first call, and later calls return the same table,
    // so the reference stays valid until the program exits.
    static const QuiraApiTable table = QUIRA_API_TABLE("timer", kTimers);
    return table;
}
