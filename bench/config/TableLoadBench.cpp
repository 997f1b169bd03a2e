// Loading a large text table side by side with a plain fread of the same
// bytes, the cost per record from 3,000 to 300,000 records, and record lookups
// (cached hit, uncached hit, miss) against std::map::find.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/codec/WriteArchive.h"
#include "config/login.h"
#include "config/reader/DataReader.h"
#include "config/texts.h"
#include "support/SideBySide.h"

namespace {

// A string table of `records` texts in a temporary file.
struct TableFile {
    std::string path;
    size_t size = 0;
    uint32_t records = 0;
    explicit TableFile(uint32_t count) : records(count)
    {
        char tmpl[] = "/tmp/kelm-bench-XXXXXX";
        int fd = ::mkstemp(tmpl);
        path = tmpl;
        std::vector<Config::StringTableInfo> recs(count);
        // Ids start at 1 while the texts count from 0. Record 2 has id 3 and reads "Text 2: gain
        // #$1 gold and #$2 wood in the city of #{14}#$#then rest."
        for (uint32_t i = 0; i < recs.size(); ++i) {
            recs[i].id = i + 1;
            std::string t = "Text " + std::to_string(i) + ": gain #$1 gold and #$2 wood in the city of #{" +
                            std::to_string(i * 7) + "}#$#then rest.";
            recs[i].texts.push_back(ClientString(t.c_str()));
        }
        std::string bytes = Config::Codec::writeTable(recs);
        size = bytes.size();
        // A failed mkstemp() ends here as well, since writing to descriptor -1 returns -1, which
        // never equals the expected size.
        if (::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) std::abort();
        ::close(fd);
    }
    ~TableFile() { ::unlink(path.c_str()); }
};

// Makes the file for a record count on first use and keeps it until the process exits, when the
// destructors unlink the files. The 3,000 and 300,000 tables are thus shared by the two load
// benchmarks, and the returned reference stays valid as more tables are added.
const TableFile& table(uint32_t records)
{
    static std::map<uint32_t, std::unique_ptr<TableFile>> files;
    auto& f = files[records];
    if (!f) f.reset(new TableFile(records));
    return *f;
}

// One load of a fresh reader and its teardown: what a reload costs.
void loadOnce(benchmark::State& state, const TableFile& t)
{
    Tarvik::DataReader<Config::StringTableInfo> r;
    if (!r.load(t.path)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(r.size());
}

void freadOnce(const TableFile& t, std::vector<char>& buf)
{
    // The buffer belongs to the caller, so after the first pass this resize allocates nothing and
    // the figure is that of reading alone.
    buf.resize(t.size);
    FILE* f = std::fopen(t.path.c_str(), "rb");
    size_t n = std::fread(buf.data(), 1, buf.size(), f);
    std::fclose(f);
    benchmark::DoNotOptimize(n);
}

// The 30,000-text table against fread of the same file: goal at most 10x.
void BM_LoadTextTable(benchmark::State& state)
{
    const TableFile& t = table(uint32_t(state.range(0)));
    std::vector<char> buf;
    // The ratio goal applies to the 30,000 run alone; the other two sizes are measured without
    // one.
    benchsupport::sideBySide(
        state, [&] { loadOnce(state, t); }, [&] { freadOnce(t, buf); }, state.range(0) == 30000 ? benchsupport::Goal::ratioAtMost(10) : benchsupport::Goal::none());
    // Has to follow sideBySide(), which supplies figure_us. A load of 3,000 microseconds over
    // 30,000 records gives 3,000 * 1,000 / 30,000 = 100 ns per record.
    state.counters["ns_per_record"] = state.counters["figure_us"] * 1000 / t.records;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(t.size));
}
BENCHMARK(BM_LoadTextTable)->Arg(3000)->Arg(30000)->Arg(300000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Cost per record at 300,000 records against the same at 3,000: goal 1.5x.
void BM_LoadCostPerRecordFlat(benchmark::State& state)
{
    const TableFile& small = table(3000);
    const TableFile& large = table(300000);
    // The two loads differ a hundredfold in size, so the record counts are passed along for the
    // ratio to compare costs per record and not whole loads.
    benchsupport::sideBySide(
        state, [&] { loadOnce(state, large); }, [&] { loadOnce(state, small); }, benchsupport::Goal::ratioAtMost(1.5), large.records,
        small.records);
}
BENCHMARK(BM_LoadCostPerRecordFlat)->UseManualTime()->Unit(benchmark::kMillisecond);

constexpr uint32_t LookupRecords = 10000;

// The table shared by the lookup benchmarks, filled on the first call while it is still empty. Its
// ids are the even numbers from 0 to 19,998, so an odd id is a sure miss.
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
    // This first call puts the record in the cache before timing starts, so the loop measures hits
    // from its first pass.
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
        // 7919 shares no factor with 10,000, so the steps go through all the records before one
        // repeats, in a scattered order: 0, 7919, 5838 and so on. This keeps neighbouring lookups
        // from touching neighbouring records.
        i += 7919;
    }
}
BENCHMARK(BM_GetItemUncachedHit);

void BM_GetItemMiss(benchmark::State& state)
{
    auto& r = lookupTable();
    uint32_t i = 0;
    for (auto _ : state) {
        // The added 1 makes the id odd: step 7919 asks for 15,839, which lies between two existing
        // ids. The misses thus fall across the whole id range and not just beyond its end.
        benchmark::DoNotOptimize(r.getItem((i % LookupRecords) * 2 + 1, true));
        i += 7919;
    }
}
BENCHMARK(BM_GetItemMiss);

void BM_StdMapFind(benchmark::State& state)
{
    std::map<uint32_t, std::shared_ptr<const Config::ServerInfo>> m;
    // The map gets the same ids as the reader, and the loop below asks for them in the same order
    // as the uncached benchmark, so the two figures can be compared.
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
