// Loading a large text table against a plain fread of the same bytes, and
// record lookups (cached hit, uncached hit, miss) against std::map::find.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "config/codec/WriteArchive.h"
#include "config/reader/DataReader.h"
#include "config/login.h"
#include "config/texts.h"

namespace {

struct TableFile {
    std::string path;
    size_t size = 0;
    TableFile()
    {
        char tmpl[] = "/tmp/kelm-bench-XXXXXX";
        int fd = ::mkstemp(tmpl);
        path = tmpl;
        std::vector<Config::StringTableInfo> recs(30000);
        for (uint32_t i = 0; i < recs.size(); ++i) {
            recs[i].id = i + 1;
            std::string t = "Text " + std::to_string(i) + ": gain #$1 gold and #$2 wood in the city of #{" +
                            std::to_string(i * 7) + "}#$#then rest.";
            recs[i].texts.push_back(ClientString(t.c_str()));
        }
        std::string bytes = Config::Codec::writeTable(recs);
        size = bytes.size();
        if (::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) std::abort();
        ::close(fd);
    }
    ~TableFile() { ::unlink(path.c_str()); }
};

const TableFile& table()
{
    static TableFile t;
    return t;
}

void BM_LoadTextTable(benchmark::State& state)
{
    for (auto _ : state) {
        Tarvik::DataReader<Config::StringTableInfo> r;
        if (!r.load(table().path)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(r.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(table().size));
}
BENCHMARK(BM_LoadTextTable)->Unit(benchmark::kMillisecond);

void BM_FreadSameBytes(benchmark::State& state)
{
    std::vector<char> buf(table().size);
    for (auto _ : state) {
        FILE* f = std::fopen(table().path.c_str(), "rb");
        size_t n = std::fread(buf.data(), 1, buf.size(), f);
        std::fclose(f);
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(table().size));
}
BENCHMARK(BM_FreadSameBytes)->Unit(benchmark::kMillisecond);

constexpr uint32_t LookupRecords = 10000;

Tarvik::DataReader<Config::ServerInfo>& lookupTable()
{
    static Tarvik::DataReader<Config::ServerInfo> r;
    if (r.size() == 0) {
        std::vector<Config::ServerInfo> recs;
        for (uint32_t i = 0; i < LookupRecords; ++i) recs.push_back({i * 2, i});
        std::string bytes = Config::Codec::writeTable(recs);
        r.load(bytes.data(), bytes.size(), "bench");
    }
    return r;
}

void BM_GetItemCachedHit(benchmark::State& state)
{
    auto& r = lookupTable();
    r.getItem(5000 * 2, true);
    for (auto _ : state) benchmark::DoNotOptimize(r.getItem(5000 * 2, true));
}
BENCHMARK(BM_GetItemCachedHit);

void BM_GetItemUncachedHit(benchmark::State& state)
{
    auto& r = lookupTable();
    uint32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(r.getItem((i % LookupRecords) * 2, false));
        i += 7919;
    }
}
BENCHMARK(BM_GetItemUncachedHit);

void BM_GetItemMiss(benchmark::State& state)
{
    auto& r = lookupTable();
    uint32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(r.getItem((i % LookupRecords) * 2 + 1, true));
        i += 7919;
    }
}
BENCHMARK(BM_GetItemMiss);

void BM_StdMapFind(benchmark::State& state)
{
    std::map<uint32_t, std::shared_ptr<const Config::ServerInfo>> m;
    for (const auto& rec : lookupTable().records()) m.emplace(rec.id, lookupTable().records().share(rec));
    uint32_t i = 0;
    for (auto _ : state) {
        auto it = m.find((i % LookupRecords) * 2);
        benchmark::DoNotOptimize(it);
        i += 7919;
    }
}
BENCHMARK(BM_StdMapFind);

} // namespace
