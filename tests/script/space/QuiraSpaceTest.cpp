/*
 * Drives Lua script spaces through their whole life: creation from a file, calls in both
 * directions, reload, failure and closing. The fixture's space() writes script text to a file and
 * has the bank load it, after which the checks read the Lua state directly. Failures are told
 * apart by numeric return codes and by the text that reaches the log and error hooks. Native
 * functions have to be in the shared registry before a space of their type is created, because the
 * script may call them while it loads. Calls into a space must leave its Lua stack at the height
 * they found.
 */
#include "ScriptTestSupport.h"

#include <cstring>

#include "framework/log/Log.h"
#include "script/space/QuiraLog.h"
#include "script/space/QuiraLuaValues.h"

namespace {

// Each function yields one kind of result, so a test can pick the conversion or failure it needs
// by name. A main must be present, since a file without one fails to load.
const char* kFunctions = R"(
function main() loaded = true end
function ret(v) return v end
function num() return 2.9 end
function neg() return -2.9 end
function yes() return true end
function txt() return "hello world" end
function tbl() return {} end
function none() end
function numstr() return "12.5" end
function fail() error("boom") end
function two(a, b) return a, b end
)";

} // namespace

// The global loaded is assigned only inside main, so finding it true proves that main was called
// and not merely that the file was parsed.
TEST_F(ScriptTest, CreatingASpaceRunsItsFileAndMainAndLogs)
{
    QuiraSpace* s = space(kFunctions);
    ASSERT_NE(s, nullptr);
    lua_getglobal(s->getLuaState(), "loaded");
    EXPECT_TRUE(lua_toboolean(s->getLuaState(), -1));
    lua_pop(s->getLuaState(), 1);
    EXPECT_TRUE(hasLog("init Space [test] of Handle[0] OK!!!"));
    EXPECT_EQ(GetQuiraSpace(s->getLuaState()), s);
    EXPECT_EQ(s->getFileName(), dir.path() + "/test.lua");
}

TEST_F(ScriptTest, RunFunctionResultsAndStackBalance)
{
    QuiraSpace* s = space(kFunctions);
    ASSERT_NE(s, nullptr);
    lua_State* L = s->getLuaState();
    // Height that has to be restored after each call, failing ones included; a leftover value
    // would shift the slots of whatever is read next.
    const int top = lua_gettop(L);

    // Code 0 is success, 2 means the function raised or does not exist, and 3 means it ran but its
    // result has an unsuitable type. Numbers lose their fraction towards zero in a variant: 2.9
    // gives 2 and -2.9 gives -2, where rounding down would give -3. A boolean arrives as a number,
    // true as 1.
    struct VariantCase {
        const char* fn;
        int code;
        int type;
        double number;
    } cases[] = {
        {"num", 0, QuiraVariant::TNUMBER, 2},   {"neg", 0, QuiraVariant::TNUMBER, -2},
        {"yes", 0, QuiraVariant::TNUMBER, 1},   {"none", 0, QuiraVariant::TNIL, 0},
        {"txt", 0, QuiraVariant::TSTRING, 0},   {"tbl", 3, -1, 0},
        {"fail", 2, -1, 0},                     {"missing", 2, -1, 0},
    };
    for (const VariantCase& c : cases) {
        QuiraVariant out;
        // Preset so that a call answering 0 without filling in the type does not pass on a
        // leftover value.
        out.type = -1;
        EXPECT_EQ(s->runFunction(c.fn, 0, nullptr, out), c.code) << c.fn;
        EXPECT_EQ(lua_gettop(L), top) << c.fn;
        // A failed call has no result to compare; the -1 in its row is only a filler.
        if (c.code != 0)
            continue;
        EXPECT_EQ(out.type, c.type) << c.fn;
        if (c.type == QuiraVariant::TNUMBER) {
            EXPECT_EQ(out.value.d, c.number) << c.fn;
        }
        if (c.type == QuiraVariant::TSTRING) {
            EXPECT_STREQ(out.value.s, "hello world");
        }
    }
    EXPECT_TRUE(hasError("function tbl must return simple type"));
    EXPECT_TRUE(hasError("error running function 'fail': "));
    EXPECT_TRUE(hasError("error running function 'missing': "));

    bool b = false;
    // The typed overloads are stricter than the variant one: nil was accepted there with code 0,
    // but is refused here with 3.
    EXPECT_EQ(s->runFunction("none", 0, nullptr, &b), 3);
    EXPECT_TRUE(hasError("function none must return a boolean"));
    EXPECT_EQ(s->runFunction("yes", 0, nullptr, &b), 0);
    EXPECT_TRUE(b);

    double d = 0;
    // A numeric string converts to a number and keeps its fraction, while true is refused,
    // although the variant overload turned it into 1.
    EXPECT_EQ(s->runFunction("numstr", 0, nullptr, &d), 0);
    EXPECT_EQ(d, 12.5);
    EXPECT_EQ(s->runFunction("yes", 0, nullptr, &d), 3);
    EXPECT_TRUE(hasError("function yes must return a number"));

    // Room for five characters and the terminator, so "hello world" is cut to "hello". Cutting
    // still counts as success, and the caller gets no sign of it in the return code.
    char buf[6];
    EXPECT_EQ(s->runFunction("txt", 0, nullptr, buf, sizeof(buf)), 0);
    EXPECT_STREQ(buf, "hello");
    // Read as text the number keeps its fraction, unlike in the variant, where the same function
    // gave 2.
    EXPECT_EQ(s->runFunction("num", 0, nullptr, buf, sizeof(buf)), 0);
    EXPECT_STREQ(buf, "2.9");
    EXPECT_EQ(s->runFunction("txt", 0, nullptr, buf, 0), 0); // no room: nothing written
    EXPECT_EQ(s->runFunction("tbl", 0, nullptr, buf, sizeof(buf)), 3);
    EXPECT_TRUE(hasError("function tbl must return a string"));

    // ret takes one parameter, so Lua drops the second argument. Getting 7 back shows that the
    // arguments are pushed in array order; reversed, "x" would come back and fail as a number.
    QuiraVariant args[2] = {QuiraVariant::number(7), QuiraVariant::string("x")};
    EXPECT_EQ(s->runFunction("ret", 2, args, &d), 0);
    EXPECT_EQ(d, 7);
    EXPECT_EQ(lua_gettop(L), top);
}

