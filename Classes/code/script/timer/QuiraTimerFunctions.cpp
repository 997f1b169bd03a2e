// Lua functions over the calling space's script timers.
#include <cmath>

#include "script/space/QuiraSpace.h"
#include "script/timer/QuiraTimerBank.h"
#include "script/trigger/QuiraTrigger.h"
#include "script/event/QuiraEvents.h"

namespace {

// A Lua number as a timer handle; negative or odd values go through 64 bits first so
// the conversion is defined. Non-numbers give the invalid handle.
uint32_t timerArg(lua_State* L, int index)
{
    // Numeric strings pass this test too, as Lua converts them.
    if (!lua_isnumber(L, index))
        return QUIRA_INVALID_TIMERHANDLE;
    double n = std::trunc(lua_tonumber(L, index));
    if (!std::isfinite(n) || n < -9.0e18 || n > 9.0e18)
        return QUIRA_INVALID_TIMERHANDLE;
    // The fraction is already cut, so 2.7 gives handle 2. A script passing -1 ends up with
    // 0xFFFFFFFF, the invalid handle, which the setters below ignore.
    return static_cast<uint32_t>(static_cast<int64_t>(n));
}

// Gives 0 for values that are not numbers, not finite or out of range, and the bank ignores a
// period of 0. The limit also leaves room for the bank's factor of 10: 9.0e15 becomes 9.0e16,
// which still fits 64 bits.
int64_t int64Arg(lua_State* L, int index)
{
    double n = std::trunc(lua_tonumber(L, index));
    if (!std::isfinite(n) || n < -9.0e15 || n > 9.0e15)
        return 0;
    return static_cast<int64_t>(n);
}

QuiraSpace* spaceOf(lua_State* L) { return GetQuiraSpace(L); }

// Returns the handle, or no value on failure, which a script reads as nil. Handle 0 is valid and
// counts as true in Lua, so a plain truth test works.
int QuiraCreateTimer(lua_State* L)
{
    QuiraSpace* space = spaceOf(L);
    if (space == nullptr)
        return 0;
    uint32_t h = QuiraTimerBank::getInstance()->createTimer(space->getHandle());
    if (h == QUIRA_INVALID_TIMERHANDLE)
        return 0;
    lua_pushnumber(L, h);
    return 1;
}

int QuiraSetTimerPeriodTime(lua_State* L)
{
    QuiraSpace* space = spaceOf(L);
    uint32_t h = timerArg(L, 1);
    if (space && h != QUIRA_INVALID_TIMERHANDLE)
        QuiraTimerBank::getInstance()->setTimerPeriodTime(space->getHandle(), h, int64Arg(L, 2));
    return 0;
}

// Takes the flag by Lua's rules: only nil and false switch repeating off, a missing argument
// counts as nil, and the number 0 switches it on.
int QuiraSetTimerRepeat(lua_State* L)
{
    QuiraSpace* space = spaceOf(L);
    uint32_t h = timerArg(L, 1);
    if (space && h != QUIRA_INVALID_TIMERHANDLE)
        QuiraTimerBank::getInstance()->setTimerRepeat(space->getHandle(), h, lua_toboolean(L, 2) != 0);
    return 0;
}

int QuiraSetTimerOnOff(lua_State* L)
{
    QuiraSpace* space = spaceOf(L);
    uint32_t h = timerArg(L, 1);
    if (space && h != QUIRA_INVALID_TIMERHANDLE)
        QuiraTimerBank::getInstance()->setTimerOnOff(space->getHandle(), h, lua_toboolean(L, 2) != 0);
    return 0;
}

int QuiraResetTimer(lua_State* L)
{
    QuiraSpace* space = spaceOf(L);
    uint32_t h = timerArg(L, 1);
    if (space && h != QUIRA_INVALID_TIMERHANDLE)
        QuiraTimerBank::getInstance()->resetTimer(space->getHandle(), h);
    return 0;
}

// Takes a trigger name, an event name and a timer handle. The trigger is made if needed and
// remains even when the event cannot be registered. The timer is not looked up, so an unknown
// handle gives an event that waits for a message with that number.
int QuiraRegisterTimeEvent(lua_State* L)
{
    QuiraSpace* space = spaceOf(L);
    if (space == nullptr || !lua_isstring(L, 1) || !lua_isstring(L, 2))
        return 0;
    const char* triggerName = lua_tostring(L, 1);
    const char* eventName = lua_tostring(L, 2);
    QuiraTrigger* trigger = getOrCreateTrigger(space, triggerName);
    if (trigger == nullptr)
        return 0;
    QuiraTimeEvent* event = new QuiraTimeEvent(timerArg(L, 3));
    // The event stays ours only when registration fails; after a success it must not be deleted
    // here.
    if (!l_trigger_register_ev_helper(space, eventName, event, trigger->getHandle()))
        delete event;
    return 0;
}

} // namespace

// Adds the functions for one space type, so each type that needs timers requires its own call. The
// strings are the names scripts use and must stay as they are.
void registerQuiraTimerFunctions(QuiraFunctionRegistry& registry, QUIRA_SPACETYPE type)
{
    registry.add(type, nullptr, "QuiraRegisterTimeEvent", &QuiraRegisterTimeEvent);
    registry.add(type, nullptr, "QuiraCreateTimer", &QuiraCreateTimer);
    registry.add(type, nullptr, "QuiraSetTimerPeriodTime", &QuiraSetTimerPeriodTime);
    registry.add(type, nullptr, "QuiraSetTimerRepeat", &QuiraSetTimerRepeat);
    registry.add(type, nullptr, "QuiraSetTimerOnOff", &QuiraSetTimerOnOff);
    registry.add(type, nullptr, "QuiraResetTimer", &QuiraResetTimer);
}
