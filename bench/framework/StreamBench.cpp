/*
 * Times the binary stream on one typical record and on small single values. The record is encoded
 * into and decoded from a reused message, and a memcpy of the same number of bytes gives the lower
 * limit. One sample function feeds both directions and the size calculation, so the byte rates
 * refer to the same data. The TinyBinary runs pack and unpack 1,000 integers.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "framework/net/Message.h"
#include "framework/stream/BufferStream.h"
#include "framework/stream/TinyBinary.h"

using namespace Tarvik;

namespace {

// A record shaped like a typical game message: ids, counters, a name and a
// short list.
struct TypicalRecord {
    uint32_t playerId = 0;
    uint16_t level = 0;
    uint8_t camp = 0;
    int64_t funds = 0;
    String<16> name;
    VarArray<uint32_t, 16> cards;
    std::vector<uint16_t> buildings;
};

// The field order here is the wire order. The reading operator below must name the same fields in
// the same order, so change both together.
BufferStream& operator<<(BufferStream& s, const TypicalRecord& r)
{
    return s << r.playerId << r.level << r.camp << r.funds << r.name << r.cards << r.buildings;
}

BufferStream& operator>>(BufferStream& s, TypicalRecord& r)
{
    return s >> r.playerId >> r.level >> r.camp >> r.funds >> r.name >> r.cards >> r.buildings;
}

TypicalRecord sample()
{
    TypicalRecord r;
    r.playerId = 123456;
    r.level = 42;
    r.camp = 2;
    r.funds = 987654321;
    r.name = "Commander";
    // Fills 12 of the 16 places with 1000 to 1011, so the list is neither empty nor full.
    for (uint32_t i = 0; i < 12; ++i)
        r.cards.push_back(1000 + i);
    r.buildings = {1, 2, 3, 4, 5, 6, 7, 8};
    return r;
}

// Encodes one sample to learn its payload size. The byte rates use this rather than sizeof, which
// would count padding and unused capacity.
size_t encodedSize()
{
    Message m;
    m.ID(1) << sample();
    return m.getPayloadSize();
}

void BM_EncodeRecord(benchmark::State& state)
{
    TypicalRecord r = sample();
    Message m;
    for (auto _ : state) {
        // The message is reused, so its id is set again before every encode.
        m.ID(100) << r;
        benchmark::DoNotOptimize(m.getBuffer());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(encodedSize()));
}
BENCHMARK(BM_EncodeRecord);

void BM_DecodeRecord(benchmark::State& state)
{
    Message m;
    m.ID(100) << sample();
    TypicalRecord r;
    r.buildings.reserve(16);  // a reused record reads without allocating
    for (auto _ : state) {
        // Every iteration reads the same message again, so repair() has to come before each read.
        m.repair();
        m >> r;
        benchmark::DoNotOptimize(r.playerId);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(encodedSize()));
}
BENCHMARK(BM_DecodeRecord);

void BM_MemcpyOfTheSameBytes(benchmark::State& state)
{
    size_t n = encodedSize();
    std::vector<char> from(n, 'x'), to(n);
    for (auto _ : state) {
        memcpy(to.data(), from.data(), n);
        benchmark::DoNotOptimize(to.data());
        // Together with DoNotOptimize on the pointer, this keeps the copy from being removed as
        // unused.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n));
}
BENCHMARK(BM_MemcpyOfTheSameBytes);

void BM_TinyBinaryPack1000(benchmark::State& state)
{
    std::vector<TinyBinary> values(1000);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            values[i] << i;
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}
BENCHMARK(BM_TinyBinaryPack1000);

void BM_TinyBinaryUnpack1000(benchmark::State& state)
{
    std::vector<TinyBinary> values(1000);
    // Packed once before the timing, so the loop below measures reading alone.
    for (int i = 0; i < 1000; ++i)
        values[i] << i;
    for (auto _ : state) {
        int sum = 0;
        for (const TinyBinary& v : values) {
            int x = 0;
            v >> x;
            // Adds 0 to 999, which is 499,500 and fits an int. Using the sum keeps the reads from
            // being optimized away.
            sum += x;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}
BENCHMARK(BM_TinyBinaryUnpack1000);

} // namespace