namespace {
// A negative count from push_datas stops the call with code 4, distinct from the codes for script
// errors and bad results.
struct FailingPush : QuiraSpace::QuiraValues {
    int push_datas(lua_State*) const override { return -1; }
};
// Serves as arguments and as results in the same call. push_datas must return how many values it
// pushed, because that is the argument count of the call.
struct TwoNumbers : QuiraSpace::QuiraValues {
    double a = 0, b = 0;
    int push_datas(lua_State* L) const override
    {
        lua_pushnumber(L, 3);
        lua_pushnumber(L, 4);
        return 2;
    }
    int get_datas(lua_State* L) override
    {
        // m_resultBase is the stack index of the first result. Fixed slots 1 and 2 would pick up
        // whatever the caller already had on the stack.
        a = lua_tonumber(L, m_resultBase);
        b = lua_tonumber(L, m_resultBase + 1);
        return 2;
    }
};
// Accepts the call but rejects what comes back, which runFunction reports as code 3, the same as a
// result of the wrong type.
struct RefusingResult : QuiraSpace::QuiraValues {
    int get_datas(lua_State*) override { return -1; }
};
} // namespace

TEST_F(ScriptTest, RunFunctionWithPackedValues)
{
    QuiraSpace* s = space(kFunctions);
    ASSERT_NE(s, nullptr);
    lua_State* L = s->getLuaState();
    lua_pushnumber(L, 99); // results are read relative to the caller's stack, not slot 1
    // Taken after the 99 was pushed, so the final check also shows that the caller's own value is
    // neither popped nor buried.
    const int top = lua_gettop(L);
    EXPECT_EQ(s->runFunction("two", FailingPush()), 4);
    TwoNumbers io;
    // The same object fills both roles: it pushes 3 and 4, two returns them unchanged, and they
    // are read back into a and b, which started at 0.
    EXPECT_EQ(s->runFunction("two", io, io), 0);
    EXPECT_EQ(io.a, 3);
    EXPECT_EQ(io.b, 4);
    RefusingResult refuse;
    EXPECT_EQ(s->runFunction("two", io, refuse), 3);
    EXPECT_TRUE(hasError("function two return data failed"));
    bool b;
    // The first result is the number 3, and a number is not taken for a boolean. The message says
    // "a bool" here and "a boolean" in the overload without packed values.
    EXPECT_EQ(s->runFunction("two", io, &b), 3);
    EXPECT_TRUE(hasError("function two must return a bool"));
    EXPECT_EQ(lua_gettop(L), top);
}

