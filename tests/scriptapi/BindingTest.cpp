/*
 * Checks the layer that makes plain C++ functions callable from scripts. Each r_ function receives
 * converted arguments, and QUIRA_API wraps it in an l_ function that reads the Lua arguments,
 * calls it, and pushes the result or raises a Lua error. SetUp puts the l_ functions in a library
 * named t, and the tests run small Lua snippets against it. Most r_ functions hand their argument
 * straight back, so a result shows how the value was read on the way in and written on the way
 * out.
 */
#include "support/ApiTest.h"

#include <climits>

#include "framework/stream/Exceptions.h"
#include "scriptapi/binding/QuiraStub.h"

using Tarvik::TinyBinary;

namespace {

// Counts the runs of r_tNothing and r_SetUINodeAction. SetUp sets it to 0, so a test can show that
// a bad argument kept the function from running.
int g_calls = 0;

int r_tInt(lua_State*, const int& v) { return v; }
unsigned r_tUnsigned(lua_State*, const unsigned& v) { return v; }
bool r_tBool(lua_State*, const bool& v) { return v; }
const char* r_tStr(lua_State*, const char* const& v) { return v; }
TinyBinary r_tBin(lua_State*, const TinyBinary& v) { return v; }
std::vector<int> r_tIntList(lua_State*, const std::vector<int>& v) { return v; }
std::vector<std::string> r_tStrList(lua_State*, const std::vector<const char*>& v)
{
    // The elements are bare pointers to texts that Lua holds, so they are copied into strings
    // before the result leaves.
    return std::vector<std::string>(v.begin(), v.end());
}
Point2D r_tPoint(lua_State*, const Point2D& p) { return p; }
const char* r_tNull(lua_State*) { return nullptr; }
void r_tNothing(lua_State*, const int&) { ++g_calls; }
int r_SetUINodeAction(lua_State*, const int&, const char* const&, const std::vector<UIActionQuiraData>& steps,
                      const int&)
{
    ++g_calls;
    return static_cast<int>(steps.size());
}
int r_tThrow(lua_State*, const int& n)
{
    throw Tarvik::OutOfBoundException("::<< vector size(%d) larger than %d", n, 255);
}

int r_tLong(lua_State*, const int& n)
{
    // Makes an exception text of n characters, long enough to reach the limit on error texts.
    throw Tarvik::OutOfBoundException("%s", std::string(static_cast<size_t>(n), 'x').c_str());
}

QUIRA_API(tLong)
QUIRA_API(tInt)
QUIRA_API(tUnsigned)
QUIRA_API(tBool)
QUIRA_API(tStr)
QUIRA_API(tBin)
QUIRA_API(tIntList)
QUIRA_API(tStrList)
QUIRA_API(tPoint)
QUIRA_API(tNull)
QUIRA_API(tNothing)
QUIRA_API(SetUINodeAction)
QUIRA_API(tThrow)

class BindingTest : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        // The registry lasts for the whole process while SetUp runs for each test, so the
        // functions are added only the first time.
        static bool added = false;
        if (!added) {
            // A library keeps these test functions out of the globals the registry check reads.
            const std::pair<const char*, lua_CFunction> fns[] = {
                {"tInt", l_tInt},         {"tUnsigned", l_tUnsigned}, {"tBool", l_tBool},
                {"tStr", l_tStr},         {"tBin", l_tBin},           {"tIntList", l_tIntList},
                {"tStrList", l_tStrList}, {"tPoint", l_tPoint},       {"tNull", l_tNull},
                {"tNothing", l_tNothing}, {"SetUINodeAction", l_SetUINodeAction}, {"tThrow", l_tThrow}, {"tLong", l_tLong}};
            for (auto& f : fns)
                QuiraFunctionRegistry::instance().add(0, "t", f.first, f.second);
            added = true;
        }
        s = space(0, "MainUI");
        g_calls = 0;
    }
    QuiraSpace* s = nullptr;
};

