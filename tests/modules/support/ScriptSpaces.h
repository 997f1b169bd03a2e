/*
 * Puts real Lua spaces behind the script controller so a test can see which events reach scripts.
 * Each space's text is written to a temporary file, loaded through the space bank and registered
 * under a controller id. The scripts' triggers append to a Lua global that the test reads back.
 * Both structs reset the process-wide controller and bank on entry and exit, so they cannot be
 * alive together.
 */
#pragma once
// Real Lua script spaces registered with the script controller, whose
// triggers note the events they see.
#include <fstream>
#include <string>

#include "framework/net/support/Loopback.h"
#include "modules/frame/ScriptEventSink.h"
#include "script/controller/CLuaController.h"
#include "script/space/QuiraSpace.h"
#include "script/space/QuiraSpaceBank.h"

namespace modtest {

// The login space (controller id 0, type 1) and the SDK space (id 1, type 0),
// each noting the events its triggers see in the global `seen`.
inline const char* kLoginScript = R"(
seen = ""
local function on(name, text)
  _G[name .. "_Conditions"] = function() return true end
  _G[name .. "_Actions"] = function() seen = seen .. text .. " " end
end
on("list", "1049") on("up", "1045") on("create", "1042") on("enter", "1039")
on("loaded", "1040") on("off", "1046") on("failed", "1038") on("custom", "1037:7")
function main()
  TriggerRegisterEvLoadingServerListFinishedEvent("list", "e1")
  TriggerRegisterEvServerConnectEvent("up", "e2")
  TriggerRegisterEvCreatePlayerEvent("create", "e3")
  TriggerRegisterEvSucceedEnterGameEvent("enter", "e4")
  TriggerRegisterEvSucceedLoadDataEvent("loaded", "e5")
  TriggerRegisterEvServiceOfflineEvent("off", "e6")
  TriggerRegisterEvFailedLoginEvent("failed", "e7")
  TriggerRegisterEvLoginCustomEventIdEvent("custom", "e8", 7)
end
)";
// The trigger name "ok" ties the registration to the globals ok_Conditions and ok_Actions, so the
// three must be renamed together.
inline const char* kSdkScript = R"(
seen = ""
function ok_Conditions() return true end
function ok_Actions() seen = seen .. "1119 " end
function main() TriggerRegisterEvHorvuLoginResultEvent("ok", "e", true) end
)";

struct ScriptSpaces {
    nettest::QuietLog files;
    ScriptEventSink sink;
    QuiraSpace* login = nullptr;
    QuiraSpace* sdk = nullptr;

    ScriptSpaces()
    {
        // The controller was handed pointers to spaces the bank created, so it is reset before the
        // bank is released, here and in the destructor.
        CLuaController::reset();
        QuiraSpaceBank::release();
        QuiraSpaceBank::getInstance()->initMaxSpaces(4);
        // The last two arguments are type, then id. They are swapped between the two spaces (1, 0
        // and 0, 1), so mixing them up still compiles.
        login = make("login", kLoginScript, 1, 0);
        sdk = make("sdk", kSdkScript, 0, 1);
    }
    ~ScriptSpaces()
    {
        CLuaController::reset();
        QuiraSpaceBank::release();
    }
    QuiraSpace* make(const char* name, const char* text, QUIRA_SPACETYPE type, int id)
    {
        std::string path = files.dir + "/" + name + ".lua";
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before createSpace() gets the path.
        std::ofstream(path) << text;
        QuiraSpace* space = QuiraSpaceBank::getInstance()->createSpace(name, path.c_str(), type, nullptr, false);
        CLuaController::Register(space, id, name, "");
        return space;
    }
    // Reading does not clear the global: after 1049 and then 1045 it answers "1049 1045 ", with
    // the trailing space.
    static std::string seen(QuiraSpace* space)
    {
        lua_State* L = space->getLuaState();
        lua_getglobal(L, "seen");
        const char* v = lua_tostring(L, -1);
        // Copied before the pop, since Lua may free the string once it is off the stack.
        std::string out = v ? v : "<nil>";
        lua_pop(L, 1);
        return out;
    }
};

// A formula space (controller id 13) running the given rules.
struct FormulaSpace {
    nettest::QuietLog files;
    explicit FormulaSpace(const char* rules)
    {
        CLuaController::reset();
        QuiraSpaceBank::release();
        QuiraSpaceBank::getInstance()->initMaxSpaces(2);
        std::string path = files.dir + "/formula.lua";
        std::ofstream(path) << rules;
        QuiraSpace* space = QuiraSpaceBank::getInstance()->createSpace("formula", path.c_str(), 7, nullptr, false);
        // Formula code has to look the space up under id 13; the bank's type for it is 7, a
        // separate number.
        CLuaController::Register(space, 13, "formula", "");
    }
    ~FormulaSpace()
    {
        CLuaController::reset();
        QuiraSpaceBank::release();
    }
};

} // namespace modtest
