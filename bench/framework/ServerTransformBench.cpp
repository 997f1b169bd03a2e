/*
 * Times the message transforms on repeatable data: dictionary coding beside zlib, a DES stage
 * beside the bare DES-CBC routine, and one message sent through 100 encryptor chains with and
 * without a shared cache. The three compression runs read one message list, built on first use,
 * and report coded size over plain size next to the speed. The DES runs take their body size from
 * the benchmark argument. The broadcast runs build owners, chains and message before the timed
 * loop, so only the sends are measured.
 */
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "dictionary/DictionaryCorpus.h"
#include "framework/dictionary/HalveryProcessor.h"
#include "framework/transform/MaskDes.h"
#include "framework/transform/MessageTransCache.h"
#include "framework/transform/MessageTransStrategyOwner.h"
#include "framework/transform/RandomDes.h"

// The sample traffic and the dictionary learned from it, shared with the tests.
#include "dictionary/DictionaryCorpus.cpp"
#include "tools/gateway-sim/Scenario.cpp"

using dictionarytest::Bytes;

namespace {

// Built on the first call and never deleted, so the reference, and the tree pointer that each
// Chain takes from it, stay valid until the process ends.
const dictionarytest::LearnedDictionary& learned() {
    static const dictionarytest::LearnedDictionary* dictionary = new dictionarytest::LearnedDictionary;
    return *dictionary;
}

// About 1 MB of corpus messages, one after another.
const std::vector<Bytes>& megabyte() {
    static const std::vector<Bytes> messages = [] {
        std::vector<Bytes> corpus = dictionarytest::corpusMessages(), out;
        size_t total = 0;
        // The total is checked only between whole passes, so the list ends on a complete copy of
        // the corpus. A corpus of 300,000 bytes is added four times and gives 1,200,000 bytes. The
        // corpus must hold at least one byte, or the loop would not end.
        while (total < (1u << 20))
            for (const Bytes& m : corpus) {
                out.push_back(m);
                total += m.size();
            }
        return out;
    }();
    return messages;
}

size_t totalBytes(const std::vector<Bytes>& messages) {
    size_t n = 0;
    for (const Bytes& m : messages) n += m.size();
    return n;
}

// The timed work is a round trip: each message is encoded, then decoded from exactly the n bytes
// the encoder reported. The byte rate counts the plain bytes once, not once per direction.
void BM_DictionaryEncodeDecode(benchmark::State& state) {
    Halvery::Strategy_WordCompress strategy;
    Halvery::BaseProcessor processor(strategy);
    const std::vector<Bytes>& messages = megabyte();
    // Both buffers are allocated before the loop, so their cost stays out of the timing.
    std::vector<uint8_t> code(20000), plain(20000);
    size_t coded = 0;
    for (auto _ : state) {
        // Starts again at each pass, so the ratio after the loop describes one pass over the
        // messages, however many iterations ran.
        coded = 0;
        for (const Bytes& m : messages) {
            int n = processor.encode(learned().tree, m.data(), int(m.size()), code.data(), int(code.size()));
            int back = processor.decode(learned().entry, code.data(), n, plain.data(), int(plain.size()));
            benchmark::DoNotOptimize(back);
            coded += size_t(n);
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations() * totalBytes(messages)));
    // Smaller is better: 0.4 means that the coded messages take 40% of the plain size.
    state.counters["size_ratio"] = double(coded) / double(totalBytes(messages));
}
BENCHMARK(BM_DictionaryEncodeDecode)->Unit(benchmark::kMillisecond);

// zlib level 6 on the same messages, one at a time as a transform stage would see them.
void BM_ZlibPerMessage(benchmark::State& state) {
    const std::vector<Bytes>& messages = megabyte();
    // compressBound gives zlib's worst-case output size, so any message of up to 20,000 bytes fits
    // even if it does not compress.
    std::vector<uint8_t> code(compressBound(20000)), plain(20000);
    size_t coded = 0;
    for (auto _ : state) {
        coded = 0;
        for (const Bytes& m : messages) {
            // n is the buffer capacity on entry and the compressed length on return. It has to be
            // set again for each message, or the previous result would become the next capacity.
            uLongf n = uLongf(code.size());
            compress2(code.data(), &n, m.data(), uLong(m.size()), 6);
            uLongf back = uLongf(plain.size());
            uncompress(plain.data(), &back, code.data(), n);
            coded += n;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations() * totalBytes(messages)));
    state.counters["size_ratio"] = double(coded) / double(totalBytes(messages));
}
BENCHMARK(BM_ZlibPerMessage)->Unit(benchmark::kMillisecond);

// zlib level 6 over the whole megabyte at once (its best case).
void BM_ZlibWholeBuffer(benchmark::State& state) {
    Bytes all;
    // Joined outside the timed loop. In one stream zlib can match text across message boundaries,
    // which the run on single messages cannot.
    for (const Bytes& m : megabyte()) all.insert(all.end(), m.begin(), m.end());
    std::vector<uint8_t> code(compressBound(uLong(all.size()))), plain(all.size());
    // Declared outside the loop because the ratio below uses the length left by the last
    // iteration.
    uLongf coded = 0;
    for (auto _ : state) {
        coded = uLongf(code.size());
        compress2(code.data(), &coded, all.data(), uLong(all.size()), 6);
        uLongf back = uLongf(plain.size());
        uncompress(plain.data(), &back, code.data(), coded);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * all.size()));
    state.counters["size_ratio"] = double(coded) / double(all.size());
}
BENCHMARK(BM_ZlibWholeBuffer)->Unit(benchmark::kMillisecond);

