// Steering a replayed battle: start, pause, stop, extra waits, speed, effects and
// script-driven model events, and the units' armatures. The commands that change what is
// drawn are deferred.
#include <string>
#include <vector>

#include "modules/battle/Competition_Set.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/binding/QuiraStub.h"
#include "scriptapi/rolemodel/RoleModels.h"
#include "ui/UIManager.h"

using Tarvik::TinyBinary;

namespace {
// The battle functions here dereference the result straight away, so the singleton has to be
// available whenever a script calls one of them.
Competition_Set* battle() { return Competition_Set::getInstance(); }
} // namespace

void r_StartBattleReplay(lua_State* L)
{
    (void)L;
    battle()->Competition_Set_play();
}
QUIRA_API(StartBattleReplay)

void r_RePlay(lua_State* L)
{
    (void)L;
    // Same module call as StartBattleReplay. The two script names differ only in which space types
    // receive them: RePlay is listed under QS_ALL, StartBattleReplay under types 0 and 8.
    battle()->Competition_Set_play();
}
QUIRA_API(RePlay)

void r_SetIsPauseCompetition(lua_State* L, const bool& paused)
{
    (void)L;
    battle()->setPaused(paused);
}
QUIRA_API(SetIsPauseCompetition)

void r_SetCompetitionOverleap(lua_State* L)
{
    (void)L;
    // Clears the playing flag and leaves the pause flag alone, so this is a different switch from
    // SetIsPauseCompetition.
    battle()->setPlaying(false);
}
QUIRA_API(SetCompetitionOverleap)

void r_delayProcessNextCompetitionProto(lua_State* L, const int& ms)
{
    (void)L;
    battle()->Competition_Set_delayProcessNextCompetitionProto(ms);
}
QUIRA_API(delayProcessNextCompetitionProto)

void r_SetCompetitionCustomTime(lua_State* L, const int& kind, const int& ms)
{
    (void)L;
    battle()->Competition_Set_setCompetitionCustomTime(kind, ms);
}
QUIRA_API(SetCompetitionCustomTime)

int r_GetCompetitionCustomTime(lua_State* L, const int& kind)
{
    (void)L;
    return battle()->Competition_Set_getCompetitionCustomTime(kind);
}
QUIRA_API(GetCompetitionCustomTime)

// A speed of 0 or below is ignored by the module.
void op_SetCompetitionMultipleSpeed(const int& speed) { battle()->Competition_Set_setMultipleSpeed(speed); }
// The alias below names the task type that this macro generates, so it has to stay after this
// line.
QUIRA_DEFERRED(SetCompetitionMultipleSpeed)
using SetCompetitionMultiSpeedDelayTask = SetCompetitionMultipleSpeedDelayTask;

int r_GetCompetitionMultipleSpeed(lua_State* L)
{
    (void)L;
    // Answers at once, whereas the matching setter is deferred. A script that sets the speed and
    // reads it back straight away can still see the old value.
    return battle()->Competition_Set_getMultipleSpeed();
}
QUIRA_API(GetCompetitionMultipleSpeed)

void op_SetAnimationMultiSpeed(const std::string& name, const int& speed)
{
    // The name is held as a std::string because the work runs later, when the Lua text it came
    // from may be gone.
    UIManager::getInstance()->setMultiSpeed(name.c_str(), speed);
}
QUIRA_DEFERRED(SetAnimationMultiSpeed)

int r_GetAnimationMultipleSpeed(lua_State* L)
{
    (void)L;
    return UIManager::getInstance()->getMultipleSpeed();
}
QUIRA_API(GetAnimationMultipleSpeed)

void r_playCompetitionEffect(lua_State* L, const int& id, const std::vector<TinyBinary>& values)
{
    (void)L;
    // The values come from a Lua list that is read up to its first nil, so a gap in the list cuts
    // off whatever follows it.
    battle()->Competition_Set_playCompetitionEffect(id, values);
}
QUIRA_API(playCompetitionEffect)

void r_bespokeProcessCompetitionModel(lua_State* L, const int& ms, const int& implement,
                                      const std::vector<TinyBinary>& values)
{
    (void)L;
    battle()->Competition_Set_bespokeProcessCompetitionModel(ms, implement, values);
}
QUIRA_API(bespokeProcessCompetitionModel)

void op_CreateCompetitionUnit(const std::string& name, const std::string& parent, const int& roleModelId)
{
    CreateUnit(name.c_str(), parent.c_str(), roleModelId);
}
QUIRA_DEFERRED(CreateCompetitionUnit)

namespace {
// Each type is one bit: types 2 and 3 give 4 + 8 = 12, adding type 0 gives 13, and types 0 and 8
// give 1 + 256 = 257.
constexpr QuiraSpaceMask kBattle = qsType(2) | qsType(3);
constexpr QuiraSpaceMask kBattleAndUI = qsType(0) | kBattle;
constexpr QuiraSpaceMask kReplayStart = qsType(0) | qsType(8);
// The Lua name and the l_ stub both come from the one Name, so they cannot drift apart. A row
// whose stub was not generated above does not compile.
#define E(Name, Mask) {#Name, Mask, &l_##Name}
const QuiraApiEntry kBattlePlayback[] = {
    E(StartBattleReplay, kReplayStart),
    E(RePlay, QS_ALL),
    E(SetIsPauseCompetition, kBattleAndUI),
    E(SetCompetitionOverleap, kBattleAndUI),
    E(delayProcessNextCompetitionProto, kBattle),
    E(SetCompetitionCustomTime, kBattle),
    E(GetCompetitionCustomTime, kBattle),
    E(SetCompetitionMultipleSpeed, kBattleAndUI),
    E(GetCompetitionMultipleSpeed, kBattle),
    E(SetAnimationMultiSpeed, kBattleAndUI),
    E(GetAnimationMultipleSpeed, kBattle),
    E(playCompetitionEffect, kBattle),
    E(bespokeProcessCompetitionModel, kBattle),
    E(CreateCompetitionUnit, kBattleAndUI),
};
#undef E
} // namespace

// The table holds only a pointer to the rows and their count. The rows have static storage, so
// copies of the table stay valid.
const QuiraApiTable& battlePlaybackApiTable()
{
    static const QuiraApiTable table = QUIRA_API_TABLE("battle playback", kBattlePlayback);
    return table;
}
