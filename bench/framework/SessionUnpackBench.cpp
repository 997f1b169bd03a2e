// Splitting and dispatching many small frames from one receive buffer, beside a
// plain memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "AllocationCounter.h"
#include "framework/net/Session.h"

namespace {

constexpr int kFrames = 100000;
constexpr int kFrameSize = 16;   // 4-byte header and 12 payload bytes

// Lays the frames end to end. The header holds size and id, low byte first, and ids cycle through
// 100 to 149, so frame 0 starts 16, 0, 100, 0. The payload bytes vary with the frame number and
// wrap at 256.
std::vector<uint8_t> makeFrames() {
    std::vector<uint8_t> bytes;
    bytes.reserve(size_t(kFrames) * kFrameSize);
    for (int i = 0; i < kFrames; ++i) {
        uint16_t id = uint16_t(100 + i % 50);
        const uint8_t header[4] = {kFrameSize, 0, uint8_t(id), uint8_t(id >> 8)};
        bytes.insert(bytes.end(), header, header + 4);
        for (int k = 4; k < kFrameSize; ++k) bytes.push_back(uint8_t(i + k));
    }
    return bytes;
}

// The handler only counts and sums ids, so nearly all the measured time belongs to splitting and
// dispatching.
class CountingSession : public Tarvik::Session {
public:
    uint64_t dispatched = 0;
    uint64_t idSum = 0;
    bool parseMessage(Tarvik::Message& m) override {
        ++dispatched;
        idSum += m.getID();
        return true;
    }
};

void BM_UnpackAndDispatch(benchmark::State& state) {
    std::vector<uint8_t> bytes = makeFrames();
    CountingSession session;
    uint64_t allocations = 0;
    for (auto _ : state) {
        uint32_t wanted = 0;
        uint64_t before = kelmbench::allocationCount();
        // One call gets all 1,600,000 bytes. The allocation counter is read just before and just
        // after it, so only allocations made during unpacking are added.
        uint32_t used = session.getUnpackMethod()->unpack(bytes.data(), uint32_t(bytes.size()), wanted);
        allocations += kelmbench::allocationCount() - before;
        benchmark::DoNotOptimize(used);
    }
    benchmark::DoNotOptimize(session.idSum);
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    // Averaged over every frame of every iteration: a single allocation per call would show as
    // 0.00001.
    state.counters["allocs_per_frame"] = double(allocations) / (double(state.iterations()) * kFrames);
}
BENCHMARK(BM_UnpackAndDispatch);

void BM_MemcpySameBytes(benchmark::State& state) {
    std::vector<uint8_t> bytes = makeFrames();
    std::vector<uint8_t> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        // Makes the compiler treat the copied bytes as read, so it cannot drop the memcpy.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kFrames);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_MemcpySameBytes);

} // namespace
