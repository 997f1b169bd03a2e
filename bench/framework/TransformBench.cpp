// The gateway transform (DES-CBC and XOR key streams) at 64 B, 1 KB and the
// largest body, side by side with raw OpenSSL DES-CBC over the same bytes.
#define OPENSSL_API_COMPAT 0x10100000L
#include <benchmark/benchmark.h>
#include <openssl/des.h>

#include <random>
#include <vector>

#include "AllocationCounter.h"
#include "support/SideBySide.h"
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

// Raw OpenSSL DES-CBC over `size` bytes: the limit of both directions.
class RawDes {
public:
    explicit RawDes(size_t size) : m_size(size), m_in(size / 8 * 8 + 8, 0x5A), m_out(m_in.size()) {
        DES_cblock key = {1, 2, 3, 4, 5, 6, 7, 8};
        DES_set_key_unchecked(&key, &m_ks);
    }
    void run(int direction) {
        DES_cblock iv = {9, 8, 7, 6, 5, 4, 3, 2};
        DES_ncbc_encrypt(m_in.data(), m_out.data(), long(m_size), &m_ks, &iv, direction);
        benchmark::ClobberMemory();
    }

private:
    size_t m_size;
    std::vector<uint8_t> m_in, m_out;
    DES_key_schedule m_ks;
};

// Frames per timed sample, so the clock's own cost does not weigh on 64 B.
constexpr int kBatch = 64;

// Goal: at least 95% of raw DES throughput at the largest body and 80% at the
// smallest, where the framing weighs most.
benchsupport::Goal goalFor(int64_t body)
{
    if (body == 16368) return benchsupport::Goal::speedAtLeast(0.95);
    if (body == 64) return benchsupport::Goal::speedAtLeast(0.80);
    return benchsupport::Goal::none();
}

void BM_GatewayEncode(benchmark::State& state) {
    Keys keys;
    NullSender owner(keys.c2g, keys.g2c);
    Tarvik::Message m = messageOfBody(int(state.range(0)));
    RawDes raw(size_t(state.range(0)));
    uint64_t allocations = 0;
    benchsupport::sideBySide(
        state,
        [&] {
            uint64_t before = kelmbench::allocationCount();
            for (int i = 0; i < kBatch; ++i) owner.doSendMessage(m);
            allocations += kelmbench::allocationCount() - before;
        },
        [&] {
            for (int i = 0; i < kBatch; ++i) raw.run(DES_ENCRYPT);
        },
        goalFor(state.range(0)), kBatch, kBatch);
    benchmark::DoNotOptimize(owner.bytes);
    state.SetBytesProcessed(int64_t(state.iterations()) * kBatch * state.range(0));
    state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations() * kBatch);
}
BENCHMARK(BM_GatewayEncode)->Arg(64)->Arg(1024)->Arg(16368)->UseManualTime();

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
    RawDes raw(size_t(state.range(0)));
    benchsupport::sideBySide(
        state,
        [&] {
            for (int i = 0; i < kBatch; ++i) {
                client.open();
                client.doParseMessage(server.last);
            }
        },
        [&] {
            for (int i = 0; i < kBatch; ++i) raw.run(DES_DECRYPT);
        },
        goalFor(state.range(0)), kBatch, kBatch);
    benchmark::DoNotOptimize(client.bytes);
    state.SetBytesProcessed(int64_t(state.iterations()) * kBatch * state.range(0));
}
BENCHMARK(BM_GatewayDecode)->Arg(64)->Arg(1024)->Arg(16368)->UseManualTime();

} // namespace
