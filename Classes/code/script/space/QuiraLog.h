#pragma once
#include <lua.hpp>

// Logging of the script framework; the texts go to the space bank's log and error hooks.
void quiraLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void quiraError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Source and current line of the Lua function `level` levels up; false when there is no
// such level (the record then holds line -1000 and "<Unknown Source>").
bool quira_debugGetLastCallFunctionInfo(lua_State* L, lua_Debug& ar, int level);

namespace quira {
// Raises the value on top of the stack as a Lua error without a message handler. Every
// protected call of the framework runs without a handler, so this is lua_error.
inline int lua_set_error(lua_State* L) { return lua_error(L); }
} // namespace quira
