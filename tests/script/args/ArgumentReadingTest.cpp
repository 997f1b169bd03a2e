/*
 * Checks how native functions read Lua arguments and how a bad argument is reported. A small
 * native function reads an int, a bool and a string and hands them back; a table of argument texts
 * is run through it from Lua and compared with the expected values or error text. A destructor
 * counter shows that C++ locals are cleaned up when a read fails. The last test builds the error
 * text directly, without a Lua state.
 */
#include "ScriptTestSupport.h"

#include "script/args/QuiraInputStack.h"

namespace {

int g_destroyed = 0;
struct Counted {
    ~Counted() { ++g_destroyed; }
};

// reads(int, bool, string) and answers them back.
int readAll(lua_State* L)
{
    return quiraGuardedCall(L, "readAll", [&]() -> int {
        // Declared before the reads, so it is alive when one of them fails and its destructor has
        // to run on the way out.
        Counted local;
        int i = 0;
        bool b = false;
        const char* s = nullptr;
        QuiraInputStack in(L);
        in >> i >> b >> s;
        lua_pushnumber(L, i);
        lua_pushboolean(L, b);
        lua_pushstring(L, s);
        return 3;
    });
}

// Calls readAll from Lua with the given argument text; answers "ok:i,b,s" or the error.
std::string call(lua_State* L, const std::string& args)
{
    std::string chunk = "local i, b, s = readAll(" + args + ")\nreturn 'ok:' .. i .. ',' .. tostring(b) .. ',' .. s";
    // The leading "=" makes Lua use "case" as the chunk name exactly as written, giving "of case"
    // in the errors.
    luaL_loadbuffer(L, chunk.c_str(), chunk.size(), "=case");
    int status = lua_pcall(L, 0, 1, 0);
    std::string out = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
    // Success and failure both leave one value, the result or the message, so a single pop
    // balances the stack.
    lua_pop(L, 1);
    return status == 0 ? out : "err:" + out;
}

} // namespace

TEST(ArgumentReading, ReaderCases)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_register(L, "readAll", &readAll);
    // Numeric strings pass as numbers and numbers as strings. Fractions are cut toward zero (7.9
    // gives 7, -7.9 gives -7) and 1e12 is held at the int maximum. Booleans are strict: 1 and nil
    // are refused, and a missing argument fails like one of the wrong type.
    struct Case {
        const char* args;
        const char* expect;
    } cases[] = {
        {"1, true, 'x'", "ok:1,true,x"},
        {"'12', false, 5", "ok:12,false,5"},
        {"7.9, true, 'a'", "ok:7,true,a"},
        {"-7.9, true, 'a'", "ok:-7,true,a"},
        {"1e12, true, 'a'", "ok:2147483647,true,a"},
        {"true, true, 'a'", "err:[readAll] arg1 is not a number.(line 1 of case)"},
        {"'x1', true, 'a'", "err:[readAll] arg1 is not a number.(line 1 of case)"},
        {"1, 1, 'a'", "err:[readAll] arg2 is not a boolean.(line 1 of case)"},
        {"1, nil, 'a'", "err:[readAll] arg2 is not a boolean.(line 1 of case)"},
        {"1, true, {}", "err:[readAll] arg3 is not a string.(line 1 of case)"},
        {"1, true", "err:[readAll] arg3 is not a string.(line 1 of case)"},
    };
    // Eleven cases follow, so the counter must end at 11.
    g_destroyed = 0;
    for (const Case& c : cases)
        EXPECT_EQ(call(L, c.args), c.expect) << c.args;
    // Every body's local was destroyed, also when its read failed.
    EXPECT_EQ(g_destroyed, static_cast<int>(sizeof(cases) / sizeof(cases[0])));
    EXPECT_EQ(lua_gettop(L), 0);

    // Called straight from native code there is no calling Lua level: no line text.
    lua_pushcfunction(L, &readAll);
    // A boolean in first place fails the first read, so the two missing arguments are not reached.
    lua_pushboolean(L, 1);
    ASSERT_NE(lua_pcall(L, 1, 0, 0), 0);
    EXPECT_STREQ(lua_tostring(L, -1), "[readAll] arg1 is not a number.");
    lua_close(L);
}

TEST(ArgumentReading, PrefixPathAndCut)
{
    QuiraInputArgumentException e(nullptr, " is not a number.");
    // Prefixes are added from the inside out. The text grows from "x is not a number." to "[3].x
    // is not a number." and then gets arg2 in front; the true flag is what puts the dot after
    // "[3]".
    e.appendPrefix("x", false);
    e.appendPrefix("[3]", true);
    e.appendPrefix("arg2", false);
    EXPECT_STREQ(e.what(), "arg2[3].x is not a number.");

    std::string reason(3000, 'r');
    QuiraInputArgumentException longOne(nullptr, reason.c_str());
    std::string text = quiraArgumentErrorText("f", longOne.what());
    // The text is cut to 1022 characters: "[f] " takes 4, leaving room for 1018 of the 3000.
    EXPECT_EQ(text.size(), 1022u);
    EXPECT_EQ(text.substr(0, 5), "[f] r");
}
