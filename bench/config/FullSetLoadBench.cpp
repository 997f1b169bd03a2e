// The whole catalogue, every table written from its sample rows, loaded by
// its readers in creation order and through a full ReaderManager::reload(),
// each side by side with an fread of the same files.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "TableSamples.h"
#include "config/ConfigHost.h"
#include "config/catalogue.h"
#include "config/reader/ReaderManager.h"
#include "support/SideBySide.h"

namespace {

// The sample set under a temporary resource folder, and a host that finds it.
class SampleSetHost : public Config::ConfigHost {
public:
    SampleSetHost()
    {
        // mkdtemp() writes the final name over the X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/kelm-bench-set-XXXXXX";
        m_root = ::mkdtemp(tmpl);
        ::mkdir((m_root + "/config").c_str(), 0755);
        auto set = Config::Codec::sampleTableSet(KELM_SOURCE_DIR "/tools/datgen/samples");
        for (const auto& t : set.tables) {
            std::string path = m_root + "/config/" + t.first->fileName;
            FILE* f = std::fopen(path.c_str(), "wb");
            // A file that cannot be opened or is written short ends the run, since timings over a
            // partial set would mean nothing.
            if (!f || std::fwrite(t.second.data(), 1, t.second.size(), f) != t.second.size()) std::abort();
            std::fclose(f);
            // Both lists grow together, so the reader side, which goes by name, and the fread
            // side, which goes by path, cover the same files in the same order.
            paths.push_back(path);
            files.push_back(t.first->fileName);
        }
        bytes = set.bytes();
    }
    ~SampleSetHost() override
    {
        // The files go first because rmdir() removes empty folders only; for the same reason
        // config goes before the root.
        for (const auto& p : paths) ::unlink(p.c_str());
        ::rmdir((m_root + "/config").c_str());
        ::rmdir(m_root.c_str());
    }

    std::string fullPathForFilename(const std::string& relative) override { return m_root + "/" + relative; }
    // Offers no file contents itself, so the paths from fullPathForFilename() are the way this
    // host leads to the tables.
    bool getFileData(const std::string&, std::vector<char>&) override { return false; }
    void messageBox(const std::string& text, const std::string&) override
    {
        // A table that fails to load stops the process; otherwise a failed load could pass for a
        // very fast one.
        std::fprintf(stderr, "table failure: %s\n", text.c_str());
        std::abort();
    }

    std::vector<std::string> paths;
    std::vector<std::string> files; // in creation order
    size_t bytes = 0;

private:
    std::string m_root;
};

SampleSetHost& sampleSet()
{
    // Runs once, on the first call from either benchmark. The host is held through a pointer that
    // stays valid until the process ends, because the config code keeps using it after this
    // function returns.
    static SampleSetHost* host = [] {
        Config::createConfigReaders();
        auto* h = new SampleSetHost;
        Config::setConfigHost(h);
        return h;
    }();
    return *host;
}

void freadAll(const SampleSetHost& set, std::vector<char>& buf)
{
    for (const auto& path : set.paths) {
        FILE* f = std::fopen(path.c_str(), "rb");
        std::fseek(f, 0, SEEK_END);
        // The size comes from seeking to the end. The buffer is the caller's and is reused, so
        // once it has held the largest file it no longer allocates.
        buf.resize(size_t(std::ftell(f)));
        std::fseek(f, 0, SEEK_SET);
        benchmark::DoNotOptimize(std::fread(buf.data(), 1, buf.size(), f));
        std::fclose(f);
    }
}

void BM_LoadFullSetInCreationOrder(benchmark::State& state)
{
    SampleSetHost& set = sampleSet();
    std::vector<char> buf;
    benchsupport::sideBySide(
        state,
        [&] {
            // The result of find() is used unchecked, so each sample table needs a reader
            // registered under its file name; createConfigReaders() has to have run, which
            // sampleSet() sees to.
            for (const auto& name : set.files) ReaderManager::instance().find(name)->initial();
        },
        [&] { freadAll(set, buf); }, benchsupport::Goal::none());
    state.counters["tables"] = double(set.files.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(set.bytes));
}
// With manual time the library reports the time the body hands it, not that of the whole loop,
// which here also contains the fread side.
BENCHMARK(BM_LoadFullSetInCreationOrder)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ReloadFullSet(benchmark::State& state)
{
    SampleSetHost& set = sampleSet();
    std::vector<char> buf;
    benchsupport::sideBySide(
        state, [&] { ReaderManager::instance().reload(); }, [&] { freadAll(set, buf); }, benchsupport::Goal::none());
    // Counts the registered readers, as reload() works on the manager and not on the list of
    // sample files.
    state.counters["tables"] = double(ReaderManager::instance().getSize());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(set.bytes));
}
BENCHMARK(BM_ReloadFullSet)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