// The last argument of createSpace decides what a failed load leaves behind: false closes the
// space and returns null, true keeps it with an emptied state.
TEST_F(ScriptTest, FailedLoadsCloseOrKeepTheSpaceEmpty)
{
    // Valid Lua that lacks main, so it fails at the call of main, whereas broken.lua fails
    // earlier, at the parse. The two steps report different errors.
    std::string noMain = dir.write("nomain.lua", "x = 1\n");
    std::string broken = dir.write("broken.lua", "this is not lua\n");
    EXPECT_EQ(bank()->createSpace("a", noMain.c_str(), 1, nullptr, false), nullptr);
    EXPECT_TRUE(hasError("error running function 'main': "));
    EXPECT_EQ(bank()->createSpace("b", broken.c_str(), 1, nullptr, false), nullptr);
    EXPECT_TRUE(hasError("cannot run configuration file: "));
    // Neither failure may leave a half-made space registered in the bank.
    EXPECT_TRUE(bank()->listAllSpaces().empty());

    QuiraSpace* kept = bank()->createSpace("c", noMain.c_str(), 1, nullptr, true);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(hasLog("Warning: init Space [c] Failed For Load File \"" + noMain +
                       "\"(code 7)!Force Load Empty."));
    // The file name is kept although its load failed.
    EXPECT_EQ(kept->getFileName(), noMain);
    lua_getglobal(kept->getLuaState(), "x");
    EXPECT_TRUE(lua_isnil(kept->getLuaState(), -1)); // cleared: the file's globals are gone
    lua_pop(kept->getLuaState(), 1);
    lua_getglobal(kept->getLuaState(), "QuiraCreateTimer");
    EXPECT_TRUE(lua_isfunction(kept->getLuaState(), -1)); // but the natives are there
    lua_pop(kept->getLuaState(), 1);

    // Used without the bank to reach the order rules: loading a file before initialEmptySpace
    // answers 6, a second initialEmptySpace answers -1, and a null file name answers 1.
    QuiraSpace empty;
    EXPECT_EQ(empty.initialFromFileForEmptySpace("x"), 6);
    ASSERT_EQ(empty.initialEmptySpace("e", 0, nullptr), 0);
    EXPECT_EQ(empty.initialEmptySpace("e", 0, nullptr), -1);
    EXPECT_EQ(empty.initialFromFileForEmptySpace(""), 1);
    EXPECT_EQ(empty.initialFromFileForEmptySpace(nullptr), 1);
}

// Without an error hook an error goes to the log hook, and to stderr only while
// the log echoes: once, with the cause it names itself and no stale errno after it.
TEST_F(ScriptTest, AnErrorWithoutItsHookReachesStderrOnlyWhileTheLogEchoes)
{
    // With the error hook gone, the message has to come out through the log hook, which the
    // fixture still records.
    bank()->setErrorFunc(nullptr);
    const std::string missing = dir.path() + "/missing.lua";
    const std::string line = "cannot run configuration file: cannot open " + missing + ": No such file or directory";
    Tarvik::Log& log = Tarvik::Log::instance();
    // The log is one shared instance, so its echo setting is put back at the end. The checks in
    // between are EXPECTs, which carry on after a failure and so still reach that line.
    const bool echoBefore = log.isEcho();
    for (bool echo : {true, false}) {
        SCOPED_TRACE(echo ? "echo on" : "echo off");
        log.setEcho(echo);
        // Without this the second pass would find the line logged by the first and prove nothing.
        logs.clear();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(bank()->createSpace("m", missing.c_str(), 1, nullptr, false), nullptr);
        // Compared whole and not searched, so a repeated message or any text after the cause fails
        // the test.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), echo ? line + "\n" : "");
        EXPECT_TRUE(hasLog(line));
    }
    log.setEcho(echoBefore);
}

