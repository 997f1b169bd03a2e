#pragma once
#include "ScriptTestSupport.h"

#include "script/event/QuiraEvents.h"
#include "script/trigger/QuiraTrigger.h"

// Script prelude: every trigger action appends to `log`; `seen()` reads it back.
inline std::string withLog(const std::string& body)
{
    return "log = {}\nfunction note(x) table.insert(log, tostring(x)) end\n" + body;
}

inline std::string seen(QuiraSpace* s)
{
    s->runBuf("__seen = table.concat(log, ',') log = {}");
    lua_State* L = s->getLuaState();
    lua_getglobal(L, "__seen");
    std::string r = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return r;
}

// A trigger whose condition holds and whose action notes its name.
inline std::string trig(const std::string& name)
{
    return "function " + name + "_Conditions() return true end\nfunction " + name + "_Actions() note('" + name +
           "') end\n";
}