void BM_RandomDesStage(benchmark::State& state) {
    CodeTrans::RandomDesTable table;
    // Fixed table bytes 0, 13, 26 up to 195 make every run work with the same table.
    for (int i = 0; i < 16; ++i) table.bytes[i] = uint8_t(i * 13);
    CodeTrans::RandomDesMessageStrategyEncryptor stage(table);
    Bytes in(size_t(state.range(0)), 0x5a);
    // The output has 64 bytes more than the input, and its full size is passed to the stage as the
    // limit.
    std::vector<uint8_t> out(in.size() + 64);
    for (auto _ : state)
        benchmark::DoNotOptimize(stage.doEncode(in.data(), int(in.size()), out.data(), int(out.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_RandomDesStage)->Arg(64)->Arg(1024)->Arg(16384);

// The floor for the stage above: the cipher routine alone, at the same three body sizes and with
// the same fill byte. The output has room for one more 8-byte DES block.
void BM_RawDesCbc(benchmark::State& state) {
    uint8_t ivKey[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    Bytes in(size_t(state.range(0)), 0x5a);
    std::vector<uint8_t> out(in.size() + 8);
    for (auto _ : state) {
        CodeTrans::desCbcEncrypt(ivKey, in.data(), int(in.size()), out.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_RawDesCbc)->Arg(64)->Arg(1024)->Arg(16384);

// 100 owners, each [dictionary (shared validator), MaskKey] over a key of its own.
struct Broadcast {
    // The dictionary stage is listed before the mask stage. m_stages points at the chain's own
    // members, so a copied or moved Chain would refer to the old object; the fixture therefore
    // keeps each one on the heap. maskKey is declared before mask, which takes its address.
    struct Chain : CodeTrans::MessageTransStrategyEncryptor {
        Chain(const uint8_t* key, const CodeTrans::MessageTransCompleteValidator* validator)
            : maskKey(key, 695), mask(&maskKey) {
            dict.impl().setDictionary(&learned().tree);
            // Every chain receives the same validator pointer; the mask stage is given none.
            dict.setCacheValidator(validator);
            m_stages = {&dict, &mask};
        }
        CodeTrans::MaskKeySourced maskKey;
        CodeTrans::CompressDictMessageStrategyEncryptor dict;
        CodeTrans::MaskKeyMessageStrategyEncryptor mask;
    };
    // Takes the place of a connection: it adds up the sizes of the finished messages and reports
    // success, so no network cost enters the figures.
    struct Owner : CodeTrans::MessageTransStrategyOwner {
        size_t bytes = 0;
        bool sendMessageEncrypted(Tarvik::Message& m) override {
            bytes += m.getSize();
            return true;
        }
        bool parseMessageDecrypted(Tarvik::Message&) override { return true; }
    };
    // All chains read these same bytes, though each builds its own MaskKeySourced from them. The
    // pattern wraps at a byte: index 8 gives 255 and index 9 gives 286 - 256 = 30.
    uint8_t key[695];
    CodeTrans::MessageTransCompleteValidator validator;
    // Declared before owners, so destroyed after them: an owner never outlives the chain it was
    // given.
    std::vector<std::unique_ptr<Chain>> chains;
    std::vector<std::unique_ptr<Owner>> owners;
    Tarvik::Message message;
    Broadcast() {
        for (size_t i = 0; i < sizeof key; ++i) key[i] = uint8_t(i * 31 + 7);
        validator.create();
        for (int i = 0; i < 100; ++i) {
            chains.emplace_back(new Chain(key, &validator));
            owners.emplace_back(new Owner);
            owners.back()->resetEncryptor(chains.back().get());
        }
        message.ID(900);
        std::vector<Bytes> corpus = dictionarytest::corpusMessages();
        size_t i = 0;
        // Corpus messages are appended in turn until the next one would bring the payload to 4096
        // bytes or more. At 4,000 bytes a message of 95 still goes in, and one of 96 ends the
        // loop. The corpus must not be empty, because its size is the divisor.
        while (message.getPayloadSize() + corpus[i % corpus.size()].size() < 4096) {
            const Bytes& m = corpus[i++ % corpus.size()];
            message.writeData(m.data(), m.size());
            message.updateSize();
        }
    }
    ~Broadcast() {
        // Detaches the raw chain pointers while chains and owners both still exist; the members
        // are destroyed only after this body.
        for (auto& owner : owners) owner->resetEncryptor(nullptr);
    }
};

// All 100 owners send through one cache object. It is made anew in each iteration, inside the
// timing, so its setup is part of the cost of every broadcast.
void BM_BroadcastCached(benchmark::State& state) {
    Broadcast b;
    for (auto _ : state) {
        CodeTrans::MessageTransCompleteCache cache(b.message);
        for (auto& owner : b.owners) owner->doSendMessage(cache);
    }
    // One item is one owner's send, so the item rates of the two broadcast runs compare directly.
    state.SetItemsProcessed(int64_t(state.iterations()) * 100);
}
BENCHMARK(BM_BroadcastCached)->Unit(benchmark::kMicrosecond);

// The same fixture and message, but each owner gets the message itself and no cache object is
// involved.
void BM_BroadcastUncached(benchmark::State& state) {
    Broadcast b;
    for (auto _ : state)
        for (auto& owner : b.owners) owner->doSendMessage(b.message);
    state.SetItemsProcessed(int64_t(state.iterations()) * 100);
}
BENCHMARK(BM_BroadcastUncached)->Unit(benchmark::kMicrosecond);

} // namespace