TEST_F(ScriptTest, PathLengthLimitIs2000)
{
    // A real file whose full path is exactly 2000 characters.
    std::string base = dir.path();
    std::string rel;
    // The path is base, a slash, rel, name and ".lua". With a base of 30 characters 1965 are left;
    // each directory takes 191, so ten of them leave 55 for the name. Splitting it up is needed
    // because common file systems limit a single name to 255 characters.
    while (2000 - base.size() - 1 - rel.size() - 4 > 200)
        rel += std::string(190, 'd') + "/";
    std::string name(2000 - base.size() - 1 - rel.size() - 4, 'f');
    std::string path = dir.write(rel + name + ".lua", "function main() end\n");
    ASSERT_EQ(path.size(), 2000u);
    EXPECT_NE(bank()->createSpace("ok", path.c_str(), 1, nullptr, false), nullptr);
    // One character over, 2001 in all, and it has to be refused with the message about length.
    std::string longer = path + "x";
    EXPECT_EQ(bank()->createSpace("long", longer.c_str(), 1, nullptr, false), nullptr);
    EXPECT_TRUE(hasError("Filename(" + longer + ") is too long. It shouldn't lengther than 2000."));
}

TEST_F(ScriptTest, HandlesNamesAndPoolReuse)
{
    std::string path = dir.write("m.lua", "function main() end\n");
    QuiraSpace* a = bank()->createSpace("a", path.c_str(), 1, nullptr, false);
    ASSERT_NE(a, nullptr);
    // A name must be unique within its type only: a second "a" of type 1 is refused, while "a" of
    // type 2 is accepted.
    EXPECT_EQ(bank()->createSpace("a", path.c_str(), 1, nullptr, false), nullptr);
    QuiraSpace* other = bank()->createSpace("a", path.c_str(), 2, nullptr, false);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(bank()->getSpaceCount(1), 1u);
    EXPECT_EQ(bank()->getSpaceCount(2), 1u);

    // Copied out before the space is closed, so that the stale handle can be tried afterwards
    // without touching a.
    QuiraSpaceHandle old = a->getHandle();
    EXPECT_EQ(bank()->delSpace(old), 0);
    EXPECT_TRUE(hasLog("close Space of Handle[0]."));
    EXPECT_EQ(bank()->delSpace(old), -1);
    // Freed spaces go to the end of the pool: fill it until slot 0 comes back.
    QuiraSpace* reused = nullptr;
    // other still holds one slot, so seven more make eight spaces. Slot 0 returns by the seventh,
    // and the pool is then full, which the refused creation at the end relies on.
    for (int i = 0; i < 7 && reused == nullptr; ++i) {
        QuiraSpace* s = bank()->createSpace(("n" + std::to_string(i)).c_str(), path.c_str(), 3, nullptr, false);
        ASSERT_NE(s, nullptr);
        if (s->getHandle().slot == old.slot)
            reused = s;
    }
    ASSERT_NE(reused, nullptr);
    // The old handle names the same slot as the new one but no longer finds anything, so a kept
    // handle cannot reach the slot's next occupant. Looking up by bare index has no such guard and
    // returns whoever is there.
    EXPECT_EQ(bank()->getLuaSpace(old), nullptr);
    EXPECT_EQ(bank()->getLuaSpace(reused->getHandle()), reused);
    EXPECT_EQ(bank()->forceFindSpaceByIndex(old.slot), reused);
    EXPECT_EQ(bank()->createSpace("full", path.c_str(), 3, nullptr, false), nullptr);
}

