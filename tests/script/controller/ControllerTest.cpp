/*
 * Tests the controller that loads a tree of Lua scripts into spaces and delivers messages to them,
 * and the parameter stacks that go with a delivery. The fixture writes one script for each row of
 * the controller's space table into a temporary res folder, with a patch folder searched before
 * it. A script whose type has the init event appends its name to a text file when that event
 * fires, so the load order can be read back. The ctl functions let a script report the depth,
 * parameters and current space it sees. The controller, function registry and parameter manager
 * are shared between tests, so the fixture resets the controller on both sides of a test.
 */
#include "ScriptLuaHelpers.h"

#include <fstream>
#include <sstream>

#include "script/controller/CLuaController.h"
#include "script/controller/QuiraScriptFiles.h"
#include "script/param/QuiraMessageParamManager_Set.h"

namespace {

int testDepth(lua_State* L)
{
    lua_pushnumber(L, static_cast<double>(QuiraMessageParamManager_Set::getInstance()->backDepth()));
    return 1;
}
int testSetParam(lua_State* L)
{
    Tarvik::TinyBinary v;
    size_t n = 0;
    // The length comes from Lua, so zero bytes inside the string count as data. The cast below to
    // uint16_t holds lengths up to 65535.
    const char* s = lua_tolstring(L, 2, &n);
    v.setData(static_cast<uint16_t>(n), s);
    QuiraMessageParamManager_Set::getInstance()->setMessageParam(lua_tostring(L, 1), v);
    return 0;
}
int testGetParam(lua_State* L)
{
    Tarvik::TinyBinary v = QuiraMessageParamManager_Set::getInstance()->getMessageParam(lua_tostring(L, 1));
    lua_pushlstring(L, v.getData(), v.getSize());
    return 1;
}
// Returns two values: the current space type, and whether the global current space is the one that
// owns this Lua state. A delivery that forgot to switch either of them would show in the second
// value or the first.
int testSpaceType(lua_State* L)
{
    lua_pushnumber(L, g_SpaceType);
    lua_pushboolean(L, GQuiraSpace == GetQuiraSpace(L));
    return 2;
}

class ControllerTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // The registry is a singleton that outlives the fixture, so the functions are added once
        // per process, not once per test.
        static bool registered = false;
        if (!registered) {
            for (QUIRA_SPACETYPE t : {0, 1, 6}) {
                QuiraFunctionRegistry::instance().add(t, "ctl", "depth", &testDepth);
                QuiraFunctionRegistry::instance().add(t, "ctl", "setparam", &testSetParam);
                QuiraFunctionRegistry::instance().add(t, "ctl", "getparam", &testGetParam);
                QuiraFunctionRegistry::instance().add(t, "ctl", "spacetype", &testSpaceType);
            }
            registered = true;
        }
        CLuaController::reset();
        res = dir.path() + "/res";
        patch = dir.path() + "/patch";
        order = dir.path() + "/order.txt";
        // The patch folder comes first, so a file present in both trees is taken from patch.
        files.setSearchPaths({patch + "/", res + "/"});
        CLuaController::setScriptFiles(&files);
        writeTree();
    }
    void TearDown() override
    {
        // The controller must let go of its spaces and of the pointer to files before the fixture,
        // which owns files, is destroyed.
        CLuaController::reset();
        CLuaController::setScriptFiles(nullptr);
        ScriptTest::TearDown();
    }

    // Types outside this set get a main without the registration call. Type 5, for one, has no
    // such function, and calling a missing Lua function would make main fail.
    static bool hasInitEvent(QUIRA_SPACETYPE t) { return t <= 4 || t == 8; }

    // Builds a script that logs its name on the init event. The file is opened in append mode and
    // closed at once, because many separate Lua states write to it in turn. For "login" of type 1
    // the order file gains the line "login".
    std::string script(const std::string& name, QUIRA_SPACETYPE type, const std::string& extra = "") const
    {
        std::string s = "function append(x) local f = io.open('" + order + "', 'a') f:write(x, '\\n') f:close() end\n";
        s += "function init_Conditions() return true end\nfunction init_Actions() append('" + name + "') end\n";
        s += extra + "\nfunction main()\n";
        if (hasInitEvent(type))
            s += "  TriggerRegisterEvGlobelParamInitEvent('init', 'e')\n";
        return s + "end\n";
    }

    void writeTree()
    {
        for (const auto& row : CLuaController::spaceTable()) {
            // The folder's slash is added only when there is a folder: "ui" and "MainUI.lua" give
            // "Scripts/ui/MainUI.lua", and an empty folder gives "Scripts/" plus the file name.
            std::string rel = std::string("Scripts/") + (row.folder[0] ? std::string(row.folder) + "/" : "") + row.file;
            dir.write("res/" + rel, script(row.name, row.type));
        }
        int n = 0;
        // Rule files have no main: the chunk itself writes the line, so running the file is enough
        // to log it. The number follows the order of ruleFiles().
        for (const std::string& rule : CLuaController::ruleFiles())
            dir.write("res/Scripts/" + rule, "local f = io.open('" + order + "', 'a') f:write('rule" +
                                                 std::to_string(++n) + "\\n') f:close()\n");
    }

    // Reads the log and deletes it, so the next call returns just what was written in between.
    // With no file there the result is an empty string.
    std::string readOrder()
    {
        std::ifstream in(order);
        std::stringstream ss;
        ss << in.rdbuf();
        std::remove(order.c_str());
        return ss.str();
    }

    QuiraDiskScriptFiles files;
    std::string res, patch, order;
};

} // namespace

