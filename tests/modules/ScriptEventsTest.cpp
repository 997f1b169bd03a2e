// Events reach real Lua script spaces through the script controller.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "modules/frame/ScriptEventSink.h"
#include "modules/others/SmallModules.h"
#include "script/controller/CLuaController.h"
#include "script/param/QuiraMessageParamManager_Set.h"
#include "script/space/QuiraSpace.h"
#include "script/space/QuiraSpaceBank.h"
#include "script/task/DelayTaskGroupManage.h"
#include "support/ModuleFixture.h"

using namespace modtest;

namespace {

// The login space (controller id 0, type 1) and the SDK space (id 1, type 0),
// each noting the events its triggers see in the global `seen`.
const char* kLoginScript = R"(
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
// The last argument makes the trigger accept successful logins only; a failed one reaches the
// space without adding to `seen`.
const char* kSdkScript = R"(
seen = ""
function ok_Conditions() return true end
function ok_Actions() seen = seen .. "1119 " end
function main() TriggerRegisterEvHorvuLoginResultEvent("ok", "e", true) end
)";

// Sets up the script controller and the space bank for one test and empties both again afterwards,
// because they are shared by the process. The bank owns the spaces, so the two pointers are valid
// only as long as this object lives.
struct ScriptSpaces {
    nettest::QuietLog files;
    ScriptEventSink sink;
    QuiraSpace* login = nullptr;
    QuiraSpace* sdk = nullptr;

    ScriptSpaces()
    {
        // Drops what an earlier test may have left. The controller goes first because it refers to
        // spaces that belong to the bank.
        CLuaController::reset();
        QuiraSpaceBank::release();
        QuiraSpaceBank::getInstance()->initMaxSpaces(4);
        login = make("login", kLoginScript, 1, 0);
        sdk = make("sdk", kSdkScript, 0, 1);
    }
    ~ScriptSpaces()
    {
        CLuaController::reset();
        QuiraSpaceBank::release();
    }
    // Writes the script to a file, since a space is created from a path, and registers the result
    // under its controller id. The type comes before the id in the arguments; the two differ for
    // both spaces here. Callers check the returned pointer for null.
    QuiraSpace* make(const char* name, const char* text, QUIRA_SPACETYPE type, int id)
    {
        std::string path = files.dir + "/" + name + ".lua";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the space reads it.
        std::ofstream(path) << text;
        QuiraSpace* space = QuiraSpaceBank::getInstance()->createSpace(name, path.c_str(), type, nullptr, false);
        CLuaController::Register(space, id, name, "");
        return space;
    }
    // Returns "<nil>" when the global is not set, which tells a script that did not run from one
    // whose triggers saw nothing.
    static std::string seen(QuiraSpace* space)
    {
        lua_State* L = space->getLuaState();
        lua_getglobal(L, "seen");
        const char* v = lua_tostring(L, -1);
        // The text is copied before the pop, because Lua guarantees the pointer only while the
        // value is on the stack.
        std::string out = v ? v : "<nil>";
        lua_pop(L, 1);
        return out;
    }
};

TEST(ScriptEvents, ModuleEventsFireTheTriggersOfTheirSpace)
{
    ModuleSeams seams;
    ScriptSpaces spaces;
    ASSERT_NE(spaces.login, nullptr);
    ASSERT_NE(spaces.sdk, nullptr);
    // The recording sink passes its events on to the script spaces from here.
    seams.sink.forward = &spaces.sink;
    Login_Set* login = Login_Set::getInstance();
    login->Login_Set_doParseServerStr("1_3232235777", "");
    login->Login_Set_sendLoginResultMessage(false); // filtered out by the trigger
    login->Login_Set_sendLoginResultMessage(true);
    Proto::P_GC_Login_Ack failed;
    failed.code = 12;
    login->Login_Set_GC_Login_Ack(failed);

    GameEvents::ParamMap params;
    params["k"].setData(1, "v");
    QuiraMessageParamManager_Set* manager = QuiraMessageParamManager_Set::getInstance();
    size_t depth = manager->currentDepth();
    // The trigger was registered for id 7, so this id has to match for "1037:7" to appear.
    login->Login_Set_processLoginCustomEvent(7, {}, params);
    EXPECT_EQ(manager->currentDepth(), depth) << "the parameters are popped after the event";

    EXPECT_EQ(ScriptSpaces::seen(spaces.login), "1049 1038 1037:7 ");
    EXPECT_EQ(ScriptSpaces::seen(spaces.sdk), "1119 ");
}

TEST(ScriptEvents, TheBattleEffectEventGoesToBothSpacesInItsOwnGroup)
{
    ModuleSeams seams;
    ScriptSpaces spaces;
    seams.sink.forward = &spaces.sink;
    DelayTaskGroupManage* groups = DelayTaskGroupManage::getInstance();
    ASSERT_FALSE(groups->isGroupOpen());
    // A value other than 0 shows that the event really puts the priority back.
    GCommandPRI = 5;
    Competition_Set::getInstance()->Competition_Set_processCompetitionEffectCustomEvent(2, {}, {});
    EXPECT_FALSE(groups->isGroupOpen());
    EXPECT_EQ(GCommandPRI, 0);
    // The event is recorded once for each of the two spaces, and the group it opened is closed
    // again by then.
    EXPECT_EQ(seams.sink.count(1062), 2);
}

} // namespace