TEST_F(ScriptTest, ReloadKeepsHandleAndHonoursTheCloseFlag)
{
    // n counts the loads made within one Lua state. A reload into the old state would make it 2;
    // staying at 1 shows that the state was replaced.
    std::string path = dir.write("r.lua", "n = (n or 0) + 1\nfunction main() end\n");
    QuiraSpace* s = bank()->createSpace("r", path.c_str(), 1, nullptr, false);
    ASSERT_NE(s, nullptr);
    QuiraSpaceHandle h = s->getHandle();
    EXPECT_EQ(bank()->reloadSpace(h, path.c_str(), true), 0);
    EXPECT_EQ(bank()->getLuaSpace(h), s);
    EXPECT_EQ(global(s, "n"), 1); // a fresh state

    std::string bad = dir.write("bad.lua", "x = 1\n");
    // A failed reload answers -1 whether or not the space survives, so the caller has to look the
    // handle up to know. With the flag false the same object stays, emptied and carrying the new
    // file name.
    EXPECT_EQ(bank()->reloadSpace(h, bad.c_str(), false), -1);
    EXPECT_EQ(bank()->getLuaSpace(h), s);
    EXPECT_EQ(s->getFileName(), bad);
    EXPECT_TRUE(hasLog("Warning: Reload Space [r] Failed For Load File \"" + bad + "\"(code 7)!Force Load Empty."));
    EXPECT_EQ(bank()->reloadSpace(h, bad.c_str(), true), -1);
    EXPECT_EQ(bank()->getLuaSpace(h), nullptr);
    EXPECT_TRUE(hasError("Reload Space [r] Failed For Load File \"" + bad + "\"(code 7)! Close Space"));
    // The handle died with the closed space, so even a good file cannot be loaded through it.
    EXPECT_EQ(bank()->reloadSpace(h, path.c_str(), true), -1);
}

TEST_F(ScriptTest, FormulaSpaceHasStandardLibrariesOnly)
{
    QuiraSpace* s = space("function main() end", 7, "formula");
    ASSERT_NE(s, nullptr);
    lua_State* L = s->getLuaState();
    for (const char* lib : {"os", "io", "string", "math", "table", "debug", "package"}) {
        lua_getglobal(L, lib);
        EXPECT_TRUE(lua_istable(L, -1)) << lib;
        lua_pop(L, 1);
    }
    // Natives are installed by space type: type 7 gets the libraries but not this function, which
    // a type 1 space has.
    lua_getglobal(L, "QuiraCreateTimer");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
}

TEST_F(ScriptTest, RunFileAndRunBufReportErrors)
{
    QuiraSpace* s = space(kFunctions);
    ASSERT_NE(s, nullptr);
    std::string extra = dir.write("extra.lua", "extra = 5\n");
    // The file runs in the existing state, so its globals join those already there and main is not
    // required.
    EXPECT_EQ(s->runFile(extra.c_str()), 0);
    EXPECT_EQ(global(s, "extra"), 5);
    EXPECT_EQ(s->runFile(""), 1);
    std::string missing = dir.path() + "/nope.lua";
    EXPECT_EQ(s->runFile(missing.c_str()), 1);
    EXPECT_TRUE(hasError("cannot run file(" + missing + "): "));
    EXPECT_EQ(s->runBuf("y = 3"), 0);
    EXPECT_EQ(global(s, "y"), 3);
    EXPECT_EQ(s->runBuf("error('bad')"), 1);
    // A failing buffer has no file to point to, so the script text itself is added to the error.
    EXPECT_TRUE(hasError("\n:\nScript content: error('bad')"));
}

TEST_F(ScriptTest, RegistryInstallsGlobalsAndLibraries)
{
    // Static because the lambda must convert to a plain C function pointer, which rules out
    // captures; a static local can be used without one.
    static int calls;
    calls = 0; // counted afresh on every run of the test
    QuiraFunctionRegistry::instance().add(9, "testlib", "poke", [](lua_State*) -> int {
        ++calls;
        return 0;
    });
    // A null library name makes a global, so this poke and testlib.poke live side by side.
    QuiraFunctionRegistry::instance().add(9, nullptr, "poke", [](lua_State* L) -> int {
        lua_pushnumber(L, 1);
        return 1;
    });
    QuiraFunctionRegistry::instance().add(9, nullptr, "poke", [](lua_State* L) -> int {
        lua_pushnumber(L, 2); // registered later: wins
        return 1;
    });
    QuiraSpace* s = space("function main() testlib.poke(); p = poke() end", 9, "reg");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(global(s, "p"), 2);
}

namespace {
// Stays at 0 as long as Lua never gets to call the installed panic function.
int s_panicsBefore = 0;
int countingPanic(lua_State*)
{
    ++s_panicsBefore;
    return 0;
}
// A native function that raises through the space, as the script API's own would.
int raiseThroughTheSpace(lua_State* L)
{
    // The space is found from the Lua state alone. Inside a protected call setError raises a Lua
    // error and control leaves here, so the return below is not reached.
    GetQuiraSpace(L)->setError("bad argument");
    return 0;
}
} // namespace