TEST_F(ControllerTest, LoadsTheWholeTreeInTableOrder)
{
    CLuaController::Initialize();
    EXPECT_TRUE(CLuaController::isInitialed());
    EXPECT_EQ(CLuaController::getScriptRoot(), res + "/Scripts/");
    std::string expected;
    for (const auto& row : CLuaController::spaceTable()) {
        EXPECT_NE(CLuaController::GetQuiraSpace_ByQST(row.id), nullptr) << row.name;
        // Rows without the init event load as well but log nothing, so they add no line to the
        // expected text.
        if (hasInitEvent(row.type))
            expected += std::string(row.name) + "\n";
    }
    // The rule files run after the spaces, hence their lines come last.
    expected += "rule1\nrule2\nrule3\nrule4\nrule5\nrule6\n";
    EXPECT_EQ(readOrder(), expected);
    EXPECT_EQ(bank()->listAllSpaces().size(), 24u);
    QuiraSpace* effect = CLuaController::GetQuiraSpace_ByQST(3);
    ASSERT_NE(effect, nullptr);
    EXPECT_STREQ(effect->getName().c_str(), "CompetitionUI");
    EXPECT_EQ(effect->getFileName(), res + "/Scripts/CompetitionEffect.lua");
    // The loop above found a space for every id in the table, so 17 and 18 are ids without a row.
    EXPECT_EQ(CLuaController::GetQuiraSpace_ByQST(17), nullptr);
    EXPECT_EQ(CLuaController::GetQuiraSpace_ByQST(18), nullptr);
}

TEST_F(ControllerTest, PatchFirstForScriptsBrokenSpaceAbsentUntilFixed)
{
    dir.write("patch/Scripts/login.lua", script("patched-login", 1));
    dir.write("res/Scripts/ui/MainUI.lua", "function init_Actions() end\n"); // no main
    CLuaController::Initialize();
    // The first load's log is thrown away here, so the later read shows the reload alone.
    readOrder();
    EXPECT_EQ(CLuaController::GetQuiraSpace_ByQST(0)->getFileName(), patch + "/Scripts/login.lua");
    EXPECT_EQ(CLuaController::GetQuiraSpace_ByQST(6), nullptr);
    // None of these calls has a check: the ids have no space, or the message is null, and the test
    // passes if they simply return.
    EvUICustomMessageMsg msg(1);
    CLuaController::ActiveSpaceMessage(6, &msg);
    CLuaController::ActiveSpaceMessage(17, &msg);
    CLuaController::ActiveSpaceMessage(99, &msg);
    CLuaController::ActiveSpaceMessage(1, nullptr);

    QuiraSpace* login = CLuaController::GetQuiraSpace_ByQST(0);
    QuiraSpaceHandle handle = login->getHandle();
    // Two timers use up the first ids. After the reload a new timer must get id 0 again, which
    // shows that the timers were cleared with the old script.
    login->runBuf("QuiraCreateTimer() QuiraCreateTimer()");
    dir.write("res/Scripts/ui/MainUI.lua", script("MainUI", 0));
    CLuaController::reloadAllSpaces();
    EXPECT_NE(CLuaController::GetQuiraSpace_ByQST(6), nullptr);
    EXPECT_EQ(CLuaController::GetQuiraSpace_ByQST(0), login); // same object and handle
    EXPECT_EQ(login->getHandle(), handle);
    login->runBuf("first = QuiraCreateTimer()");
    EXPECT_EQ(global(login, "first"), 0); // the old script's timers are gone
    std::string again = readOrder();
    EXPECT_EQ(again.substr(0, again.find('\n')), "patched-login");

    // A space whose reload fails is closed and its id dropped.
    dir.write("patch/Scripts/login.lua", "broken(");
    CLuaController::reloadAllSpaces();
    EXPECT_EQ(CLuaController::GetQuiraSpace_ByQST(0), nullptr);
}

