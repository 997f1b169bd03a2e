// The shipped library's cost to a host: its file size, and the time from
// dlopen to the end of the first frame, beside the size and the dlopen of a
// one-function library. Each load runs in a fresh child process: the library
// starts once per process.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "kelm/kelm.h"
#include "support/SideBySide.h"

namespace {

// Gives 0 when the file cannot be examined.
double fileBytes(const char* path)
{
    struct stat st;
    return ::stat(path, &st) == 0 ? double(st.st_size) : 0;
}

// Runs `load` in a child; answers the seconds it measured (negative: it failed).
template <class Load> double inChild(Load&& load)
{
    // Carries the child's result back as the raw bytes of one double.
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    // If fork fails, the code below still runs as the parent: with no writer left, the read finds
    // the end of the pipe and the answer is -1.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const double seconds = load();
        if (::write(fds[1], &seconds, sizeof seconds) != sizeof seconds) std::_Exit(1);
        // Leaves without exit handlers, static destructors or flushing stdio, so output buffered
        // by the parent before the fork is not written twice.
        std::_Exit(0);
    }
    ::close(fds[1]);
    double seconds = -1;
    // The parent has closed its own write end, so a child that dies early yields end of file here
    // instead of a read that blocks forever.
    if (::read(fds[0], &seconds, sizeof seconds) != sizeof seconds) seconds = -1;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A time counts only if the child ended normally with status 0; a crash after the write still
    // makes the load a failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

double since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double loadEmpty()
{
    const auto t0 = std::chrono::steady_clock::now();
    void* lib = dlopen(KELM_BENCH_EMPTY_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    // The library stays open, since the child process ends right after this function.
    if (lib == nullptr || dlsym(lib, "kelm_bench_empty") == nullptr) return -1;
    return since(t0);
}

// A Java side with no methods: the first frame needs none.
int noVoid(void*, const char*, const char*, const kelm_java_arg*, size_t) { return 0; }
const char* noText(void*, const char*, const char*) { return nullptr; }

// The clock covers dlopen, the symbol lookups, the Java side, the start and one frame; the paths
// are built before it begins. Any failing step answers -1, which the caller treats as a failed
// load.
double loadKelm(const std::string& folder)
{
    const std::string keys = folder + "gateway.keys";
    const std::string storage = folder + "storage/";
    const auto t0 = std::chrono::steady_clock::now();
    void* lib = dlopen(KELM_BENCH_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return -1;
    auto setJavaSide = reinterpret_cast<kelm_status (*)(const kelm_java_side*)>(dlsym(lib, "kelm_set_java_side"));
    auto start = reinterpret_cast<kelm_status (*)(const kelm_options*)>(dlsym(lib, "kelm_start"));
    auto frame = reinterpret_cast<kelm_status (*)(float)>(dlsym(lib, "kelm_frame"));
    if (!setJavaSide || !start || !frame) return -1;
    // Static, so the table remains valid after this function whether the library copies it or
    // keeps the pointer.
    static const kelm_java_side side = {nullptr, noVoid, noText};
    setJavaSide(&side);
    // Name and value alternate, and a null pointer ends the list.
    const char* settings[] = {"gatewayKeyFile", keys.c_str(), nullptr};
    // The empty braces zero every option that is not set below.
    kelm_options o{};
    o.package_path = KELM_SAMPLE_PACK;
    o.storage_path = storage.c_str();
    o.settings = settings;
    // The logs would echo to the benchmark's stderr.
    std::freopen("/dev/null", "w", stderr);
    if (start(&o) != KELM_OK || frame(1.0f / 30) != KELM_OK) return -1;
    return since(t0);
}

// mkdtemp rewrites the X's in place, so the template must be a writable array. The result ends in
// a slash because callers append file names directly; it is empty if no folder could be made.
std::string makeFolder()
{
    char tmpl[] = "/tmp/kelm-bench-load-XXXXXX";
    const char* made = mkdtemp(tmpl);
    if (made == nullptr) return std::string();
    const std::string folder = std::string(made) + "/";
    std::mt19937 random(7);
    std::ofstream keys(folder + "gateway.keys", std::ios::binary);
    // Writes 1,269 bytes. The fixed seed gives every load an identical key file.
    for (int i = 0; i < 574 + 695; ++i) keys.put(char(random()));
    return folder;
}

void LibrarySize(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(fileBytes(KELM_BENCH_LIBRARY));
    benchsupport::reportAmounts(state, fileBytes(KELM_BENCH_LIBRARY) / 1024, fileBytes(KELM_BENCH_EMPTY_LIBRARY) / 1024,
                                "KiB", benchsupport::Goal::none());
}

// Each iteration makes a new folder, so no load sees storage left by an earlier one. The parent
// removes it after both children have ended.
void LoadToFirstFrame(benchmark::State& state)
{
    std::vector<double> figure, baseline;
    for (auto _ : state) {
        const std::string folder = makeFolder();
        const double f = inChild([&folder] { return loadKelm(folder); });
        const double b = inChild(loadEmpty);
        std::system(("rm -rf '" + folder + "'").c_str());
        if (f < 0 || b < 0) {
            state.SkipWithError("a load failed");
            return;
        }
        // The iteration time is the sum of both loads, while the reported figure and baseline are
        // the medians of each list.
        state.SetIterationTime(f + b);
        figure.push_back(f);
        baseline.push_back(b);
    }
    benchsupport::report(state, benchsupport::medianOf(figure), benchsupport::medianOf(baseline),
                         benchsupport::Goal::none());
}

}  // namespace

// Once is enough, as the file sizes do not change between iterations.
BENCHMARK(LibrarySize)->Iterations(1);
// Manual time takes the seconds measured inside the children, leaving out the fork and the folder
// work. Five iterations give the medians an actual middle value.
BENCHMARK(LoadToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