TEST_F(ScriptTest, SetErrorRaisesIntoTheProtectedCallOrThrowsWhereLuaWouldPanic)
{
    QuiraSpace* s = space(kFunctions);
    ASSERT_NE(s, nullptr);
    lua_State* L = s->getLuaState();
    // A recognisable function of the test's own, so that it can be seen whether setError puts the
    // previous one back.
    lua_atpanic(L, &countingPanic);

    // Inside a protected call: an ordinary Lua error carrying the caller's position.
    lua_register(L, "raise", &raiseThroughTheSpace);
    s->runBuf("ok, text = pcall(function()\n raise()\n end) ok = tostring(ok)");
    EXPECT_EQ(globalString(s, "ok"), "false");
    EXPECT_NE(globalString(s, "text").find("bad argument(at line 2 of"), std::string::npos) << globalString(s, "text");
    // lua_atpanic returns the function it replaces, so installing the same one again reads the
    // current setting without changing it.
    EXPECT_EQ(lua_atpanic(L, &countingPanic), &countingPanic); // given back

    // Outside any protected call Lua would panic and end the process: the exception
    // comes to the caller with the status, and the previous panic function is back.
    try {
        s->setError("no handler");
        // Reached only if setError comes back normally, which callers must be able to rule out.
        ADD_FAILURE() << "setError returned";
    } catch (const QuiraPanicException& e) {
        EXPECT_EQ(e.status(), LUA_ERRRUN);
        EXPECT_STREQ(e.what(), "no handler");
    }
    EXPECT_EQ(s->getPanicStatus(), LUA_ERRRUN);
    EXPECT_EQ(lua_atpanic(L, &countingPanic), &countingPanic);
    EXPECT_EQ(s_panicsBefore, 0);

    // The space goes on working.
    EXPECT_EQ(s->runBuf("after = 7"), 0);
    EXPECT_EQ(global(s, "after"), 7);
}

TEST_F(ScriptTest, LuaValueReadersAndReturners)
{
    QuiraSpace* s = space(kFunctions);
    ASSERT_NE(s, nullptr);
    lua_State* L = s->getLuaState();
    // Slots are counted from here, so the test does not depend on the stack being empty at the
    // start.
    const int top = lua_gettop(L);
    lua_pushstring(L, "text");
    lua_pushnumber(L, 2.5);
    lua_pushboolean(L, 1);
    lua_pushnil(L);
    lua_newtable(L);
    EXPECT_STREQ(quiraGetString(L, top + 1), "text");
    EXPECT_STREQ(quiraGetString(L, top + 2), "2.5"); // a number reads as its text
    EXPECT_STREQ(quiraGetString(L, top + 4), "");
    EXPECT_STREQ(quiraGetString(L, top + 5), "");
    // Still 2.5 after the same slot was read as text. A string that is no number reads as 0 and
    // raises nothing.
    EXPECT_EQ(quiraGetNumber(L, top + 2), 2.5);
    EXPECT_EQ(quiraGetNumber(L, top + 1), 0);
    EXPECT_TRUE(quiraGetBoolean(L, top + 3));
    EXPECT_FALSE(quiraGetBoolean(L, top + 4));
    EXPECT_FALSE(quiraGetBoolean(L, top + 9)); // beyond the stack
    lua_settop(L, top);

    // Each returner pushes exactly one value and answers 1, the result count a native function
    // owes Lua, so it can stand directly in a return statement. A null string pushes a value too,
    // which keeps that count true.
    EXPECT_EQ(quiraReturnString(L, "back"), 1);
    EXPECT_EQ(quiraReturnString(L, nullptr), 1);
    EXPECT_EQ(quiraReturnNumber(L, -4), 1);
    EXPECT_EQ(quiraReturnBoolean(L, false), 1);
    ASSERT_EQ(lua_gettop(L), top + 4);
    EXPECT_STREQ(lua_tostring(L, top + 1), "back");
    EXPECT_STREQ(lua_tostring(L, top + 2), "");
    EXPECT_EQ(lua_tonumber(L, top + 3), -4);
    // Both checks are needed, since nil would also read as false.
    EXPECT_TRUE(lua_isboolean(L, top + 4) && !lua_toboolean(L, top + 4));
    lua_settop(L, top);
}

