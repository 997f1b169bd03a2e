#pragma once
#include <lua.hpp>

// Thin readers and returners over the Lua stack for native script functions.
// A reader answers the neutral value ("", 0, false) for a missing or mistyped slot;
// a returner pushes its value and answers 1, the count a C function returns.
const char* quiraGetString(lua_State* L, int index);
double quiraGetNumber(lua_State* L, int index);
bool quiraGetBoolean(lua_State* L, int index);
int quiraReturnString(lua_State* L, const char* value);
int quiraReturnNumber(lua_State* L, double value);
int quiraReturnBoolean(lua_State* L, bool value);
