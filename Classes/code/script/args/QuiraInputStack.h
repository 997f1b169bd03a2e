#pragma once
#include <exception>
#include <string>

#include <lua.hpp>

// A script argument of the wrong type. Thrown by value and caught by const reference;
// readers on the way out put their part of the argument's path in front of the reason.
class QuiraInputArgumentException : public std::exception {
public:
    QuiraInputArgumentException(lua_State* L, const char* reason);
    ~QuiraInputArgumentException() override = default;
    const char* what() const noexcept override { return m_text.c_str(); }

    void appendPrefix(const char* prefix, bool isElementIndex);
    static std::string create_tail_call_info(lua_State* L);

    std::string m_text;
    int m_prefixCount = 0;
    bool m_lastPrefixIsIndex = false;
};

// The type test of one value type; throws QuiraInputArgumentException when refused.
template <class T> struct QuiraCheckType;
template <> struct QuiraCheckType<bool> {
    static void validateCheck(lua_State* L, int index);
};
template <> struct QuiraCheckType<const char*> {
    static void validateCheck(lua_State* L, int index);
};
template <> struct QuiraCheckType<int> {
    static void validateCheck(lua_State* L, int index);
};

// The argument cursor of one native call.
class QuiraInputStack {
public:
    explicit QuiraInputStack(lua_State* L, int first = 1) : m_index(first), m_state(L) {}
    int m_index;
    lua_State* m_state;

    // Wraps a reader's type failure in "arg%d" and passes it on.
    [[noreturn]] void rethrowWithArgument(QuiraInputArgumentException& e) const;
};

QuiraInputStack& operator>>(QuiraInputStack& in, const char*& out);
QuiraInputStack& operator>>(QuiraInputStack& in, int& out);
QuiraInputStack& operator>>(QuiraInputStack& in, bool& out);

// Converts a Lua number to a signed 32-bit integer, truncating toward zero; values out of
// range saturate (a plain cast would be undefined).
int quiraNumberToInt(lua_Number n);

// Formats "[%s] %s" (function name, reason) as the script error text: at most 1022
// characters, the way the 1024-byte error buffer holds it.
std::string quiraArgumentErrorText(const char* functionName, const char* reason);

// Pushes the error text of a caught argument exception; the caller raises it with
// lua_error after its catch block, so no C++ object is live while Lua unwinds.
void onCatchQuiraInputException(lua_State* L, const char* functionName, const std::exception& e);

// Runs the body of a native function: reads and logic inside, errors turned into a Lua
// error "[name] reason" raised outside the catch. The body answers its result count.
template <class Body>
int quiraGuardedCall(lua_State* L, const char* functionName, Body&& body)
{
    bool failed = false;
    int results = 0;
    try {
        results = body();
    } catch (const std::exception& e) {
        onCatchQuiraInputException(L, functionName, e);
        failed = true;
    }
    if (failed)
        return lua_error(L);
    return results;
}
