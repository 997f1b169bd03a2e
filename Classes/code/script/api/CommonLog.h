#pragma once
#include <lua.hpp>

// The script log call. Its texts (handler traces, task-group names, missing custom data)
// are deliberately written nowhere.
void r_CommonLog(lua_State* L, const char* const& text);
