// 10,000 text records of 100 bytes through the log: by the shared-buffer route
// (waiting off, positions reset between batches, no reader) and by the file
// route, in the same run.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchLogFolder.h"

#include "framework/log/Log.h"
#include "framework/log/shared/LoggerBufferWriter.h"

namespace {

constexpr int kRecords = 10000;
const std::string kText(100 - 1, 'r');  // the newline makes 100


void BM_TenThousandRecordsByTheBuffer(benchmark::State& state)
{
    BenchLogFolder folder;
    const int key = int(((unsigned(::getpid()) & 0x3FFFFF) << 8) | 0x40000077u);
    Tarvik::SharedBufferControl segment;
    // 128 blocks of 16 KiB hold one batch of packed records.
    if (!segment.doRegister("bench", key, 16384, 128)) {
        state.SkipWithError("no shared segment on this system");
        return;
    }
    Tarvik::LoggerBufferWriter* owner = Tarvik::Module<Tarvik::LoggerBufferWriter>::create();
    owner->openSharedBuffer("bench", key, 16384, 128);
    owner->writer().setWaiting(false);
    owner->setDirectMode(false);
    for (auto _ : state) {
        for (int i = 0; i < kRecords; ++i) Tarvik::Log::instance().loginfo_f("%s", kText.c_str());
        state.PauseTiming();
        owner->resetLoc();
        owner->writer().clearWriteRecords();
        state.ResumeTiming();
    }
    Tarvik::Module<Tarvik::LoggerBufferWriter>::destroy();
    segment.destroy();
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_TenThousandRecordsByTheBuffer)->Unit(benchmark::kMillisecond);

void BM_TenThousandRecordsByFiles(benchmark::State& state)
{
    BenchLogFolder folder;
    for (auto _ : state)
        for (int i = 0; i < kRecords; ++i) Tarvik::Log::instance().loginfo_f("%s", kText.c_str());
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_TenThousandRecordsByFiles)->Unit(benchmark::kMillisecond);

}  // namespace
