// idle-frame-heap: counts the heap calls of idle frames through the shipped
// library's C surface. It links libkelm.so, replaces malloc and its kin with
// counting ones (the library's calls reach them too), walks the road over the
// sample pack against a running gateway-sim to "data loaded", waits until the
// sample scripts' walk is over (no step and no game event for a while), then
// counts every heap call made during the idle frames that follow.
//   idle-frame-heap PACKAGE STORAGE_DIR KEY_FILE SERVER_LIST [FRAMES]
// Prints "idle frames: N heap calls in F frames" and exits 0 only when N is 0
// (and the counters saw the start's heap calls: they do reach the library's).
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/javaside/DesktopJavaSide.h"
#include "kelm/kelm.h"

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
void* __libc_memalign(size_t, size_t);
}

namespace {

std::atomic<bool> g_counting{false};
std::atomic<unsigned long> g_calls{0};

inline void count()
{
    if (g_counting.load(std::memory_order_relaxed)) g_calls.fetch_add(1, std::memory_order_relaxed);
}

struct Watch {
    bool dataLoaded = false;
    unsigned long reports = 0;  // steps and game events so far
};
Watch g_watch;

}  // namespace

extern "C" {
void* malloc(size_t n)
{
    count();
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size)
{
    count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n)
{
    count();
    return __libc_realloc(p, n);
}
void free(void* p)
{
    if (p != nullptr) count();
    __libc_free(p);
}
void* memalign(size_t alignment, size_t n)
{
    count();
    return __libc_memalign(alignment, n);
}
void* aligned_alloc(size_t alignment, size_t n)
{
    count();
    return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, size_t alignment, size_t n)
{
    count();
    *out = __libc_memalign(alignment, n);
    return *out != nullptr ? 0 : ENOMEM;
}
}

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: idle-frame-heap PACKAGE STORAGE_DIR KEY_FILE SERVER_LIST [FRAMES]\n");
        return 2;
    }
    const int idleFrames = argc > 5 ? std::atoi(argv[5]) : 600;
    static DesktopJavaSide java;
    java.set("getAppPackageName", "org.kelm.idleheap");
    java.set("getAppExternalRootPath", argv[2]);
    java.set("serverList", argv[4]);

    kelm_observer observer{};
    observer.step_reached = [](void*, const char* step, unsigned, const char*) {
        ++g_watch.reports;
        if (std::strcmp(step, "data loaded") == 0) g_watch.dataLoaded = true;
    };
    observer.game_event = [](void*, int, int, long long) { ++g_watch.reports; };
    observer.failure = [](void*, const char* kind, const char* cause) {
        std::fprintf(stderr, "idle-frame-heap: failure (%s): %s\n", kind, cause);
        std::exit(1);
    };
    kelm_set_observer(&observer);
    kelm_set_java_side(java.surface());
    const char* settings[] = {"gatewayKeyFile", argv[3], nullptr};
    kelm_options options{};
    options.package_path = argv[1];
    options.storage_path = argv[2];
    options.settings = settings;
    g_counting = true;
    const kelm_status started = kelm_start(&options);
    g_counting = false;
    const unsigned long startCalls = g_calls.exchange(0);
    if (started != KELM_OK) {
        std::fprintf(stderr, "idle-frame-heap: %s\n", kelm_last_error());
        return 1;
    }
    auto step = [] {
        const kelm_status status = kelm_frame(1.0f / 30);
        java.pump();
        if (status != KELM_OK) {
            std::fprintf(stderr, "idle-frame-heap: a frame answered %d: %s\n", int(status), kelm_last_error());
            std::exit(1);
        }
    };
    for (long frame = 0; !g_watch.dataLoaded; ++frame) {
        if (frame > 5000000) {
            std::fprintf(stderr, "idle-frame-heap: the game data did not load\n");
            return 1;
        }
        step();
    }
    // The scripts walk on after the data is loaded, waiting on the gateway's
    // answers in real time: the run is idle once nothing was reported for
    // 600 frames and half a second.
    using Clock = std::chrono::steady_clock;
    const auto giveUp = Clock::now() + std::chrono::seconds(30);
    auto quietSince = Clock::now();
    int quietFrames = 0;
    while (quietFrames < 600 || Clock::now() - quietSince < std::chrono::milliseconds(500)) {
        if (Clock::now() > giveUp) {
            std::fprintf(stderr, "idle-frame-heap: the run never went quiet\n");
            return 1;
        }
        const unsigned long before = g_watch.reports;
        step();
        if (g_watch.reports == before) {
            ++quietFrames;
        } else {
            quietFrames = 0;
            quietSince = Clock::now();
        }
    }
    g_calls = 0;
    g_counting = true;
    for (int i = 0; i < idleFrames; ++i) step();
    g_counting = false;
    const unsigned long calls = g_calls.load();
    std::printf("idle frames: %lu heap calls in %d frames (the start made %lu)\n", calls, idleFrames, startCalls);
    kelm_stop();
    std::fflush(stdout);
    std::_Exit(calls == 0 && startCalls > 0 ? 0 : 1);
}
