// Lua functions that switch events and triggers and read the delivery context.
#include <cmath>

#include "script/space/QuiraSpace.h"
#include "script/trigger/QuiraTrigger.h"

namespace {

// A name argument must be a string or a number; anything else makes the call do nothing.
const char* nameArg(lua_State* L, int index) { return lua_isstring(L, index) ? lua_tostring(L, index) : nullptr; }

// Null when the state has no space, which turns the calls below into no-ops.
QuiraTriggerBank* bankOf(lua_State* L)
{
    QuiraSpace* space = GetQuiraSpace(L);
    return space ? space->getTriggerBank() : nullptr;
}

void switchAll(const std::vector<QuiraEvent*>& events, bool on)
{
    for (QuiraEvent* e : events)
        e->setOnOff(on);
}

// The flag is the first argument here, since there is no name or type before it. The events are
// switched one by one, so events added later are not affected.
int QuiraSetSpaceEventOnOff(lua_State* L)
{
    if (QuiraTriggerBank* bank = bankOf(L)) {
        std::vector<QuiraEvent*> events;
        bank->listEvents(events);
        switchAll(events, lua_toboolean(L, 1) != 0);
    }
    return 0;
}

// Switches the events of one type. The type must be a number or a numeric string; otherwise
// nothing changes.
int QuiraSetTypeEventOnOff(lua_State* L)
{
    QuiraTriggerBank* bank = bankOf(L);
    if (bank == nullptr || !lua_isnumber(L, 1))
        return 0;
    double n = std::trunc(lua_tonumber(L, 1));
    // Folds the number into 16 bits, with fmod first so that the integer conversion stays in
    // range: 65537 becomes 1, and -1 becomes 65535. Values that are not finite count as type 0.
    uint16_t type = std::isfinite(n) ? static_cast<uint16_t>(static_cast<int64_t>(std::fmod(n, 65536.0))) : 0;
    std::vector<QuiraEvent*> events;
    bank->listEventByType(type, events);
    switchAll(events, lua_toboolean(L, 2) != 0);
    return 0;
}

// Switches the events bound to the trigger and leaves the trigger's own switch alone, so events
// and trigger can be off independently.
int QuiraSetTriggerEventOnOff(lua_State* L)
{
    QuiraTriggerBank* bank = bankOf(L);
    const char* name = nameArg(L, 1);
    if (bank == nullptr || name == nullptr)
        return 0;
    QuiraTrigger* trigger = bank->getTrigger(QuiraFixedName(name));
    if (trigger == nullptr)
        return 0;
    std::vector<QuiraEvent*> events;
    bank->listEventByTrigger(trigger->getHandle(), events);
    switchAll(events, lua_toboolean(L, 2) != 0);
    return 0;
}

// An unknown event name is ignored without an error, as is an unknown trigger name in the other
// calls.
int QuiraSetEventOnOff(lua_State* L)
{
    QuiraTriggerBank* bank = bankOf(L);
    const char* name = nameArg(L, 1);
    if (bank == nullptr || name == nullptr)
        return 0;
    if (QuiraEvent* e = bank->getEvent(QuiraFixedName(name)))
        e->setOnOff(lua_toboolean(L, 2) != 0);
    return 0;
}

// Acts on the trigger itself, whose doAction tests its own switch before the condition. Its events
// keep their settings.
int QuiraSetTriggerOnOff(lua_State* L)
{
    QuiraTriggerBank* bank = bankOf(L);
    const char* name = nameArg(L, 1);
    if (bank == nullptr || name == nullptr)
        return 0;
    if (QuiraTrigger* t = bank->getTrigger(QuiraFixedName(name)))
        t->setOnOff(lua_toboolean(L, 2) != 0);
    return 0;
}

// Shared lookup of the context getters. Null stands for a missing space, a bad name or an unknown
// value alike, so the callers cannot tell these apart.
QuiraVariant* contextValue(lua_State* L)
{
    QuiraSpace* space = GetQuiraSpace(L);
    const char* name = nameArg(L, 1);
    if (space == nullptr || name == nullptr)
        return nullptr;
    return space->getContextValue(name);
}

// Returns the value in its own type, or no result at all when there is none.
int getContext(lua_State* L)
{
    QuiraVariant* v = contextValue(L);
    if (v == nullptr)
        return 0;
    quira_push(L, *v);
    // The result count decides whether Lua sees the pushed value; a type outside this range gives
    // the script nothing.
    return v->type >= QuiraVariant::TNIL && v->type <= QuiraVariant::TUSERDATA ? 1 : 0;
}

// Always returns one boolean. A missing value or another type reads as false, without Lua's usual
// truth rules, so a number 1 gives false too.
int getContextBool(lua_State* L)
{
    QuiraVariant* v = contextValue(L);
    lua_pushboolean(L, v && v->type == QuiraVariant::TBOOLEAN && v->value.b);
    return 1;
}

// Gives nil for other types; numbers are not turned into text.
int getContextString(lua_State* L)
{
    QuiraVariant* v = contextValue(L);
    if (v && v->type == QuiraVariant::TSTRING && v->value.s)
        lua_pushstring(L, v->value.s);
    else
        lua_pushnil(L);
    return 1;
}

// Drops the fraction toward zero, so 2.9 gives 2 and -2.9 gives -2. A missing value or another
// type gives 0, which a script cannot tell from a stored 0; getContext keeps both differences.
int getContextNumber(lua_State* L)
{
    QuiraVariant* v = contextValue(L);
    lua_pushnumber(L, v && v->type == QuiraVariant::TNUMBER ? std::trunc(v->value.d) : 0);
    return 1;
}

} // namespace

void registerQuiraSwitchFunctions(QuiraFunctionRegistry& registry, QUIRA_SPACETYPE type)
{
    registry.add(type, nullptr, "QuiraSetSpaceEventOnOff", &QuiraSetSpaceEventOnOff);
    registry.add(type, nullptr, "QuiraSetTypeEventOnOff", &QuiraSetTypeEventOnOff);
    registry.add(type, nullptr, "QuiraSetTriggerEventOnOff", &QuiraSetTriggerEventOnOff);
    registry.add(type, nullptr, "QuiraSetEventOnOff", &QuiraSetEventOnOff);
    registry.add(type, nullptr, "QuiraSetTriggerOnOff", &QuiraSetTriggerOnOff);
    registry.add(type, nullptr, "getContext", &getContext);
    registry.add(type, nullptr, "getContextBool", &getContextBool);
    registry.add(type, nullptr, "getContextString", &getContextString);
    registry.add(type, nullptr, "getContextNumber", &getContextNumber);
}
