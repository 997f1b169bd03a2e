// Events reach real Lua script spaces through the script controller.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "modules/frame/ScriptEventSink.h"
#include "modules/battle/Competition_Set.h"
#include "script/controller/CLuaController.h"
#include "script/param/QuiraMessageParamManager_Set.h"
#include "script/space/QuiraSpace.h"
#include "script/space/QuiraSpaceBank.h"
#include "script/task/DelayTaskGroupManage.h"
#include "support/ModuleFixture.h"
#include "support/ScriptSpaces.h"

using namespace modtest;

namespace {

TEST(ScriptEvents, ModuleEventsFireTheTriggersOfTheirSpace)
{
    ModuleSeams seams;
    ScriptSpaces spaces;
    ASSERT_NE(spaces.login, nullptr);
    ASSERT_NE(spaces.sdk, nullptr);
    // Forwarding makes the recording sink pass its events on to the Lua spaces; without it the
    // triggers would see nothing.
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
    // The depth is taken beforehand and compared, so whatever the stack already holds does not
    // matter.
    size_t depth = manager->currentDepth();
    login->Login_Set_processLoginCustomEvent(7, {}, params);
    EXPECT_EQ(manager->currentDepth(), depth) << "the parameters are popped after the event";

    // The marks stand in the order the triggers fired. The filtered false result leaves none, and
    // 1037:7 carries the number given to the custom event.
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
    // Set to a nonzero value first, so the 0 found afterwards must have been written while the
    // event was raised.
    GCommandPRI = 5;
    Competition_Set::getInstance()->Competition_Set_processCompetitionEffectCustomEvent(2, {}, {});
    // The event's group must be closed again by the time the call returns.
    EXPECT_FALSE(groups->isGroupOpen());
    EXPECT_EQ(GCommandPRI, 0);
    EXPECT_EQ(seams.sink.count(1062), 2);
}

} // namespace
