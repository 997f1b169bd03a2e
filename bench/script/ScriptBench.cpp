#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "script/event/QuiraEvents.h"
#include "script/space/QuiraSpace.h"
#include "script/space/QuiraSpaceBank.h"
#include "script/task/DelayTaskGroupManage.h"
#include "script/timer/QuiraTimerBank.h"
#include "support/HeapCalls.h"
#include "support/SideBySide.h"

namespace {

// A space whose script subscribes `triggers` triggers to one event type.
QuiraSpace* spaceWithTriggers(int triggers)
{
    QuiraSpaceBank::release();
    QuiraTimerBank::release();
    QuiraSpaceBank* bank = QuiraSpaceBank::getInstance();
    bank->initMaxSpaces(4);
    bank->setLogFunc([](const char*) {});
    std::string path = "/tmp/kelm-bench-script-" + std::to_string(::getpid()) + ".lua";
    std::ofstream(path) << "for i = 1, " << triggers
                        << " do\n"
                           "  _G['t' .. i .. '_Conditions'] = function() return true end\n"
                           "  _G['t' .. i .. '_Actions'] = function() end\n"
                           "end\n"
                           "function main()\n"
                           "  for i = 1, "
                        << triggers << " do TriggerRegisterEvLoadingBeginEvent('t' .. i, 'e' .. i) end\n"
                                       "end\n";
    QuiraSpace* s = bank->createSpace("bench", path.c_str(), 0, nullptr, false);
    std::remove(path.c_str());
    return s;
}

// One event delivered to a space with N matching triggers, side by side with
// the floor: the same 2N protected calls (a condition and an action per
// trigger) written by hand. Goal: within 1.2x at 1,000 triggers, with as many
// heap calls per event whatever the number of triggers.
void BM_EventToTriggers(benchmark::State& state)
{
    const int triggers = int(state.range(0));
    QuiraSpace* s = spaceWithTriggers(triggers);
    lua_State* L = s->getLuaState();
    std::vector<std::string> names;
    for (int i = 1; i <= triggers; ++i) {
        names.push_back("t" + std::to_string(i) + "_Conditions");
        names.push_back("t" + std::to_string(i) + "_Actions");
    }
    EvLoadingBeginMsg msg;
    auto barePcalls = [&] {
        for (size_t i = 0; i < names.size(); i += 2) {
            lua_getglobal(L, names[i].c_str());
            lua_pcall(L, 0, 1, 0);
            bool ok = lua_toboolean(L, -1) != 0;
            lua_pop(L, 1);
            lua_getglobal(L, names[i + 1].c_str());
            lua_pcall(L, 0, 0, 0);
            benchmark::DoNotOptimize(ok);
        }
    };
    uint64_t heap = 0;
    benchsupport::sideBySide(
        state,
        [&] {
            uint64_t before = benchsupport::heapCalls();
            s->onMessage(&msg);
            heap += benchsupport::heapCalls() - before;
        },
        barePcalls, triggers == 1000 ? benchsupport::Goal::ratioAtMost(1.2) : benchsupport::Goal::none());
    benchsupport::countPer(state, "heap_per_event", double(heap), double(state.iterations()));
    QuiraSpaceBank::release();
}
BENCHMARK(BM_EventToTriggers)->Arg(10)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

class WaitingTask : public FDelayTask {
public:
    WaitingTask() : FDelayTask(1.0e6f, nullptr) {}
    void InitDelayTask(float) override {}
};

// One frame's update over 10,000 waiting tasks in 200 groups.
void BM_DelayTaskUpdate(benchmark::State& state)
{
    DelayTaskGroupManage mgr;
    for (int g = 0; g < 200; ++g) {
        mgr.createNewDelayTaskGroup("g" + std::to_string(g), 0);
        for (int t = 0; t < 50; ++t)
            mgr.queueTask(new WaitingTask());
        mgr.endDelayTaskGroup();
    }
    float now = 0;
    for (auto _ : state)
        mgr.update(now += 0.033f);
}
BENCHMARK(BM_DelayTaskUpdate)->Unit(benchmark::kMicrosecond);

// A frame with idle timers (none due): the cost must not grow with their number.
void BM_TimerRoutineIdle(benchmark::State& state)
{
    QuiraSpace* s = spaceWithTriggers(1);
    QuiraTimerBank* timers = QuiraTimerBank::getInstance();
    timers->initCurrentTime(0);
    for (int i = 0; i < state.range(0); ++i) {
        uint32_t h = timers->createTimer(s->getHandle());
        timers->setTimerPeriodTime(s->getHandle(), h, 1000000);
        timers->setTimerOnOff(s->getHandle(), h, true);
    }
    int64_t now = 0;
    for (auto _ : state)
        timers->routine(++now);
    QuiraSpaceBank::release();
    QuiraTimerBank::release();
}
BENCHMARK(BM_TimerRoutineIdle)->Arg(10)->Arg(1000);

} // namespace