// Registered functions are plain globals of the new state: seen by rawget and
// pairs before any script reads them, no metatable on _G, and a script's own
// strict-globals guard on _G leaves every one of them reachable.
TEST_F(ScriptTest, NativeFunctionsArePlainGlobalsFromTheStart)
{
    // A lambda without captures converts to lua_CFunction; one and two return different numbers so
    // that a mix-up would show.
    static const lua_CFunction one = [](lua_State* L) -> int {
        lua_pushnumber(L, 1);
        return 1;
    };
    static const lua_CFunction two = [](lua_State* L) -> int {
        lua_pushnumber(L, 2);
        return 1;
    };
    QuiraFunctionRegistry::instance().add(10, nullptr, "plainOne", one);
    QuiraFunctionRegistry::instance().add(10, nullptr, "plainTwo", two);
    // The file's first lines run before anything has read a global.
    QuiraSpace* s = space(R"(
rawOne = type(rawget(_G, "plainOne")) == "function" and 1 or 0
rawTwo = type(rawget(_G, "plainTwo")) == "function" and 1 or 0
noMeta = getmetatable(_G) == nil and 1 or 0
listed = 0
for k, v in pairs(_G) do
  if (k == "plainOne" or k == "plainTwo") and type(v) == "function" then listed = listed + 1 end
end
setmetatable(_G, {__index = function(_, k) error("undeclared " .. k) end})
function main()
  answers = plainOne() * 10 + plainTwo()
  local ok, err = pcall(function() return notDeclared end)
  guarded = (not ok and string.find(err, "undeclared notDeclared", 1, true)) and 1 or 0
end)", 10, "plain");
    ASSERT_NE(s, nullptr) << (errors.empty() ? "" : errors.back());
    EXPECT_EQ(global(s, "rawOne"), 1);
    EXPECT_EQ(global(s, "rawTwo"), 1);
    EXPECT_EQ(global(s, "noMeta"), 1);
    EXPECT_EQ(global(s, "listed"), 2);
    EXPECT_EQ(global(s, "answers"), 12);
    EXPECT_EQ(global(s, "guarded"), 1);
    double v = 0;
    // A native is called by name from C++ just as a script function is.
    EXPECT_EQ(s->runFunction("plainTwo", 0, nullptr, &v), 0);
    EXPECT_EQ(v, 2);

    // Every function the runtime registers for the UI type, the same way: all
    // in place before any read, and all reachable behind a strict guard.
    QuiraSpace* ui = space("function main() end", 0, "ui");
    ASSERT_NE(ui, nullptr);
    const QuiraFunctionRegistry::Entry* entry = QuiraFunctionRegistry::instance().find(0);
    ASSERT_NE(entry, nullptr);
    ASSERT_FALSE(entry->globals.empty());
    lua_State* L = ui->getLuaState();
    lua_newtable(L);
    int n = 0;
    // Builds a Lua array of the names, counted from 1 so that ipairs visits them all. lua_rawseti
    // pops the name and lua_setglobal the table, which leaves the stack balanced.
    for (const auto& f : entry->globals) {
        lua_pushstring(L, f.first);
        lua_rawseti(L, -2, ++n);
    }
    lua_setglobal(L, "registered");
    // Names are checked twice, by rawget and pairs before the guard exists and by ordinary reads
    // behind it. The pcall keeps one absent name from ending the loop, and joining the failures
    // into a string lets the check below show which ones they were.
    ASSERT_EQ(ui->runBuf(R"(
local listed = {}
for k, v in pairs(_G) do if type(v) == "function" then listed[k] = true end end
missing = {}
for _, name in ipairs(registered) do
  if type(rawget(_G, name)) ~= "function" or not listed[name] then table.insert(missing, name) end
end
setmetatable(_G, {__index = function(_, k) error("undeclared " .. k) end})
for _, name in ipairs(registered) do
  local ok, f = pcall(function() return _G[name] end)
  if not ok or f ~= rawget(_G, name) then table.insert(missing, "guarded " .. name) end
end
missing = table.concat(missing, ",")
timer = QuiraCreateTimer()
)"), 0) << (errors.empty() ? "" : errors.back());
    EXPECT_EQ(globalString(ui, "missing"), "");
    EXPECT_EQ(global(ui, "timer"), 0); // a runtime function answers behind the guard
}