TEST_F(BindingTest, ConvertsEachArgumentKind)
{
    // Fractions are cut towards zero (-3.7 gives -3), numbers outside the type's range stop at its
    // ends, and NaN becomes 0. A list ends at its first nil, so {1, 2, nil, 4} has two elements.
    // The number 42 read as bytes is the two characters of its text.
    struct Case {
        const char* expr;
        double expected;
    } cases[] = {
        {"t.tInt(3.7)", 3},
        {"t.tInt(-3.7)", -3},
        {"t.tInt('35')", 35},
        {"t.tInt(3e9)", INT_MAX},
        {"t.tInt(-3e9)", INT_MIN},
        {"t.tInt(0/0)", 0},
        {"t.tUnsigned(-1)", 0},
        {"t.tUnsigned(4294967296)", 4294967295.0},
        {"t.tUnsigned(4294967295.9)", 4294967295.0},
        {"#t.tBin(42)", 2},
        {"#t.tIntList({1, 2, nil, 4})", 2},
        {"#t.tIntList({})", 0},
        {"t.tPoint({x = 1.5, y = -2, z = 9}).y", -2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(number(s, c.expr), c.expected) << c.expr;

    EXPECT_EQ(eval(s, "t.tStr(42)"), "42");
    EXPECT_EQ(eval(s, "tostring(t.tBool(false))"), "false");
    // The length 4 is given because a std::string made from the bare literal would end at the
    // first zero byte.
    EXPECT_EQ(eval(s, "t.tBin('a\\0b\\0')"), std::string("a\0b\0", 4));
    EXPECT_EQ(eval(s, "table.concat(t.tStrList({'a', 7, 'c'}), ',')"), "a,7,c");
    EXPECT_EQ(eval(s, "t.tNull()"), "nil");
    EXPECT_EQ(eval(s, "type(t.tIntList({}))"), "table");
    // A void function returns no value at all, whereas the null text above comes back as one nil.
    EXPECT_EQ(eval(s, "select('#', t.tNothing(1))"), "0");
}

// Numbers read as texts are converted one by one; a list of them reads as far as any
// list does, and each text still holds its own number when the call runs (the
// collector runs without pause, so a text nothing holds would be gone).
TEST_F(BindingTest, NumbersReadAsTextsReadUpToTheListBound)
{
    ASSERT_EQ(run(s, "collectgarbage('setpause', 0)"), "");
    const char* check = "local ok = #r == %d for i = 1, #r do ok = ok and r[i] == tostring(i) end return ok";
    struct Case {
        // 65535 is the most a list reads; with 65536 elements the last one is dropped without an
        // error.
        int elements, read;
    } cases[] = {{65535, 65535}, {65536, 65535}, {9000, 9000}};
    for (const Case& c : cases) {
        char tail[160];
        std::snprintf(tail, sizeof(tail), check, c.read);
        std::string code = "local l = {} for i = 1, " + std::to_string(c.elements) + " do l[i] = i end " +
                           "local r = t.tStrList(l) " + tail;
        // eval takes an expression, so the statements are wrapped in a function that is called at
        // once.
        EXPECT_EQ(eval(s, "tostring((function() " + code + " end)())"), "true") << c.elements;
    }
    EXPECT_EQ(eval(s, "table.concat(t.tStrList({1, 'b', 3.5, 4}), ',')"), "1,b,3.5,4");
}

TEST_F(BindingTest, ArgumentErrorsNameFunctionArgumentAndScriptLine)
{
    // The path in each text counts from 1 and leads to the first value that does not fit, such as
    // arg3[2].type for the second step's type. A missing argument reads like nil, and booleans are
    // strict: 1 is refused. An exception from the function itself gets the name in front but no
    // script line.
    struct Case {
        const char* call;
        const char* text;
    } cases[] = {
        {"t.SetUINodeAction(1, 'n', {{type=1,time=0,targetType=0,p1=0,p2=0,p3=0,reverse=0}, {type='x'}}, 0)",
         "[SetUINodeAction] arg3[2].type is not a number.(line 27 of Scripts/ui/MainUI.lua)"},
        {"t.SetUINodeAction(1, 'n', {{type=1,time=0,targetType=0,p1=0,p2=0,p3=0,reverse=0}, 5}, 0)",
         "[SetUINodeAction] arg3[2] is not a table.(line 27 of Scripts/ui/MainUI.lua)"},
        {"t.SetUINodeAction(nil, 'n', {}, 0)", "[SetUINodeAction] arg1 is not a number.(line 27 of Scripts/ui/MainUI.lua)"},
        {"t.SetUINodeAction(1, 'n', {})", "[SetUINodeAction] arg4 is not a number.(line 27 of Scripts/ui/MainUI.lua)"},
        {"t.tPoint({x = 1})", "[tPoint] arg1.y is not a number.(line 27 of Scripts/ui/MainUI.lua)"},
        {"t.tBool(nil)", "[tBool] arg1 is not a boolean.(line 27 of Scripts/ui/MainUI.lua)"},
        {"t.tBool(1)", "[tBool] arg1 is not a boolean.(line 27 of Scripts/ui/MainUI.lua)"},
        {"t.tStr({})", "[tStr] arg1 is not a string.(line 27 of Scripts/ui/MainUI.lua)"},
        {"t.tBin(string.rep('x', 65536))", "[tBin] arg1 is too long.(line 27 of Scripts/ui/MainUI.lua)"},
        {"t.tThrow(256)", "[tThrow] ::<< vector size(256) larger than 255"},
    };
    for (const Case& c : cases) {
        std::string code = std::string(26, '\n') + "local r = " + c.call;
        EXPECT_EQ(run(s, code), c.text) << c.call;
    }
    // Arguments are converted before the function is entered, so none of the failed calls reached
    // it.
    EXPECT_EQ(g_calls, 0);
}

TEST_F(BindingTest, NoCallerLevelMeansNoPositionAndLongTextsAreCut)
{
    lua_State* L = s->getLuaState();
    lua_pushcfunction(L, l_tBool);
    // Called straight from C++, the function has no Lua caller whose file and line could be added.
    ASSERT_NE(lua_pcall(L, 0, 1, 0), 0);
    EXPECT_STREQ(lua_tostring(L, -1), "[tBool] arg1 is not a boolean.");
    lua_pop(L, 1);

    std::string err = run(s, "t.tLong(2000)");
    // The cut counts the prefix too: "[tLong] " takes 8 of the 1022 characters, leaving 1014 of
    // the 2000 x.
    EXPECT_EQ(err.size(), 1022u);
    EXPECT_EQ(err.substr(0, 10), "[tLong] xx");
}

} // namespace
