#pragma once
#include <stdexcept>
#include <string>

#include <lua.hpp>

// Logging of the script framework; the texts go to the space bank's log and error hooks.
void quiraLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void quiraError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Source and current line of the Lua function `level` levels up; false when there is no
// such level (the record then holds line -1000 and "<Unknown Source>").
bool quira_debugGetLastCallFunctionInfo(lua_State* L, lua_Debug& ar, int level);

// A Lua error raised where no protected call would catch it: the state's status and the
// error text, thrown by the panic function instead of ending the process.
class QuiraPanicException : public std::runtime_error {
public:
    QuiraPanicException(int status, const std::string& text) : std::runtime_error(text), m_status(status) {}
    int status() const { return m_status; }

private:
    int m_status;
};

namespace quira {
// The panic function in force while setError raises: records the state's status in its
// space and throws QuiraPanicException (the C++ build of Lua unwinds through it).
int l_onPanicProtect(lua_State* L);

// Raises the value on top of the stack as a Lua error without a message handler. Every
// protected call of the framework runs without a handler, so this is lua_error.
inline int lua_set_error(lua_State* L) { return lua_error(L); }
} // namespace quira
