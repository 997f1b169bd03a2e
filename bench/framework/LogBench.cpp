// Cost of one log record: the level gate, formatting, and the open-append-close of the
// general file (plus the level file for errors).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchLogFolder.h"

#include "framework/log/Log.h"

namespace {


void BM_LogInfoLine(benchmark::State& state)
{
    BenchLogFolder folder;
    int i = 0;
    for (auto _ : state)
        Tarvik::Log::instance().loginfo_f("frame %d took %d ms", ++i, 33);
}
BENCHMARK(BM_LogInfoLine);

void BM_LogErrorLineWithLevelCopy(benchmark::State& state)
{
    BenchLogFolder folder;
    int i = 0;
    for (auto _ : state)
        Tarvik::Log::instance().logerror_f("table %d failed", ++i);
}
BENCHMARK(BM_LogErrorLineWithLevelCopy);

void BM_LogBelowLevel(benchmark::State& state)
{
    BenchLogFolder folder;
    Tarvik::Log::instance().setLogLevel(0, Tarvik::WARN_LOG_LEVEL);
    int i = 0;
    for (auto _ : state)
        Tarvik::Log::instance().logdebug_f("dropped %d", ++i);
    Tarvik::Log::instance().setLogLevel(0, Tarvik::ALL_LOG_LEVEL);
}
BENCHMARK(BM_LogBelowLevel);

} // namespace