// A space that left through its own exit (its owner refused to keep it after a
// failed script function) is not made again by a reload of its entry: the
// reload fails and drops the entry, so only the next reload creates it.
TEST_F(ControllerTest, ReloadOfASpaceClosedThroughItsExitFailsAndDropsTheEntry)
{
    struct Refusing : QuiraContext {
        bool allowStay(int) override { return false; }
    } owner;
    CLuaController::Initialize();
    readOrder();
    QuiraSpace* login = CLuaController::GetQuiraSpace_ByQST(0);
    ASSERT_NE(login, nullptr);
    // The handle is copied because the space is gone after routine(), and the pointer must not be
    // used from then on. A lookup by handle still works and yields null.
    const QuiraSpaceHandle old = login->getHandle();
    login->setContext(&owner);
    EXPECT_EQ(login->runFunction("notDefined", 0, nullptr), 2); // queues its exit
    bank()->routine();
    ASSERT_EQ(bank()->getLuaSpace(old), nullptr);
    const size_t live = bank()->listAllSpaces().size();

    EXPECT_EQ(CLuaController::ReloadSpace("login", "", "login.lua", 1, 0), 0);
    EXPECT_EQ(CLuaController::GetQuiraSpace_ByQST(0), nullptr);
    EXPECT_EQ(bank()->listAllSpaces().size(), live); // nothing made anew
    EXPECT_EQ(readOrder(), "");                      // and nothing told it was loaded

    // With the entry gone, the next reload creates the space.
    EXPECT_EQ(CLuaController::ReloadSpace("login", "", "login.lua", 1, 0), 1);
    QuiraSpace* again = CLuaController::GetQuiraSpace_ByQST(0);
    ASSERT_NE(again, nullptr);
    // The serial tells the new space from the old one even where both have the same slot.
    EXPECT_NE(again->getHandle().serial, old.serial);
    EXPECT_EQ(readOrder(), "login\n");
}

TEST_F(ControllerTest, DeliveriesFrameParametersAndServeTheRightSpace)
{
    dir.write("res/Scripts/ui/loginUI.lua", withLog(R"(
function send_Conditions() return true end
function send_Actions()
  local id, same = ctl.spacetype()
  note(id) note(same) note(ctl.depth())
  note(ctl.getparam("k"))
  ctl.setparam("out", "v1")
end
function main() TriggerRegisterEvUICustomMessageEvent("send", "e", 4) end
)"));
    CLuaController::Initialize();
    readOrder();
    QuiraSpace* ui = CLuaController::GetQuiraSpace_ByQST(1);
    ASSERT_NE(ui, nullptr);
    QuiraMessageParamManager_Set* params = QuiraMessageParamManager_Set::getInstance();
    MessageParamMap carried;
    Tarvik::TinyBinary v;
    v.setData(5, "hello");
    carried["k"] = v;
    params->addCurList(carried);
    EvUICustomMessageMsg msg(4);
    CLuaController::ActiveSpaceMessage(1, &msg);
    params->popCurList();
    // The notes in order: space type 1, the global space is the script's own, one back list during
    // the delivery, and the received value of "k".
    EXPECT_EQ(seen(ui), "1,true,1,hello");
    EXPECT_EQ(params->backDepth(), 0u);
    EXPECT_EQ(params->currentDepth(), 0u);
    EXPECT_EQ(g_SpaceType, 1); // kept after the delivery
    EXPECT_EQ(GQuiraSpace, ui);

    // Delivered straight to the space (as timers do): no back list, setting does nothing.
    ui->onMessage(&msg);
    // Without the controller there is no back list, so the depth is 0. The list holding "k" was
    // popped, so its note is empty and the text ends in a comma.
    EXPECT_EQ(seen(ui), "1,true,0,");
    EXPECT_TRUE(params->getCurBackList().empty());
}

TEST(MessageParams, StacksAndCloning)
{
    // A local instance is used, so the stacks of the shared one stay untouched.
    QuiraMessageParamManager_Set m;
    Tarvik::TinyBinary a, b, c;
    a.setData(1, "a");
    b.setData(1, "b");
    c.setData(1, "c");
    m.setMessageParam("x", a); // no back list: nothing happens
    m.cloneAllMessageParam();
    EXPECT_TRUE(m.getCurBackList().empty());
    EXPECT_TRUE(m.getMessageParam("x").empty());

    m.createNewBackList();
    m.setMessageParam("x", a);
    m.setMessageParam("keep", c);
    MessageParamMap received{{"x", b}, {"y", c}};
    m.addCurList(received);
    m.cloneAllMessageParam();
    MessageParamMap out = m.getCurBackList();
    // The three keys are "x" and "keep", set before, and "y", which came with the received list.
    // "x" is in both and counts once.
    EXPECT_EQ(out.size(), 3u);
    EXPECT_EQ(out["x"], b); // the received value replaces the one set before
    EXPECT_EQ(m.getMessageParam("y"), c);
    EXPECT_TRUE(m.getMessageParam("absent").empty());
    m.popCurList();
    m.clearCurBackList();
    m.createNewBackList(); // the next delivery starts empty
    EXPECT_TRUE(m.getCurBackList().empty());
    m.clearCurBackList();
    m.clearCurBackList(); // unbalanced pops are harmless
    m.popCurList();
}
