// Argument errors of script calls: their path-prefixed texts, the rethrow that names the
// argument, and the number-to-int conversion the readers share.
#include "script/args/QuiraInputStack.h"

#include <cmath>
#include <cstdio>

#include "script/space/QuiraLog.h"

// Script arguments are read one by one: a check runs, the value is converted and the index moves
// on. A failed check throws a reason with the script position behind it, and prefixes are then put
// in front on the way out. onCatchQuiraInputException finally leaves the text on the Lua stack.
QuiraInputArgumentException::QuiraInputArgumentException(lua_State* L, const char* reason)
    : m_text(std::string(reason ? reason : "") + create_tail_call_info(L))
{
}

std::string QuiraInputArgumentException::create_tail_call_info(lua_State* L)
{
    lua_Debug ar;
    if (L == nullptr || !quira_debugGetLastCallFunctionInfo(L, ar, 1))
        return std::string();
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), "(line %d of %s)", ar.currentline, ar.short_src);
    return buffer;
}

void QuiraInputArgumentException::appendPrefix(const char* prefix, bool isElementIndex)
{
    // Prefixes arrive from the inside out. The first is joined directly, giving "arg2 is not a
    // number."; after a field name a dot goes between, and after an element index none does.
    if (m_prefixCount == 0 || m_lastPrefixIsIndex)
        m_text = std::string(prefix) + m_text;
    else
        m_text = std::string(prefix) + "." + m_text;
    m_lastPrefixIsIndex = isElementIndex;
    ++m_prefixCount;
}

void QuiraCheckType<bool>::validateCheck(lua_State* L, int index)
{
    if (!lua_isboolean(L, index))
        throw QuiraInputArgumentException(L, " is not a boolean.");
}

void QuiraCheckType<const char*>::validateCheck(lua_State* L, int index)
{
    // Lua also accepts numbers here, just as lua_isnumber accepts a string such as "12".
    if (!lua_isstring(L, index))
        throw QuiraInputArgumentException(L, " is not a string.");
}

void QuiraCheckType<int>::validateCheck(lua_State* L, int index)
{
    if (!lua_isnumber(L, index))
        throw QuiraInputArgumentException(L, " is not a number.");
}

void QuiraInputStack::rethrowWithArgument(QuiraInputArgumentException& e) const
{
    char buffer[20];
    std::snprintf(buffer, sizeof(buffer), "arg%d", m_index);
    buffer[sizeof(buffer) - 1] = '\0';
    e.appendPrefix(buffer, false);
    // Throws a copy of e, which already carries the new prefix.
    throw e;
}

int quiraNumberToInt(lua_Number n)
{
    // NaN fails both range tests below, and casting it to int would be undefined.
    if (std::isnan(n))
        return 0;
    double t = std::trunc(n);
    // Out-of-range values are clamped, since the cast is undefined for them: 3e9 gives 2147483647,
    // while -2.7 is just cut to -2.
    if (t >= 2147483647.0)
        return 2147483647;
    if (t <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(t);
}

QuiraInputStack& operator>>(QuiraInputStack& in, const char*& out)
{
    try {
        QuiraCheckType<const char*>::validateCheck(in.m_state, in.m_index);
    } catch (QuiraInputArgumentException& e) {
        in.rethrowWithArgument(e);
    }
    // The pointer belongs to Lua and lasts only while the value stays on the stack; a number is
    // turned into a string in place.
    out = lua_tostring(in.m_state, in.m_index);
    ++in.m_index;
    return in;
}

QuiraInputStack& operator>>(QuiraInputStack& in, int& out)
{
    try {
        QuiraCheckType<int>::validateCheck(in.m_state, in.m_index);
    } catch (QuiraInputArgumentException& e) {
        in.rethrowWithArgument(e);
    }
    out = quiraNumberToInt(lua_tonumber(in.m_state, in.m_index));
    // Moves on only after success, so a failure still names the right argument.
    ++in.m_index;
    return in;
}

QuiraInputStack& operator>>(QuiraInputStack& in, bool& out)
{
    try {
        QuiraCheckType<bool>::validateCheck(in.m_state, in.m_index);
    } catch (QuiraInputArgumentException& e) {
        in.rethrowWithArgument(e);
    }
    out = lua_toboolean(in.m_state, in.m_index) != 0;
    ++in.m_index;
    return in;
}

std::string quiraArgumentErrorText(const char* functionName, const char* reason)
{
    char buffer[1024];
    std::snprintf(buffer, 1023, "[%s] %s", functionName ? functionName : "", reason ? reason : "");
    return buffer;
}

void onCatchQuiraInputException(lua_State* L, const char* functionName, const std::exception& e)
{
    char buffer[1024];
    std::snprintf(buffer, 1023, "[%s] %s", functionName ? functionName : "", e.what());
    // Lua copies the text, so the local buffer may go; raising the error is left to the caller.
    lua_pushstring(L, buffer);
}
