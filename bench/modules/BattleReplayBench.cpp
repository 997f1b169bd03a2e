// Replaying a stored 2,000-step battle into a battle space without triggers,
// beside delivering the same 2,000 events to that space directly.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "framework/stream/BufferStream.h"
#include "modules/battle/Competition_Set.h"
#include "modules/frame/GameEvents.h"
#include "modules/frame/ScriptEventSink.h"
#include "script/controller/CLuaController.h"
#include "script/event/QuiraEvents.h"
#include "script/space/QuiraSpace.h"
#include "script/space/QuiraSpaceBank.h"

namespace {

// Must be even: the loops run kSteps / 2 times and raise two events each, so 1,000 turns make
// 2,000 steps.
const int kSteps = 2000;

// Sets up the process-wide controller, space bank and event sink, so only one may exist at a time.
// It clears earlier state first, sets the number of spaces before creating one, and installs the
// sink once the space is registered. The process id in the path keeps parallel runs apart.
struct BattleSpace {
    BattleSpace()
    {
        CLuaController::reset();
        QuiraSpaceBank::release();
        QuiraSpaceBank::getInstance()->initMaxSpaces(4);
        path = "/tmp/kelm-bench-battle-" + std::to_string(::getpid()) + ".lua";
        // The temporary stream closes at the end of this statement, so the script is completely
        // written before createSpace gets its path.
        std::ofstream(path) << "function main() end\n";
        QuiraSpace* space = QuiraSpaceBank::getInstance()->createSpace("battle", path.c_str(), 2, nullptr, false);
        CLuaController::Register(space, 2, "battle", "");
        ScriptEventSink::install();
    }
    ~BattleSpace()
    {
        // The sink goes first, so no event can be routed to the controller or spaces while they
        // are torn down.
        GameEvents::setSink(nullptr);
        CLuaController::reset();
        QuiraSpaceBank::release();
        std::remove(path.c_str());
    }
    std::string path;
};

// Turn begins and action ends in turn: 2,000 steps, each raising one event.
void storeBattle(Competition_Set* battle)
{
    battle->onBegin();
    for (int i = 0; i < kSteps / 2; ++i) {
        Proto::P_PC_CompetitionTimeScale_Ntf turn;
        turn.turn = (uint32_t)i;
        battle->onTimeScale(turn);
        battle->onActionEnd();
    }
    battle->onEnd();
}

// The battle is stored once, outside the timing. Each iteration starts it again and advances it in
// steps of 0.033 until it stops playing.
void BM_ReplayStoredBattle(benchmark::State& state)
{
    BattleSpace space;
    Competition_Set* battle = Competition_Set::getInstance();
    storeBattle(battle);
    for (auto _ : state) {
        battle->Competition_Set_play();
        while (battle->isPlaying())
            battle->update(0.033f);
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_ReplayStoredBattle)->Unit(benchmark::kMicrosecond);

// Sends the message objects straight to space 2, with no stored steps and no update loop. The
// closing message is sent too but not counted as an item: 2,001 deliveries, 2,000 items.
void BM_DeliverSameEventsDirectly(benchmark::State& state)
{
    BattleSpace space;
    for (auto _ : state) {
        for (int i = 0; i < kSteps / 2; ++i) {
            EvCompetitionTurnBeginMsg turn;
            CLuaController::ActiveSpaceMessage(2, &turn);
            EvCompetitionActionEndMsg end;
            CLuaController::ActiveSpaceMessage(2, &end);
        }
        EvCompetitionOverMsg over;
        CLuaController::ActiveSpaceMessage(2, &over);
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_DeliverSameEventsDirectly)->Unit(benchmark::kMicrosecond);

} // namespace
