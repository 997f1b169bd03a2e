// The gateway transform (DES-CBC and XOR key streams) at 64 B, 1 KB and the
// largest body, beside raw OpenSSL DES-CBC over the same bytes.
#define OPENSSL_API_COMPAT 0x10100000L
#include <benchmark/benchmark.h>
#include <openssl/des.h>

#include <random>
#include <vector>

#include "AllocationCounter.h"
#include "framework/transform/GatewayVariableDictionaryStrategy.h"

namespace {

struct Keys {
    uint8_t c2g[CodeTrans::GateWayMaskKey::C2G_LENGTH];
    uint8_t g2c[CodeTrans::GateWayMaskKey::G2C_LENGTH];
    Keys() {
        std::mt19937 rng(1);
        for (auto& b : c2g) b = uint8_t(rng());
        for (auto& b : g2c) b = uint8_t(rng());
    }
};

// Encodes into the void: the exit only looks at the result.
class NullSender : public CodeTrans::GatewayMessageTransOwner {
public:
    using GatewayMessageTransOwner::GatewayMessageTransOwner;
    uint64_t bytes = 0;
    bool sendMessageEncrypted(Tarvik::Message& m) override {
        bytes += m.getSize();
        return true;
    }
    bool parseMessageDecrypted(Tarvik::Message& m) override {
        bytes += m.getSize();
        return true;
    }
};

Tarvik::Message messageOfBody(int body) {
    Tarvik::Message m;
    m.ID(300);
    std::vector<uint8_t> payload(size_t(body - 2), 0x5A);
    m.writeData(payload.data(), payload.size());
    m.updateSize();
    return m;
}

void BM_GatewayEncode(benchmark::State& state) {
    Keys keys;
    NullSender owner(keys.c2g, keys.g2c);
    Tarvik::Message m = messageOfBody(int(state.range(0)));
    uint64_t allocations = 0;
    for (auto _ : state) {
        uint64_t before = kelmbench::allocationCount();
        owner.doSendMessage(m);
        allocations += kelmbench::allocationCount() - before;
    }
    benchmark::DoNotOptimize(owner.bytes);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
    state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_GatewayEncode)->Arg(64)->Arg(1024)->Arg(16368);

void BM_GatewayDecode(benchmark::State& state) {
    Keys keys;
    // A gateway-side sender makes frames the client receiver understands; the
    // receiver is reopened each time so every frame decodes from position 0.
    class Capture : public CodeTrans::GatewayServerTransOwner {
    public:
        using GatewayServerTransOwner::GatewayServerTransOwner;
        Tarvik::Message last;
        bool sendMessageEncrypted(Tarvik::Message& m) override {
            last = m;
            return true;
        }
        bool parseMessageDecrypted(Tarvik::Message&) override { return true; }
    } server(keys.c2g, keys.g2c);
    server.doSendMessage(messageOfBody(int(state.range(0))));
    NullSender client(keys.c2g, keys.g2c);
    for (auto _ : state) {
        client.open();
        client.doParseMessage(server.last);
    }
    benchmark::DoNotOptimize(client.bytes);
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_GatewayDecode)->Arg(64)->Arg(1024)->Arg(16368);

void BM_RawDesCbc(benchmark::State& state) {
    std::vector<uint8_t> in(size_t(state.range(0)) / 8 * 8 + 8, 0x5A), out(in.size());
    DES_cblock key = {1, 2, 3, 4, 5, 6, 7, 8};
    DES_key_schedule ks;
    DES_set_key_unchecked(&key, &ks);
    for (auto _ : state) {
        DES_cblock iv = {9, 8, 7, 6, 5, 4, 3, 2};
        DES_ncbc_encrypt(in.data(), out.data(), long(state.range(0)), &ks, &iv, DES_ENCRYPT);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_RawDesCbc)->Arg(64)->Arg(1024)->Arg(16368);

} // namespace
