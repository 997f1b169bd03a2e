// The program's own wiring makes the UI manager the sink of the named timers: a timer
// started from Lua reaches a UI trigger with its name and its custom values.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <lua.hpp>

#include "script/controller/CLuaController.h"
#include "script/space/QuiraSpace.h"
#include "script/space/QuiraSpaceBank.h"
#include "script/timer/KDTimer_Set.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "shell/app/StartupWiring.h"
#include "shell/world/WorldLinks.h"

namespace {

// Follows a named timer from Lua through the timer module and back into a Lua trigger. A child
// process wires the shell, writes a UI script to a temporary folder, opens it as a space and
// registers it as a controller. It then starts a timer from that same space and drives it by hand
// with two Tick calls, so no real time passes. The trigger leaves its result in a global variable,
// which the child compares before it exits.
class NoLinks : public WorldLinks {};

const char* kScript = R"(
seen = ''
function fired_Conditions() return true end
function fired_Actions() seen = GetCurTimerName() .. ':' .. GetMessageParam('k') end
function main() TriggerRegisterEvTimerMatureByEventIdEvent('fired', 'fired_e', 42) end
)";

// Gives an empty string when the global holds neither a string nor a number, because lua_tostring
// then returns null. The value is copied before the pop, after which Lua may free it, and the
// stack ends as it began.
std::string global(QuiraSpace* s, const char* name)
{
    lua_State* L = s->getLuaState();
    lua_getglobal(L, name);
    std::string v = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return v;
}

[[noreturn]] void fireThroughTheWiring()
{
    static NoLinks links;
    StartupWiring::wireShell(&links);
    registerScriptApiFunctions();
    char dir[] = "/tmp/kelm-timer-XXXXXX";
    std::string path = std::string(mkdtemp(dir)) + "/ui.lua";
    if (FILE* f = std::fopen(path.c_str(), "w")) {
        std::fputs(kScript, f);
        std::fclose(f);
    }
    QuiraSpaceBank::getInstance()->initMaxSpaces(4);
    QuiraSpace* s = QuiraSpaceBank::getInstance()->createSpace("MainUI", path.c_str(), 0, nullptr, false);
    if (s == nullptr)
        std::_Exit(2);
    CLuaController::Register(s, 1, "MainUI", "");
    // The timer is started first because the next two calls refer to it by name. Event id 42 is
    // the one the trigger registered for in main().
    s->runBuf("StartOneTimer('t1', false, 100)\nSetTimerMatureEventId('t1', 42)\nSetTimerCustomData('t1', 'k', 'v')");
    KDTimer_Set::getInstance()->Tick(0.05f); // starts counting
    KDTimer_Set::getInstance()->Tick(0.2f);  // fires
    std::string seen = global(s, "seen");
    std::system(("rm -rf '" + path.substr(0, path.rfind('/')) + "'").c_str());
    // The expected text joins the timer's name with the value stored under 'k'. If the trigger
    // never runs, seen stays empty and the code is 1.
    std::_Exit(seen == "t1:v" ? 0 : 1);
}

} // namespace

TEST(TimerWiring, ATimerStartedFromLuaReachesAUITrigger)
{
    EXPECT_EXIT(fireThroughTheWiring(), ::testing::ExitedWithCode(0), "");
}
