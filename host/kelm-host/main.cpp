// kelm-host: runs libkelm.so headless on the desktop the way the Java side
// would, through the library's C surface only: it plays the Java side
// (DesktopJavaSide), starts the library, steps frames and reports each step
// of the road to the game.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "HostOptions.h"
#include "HostPacer.h"
#include "HostProgress.h"
#include "HostRoad.h"
#include "HostSettings.h"
#include "host/javaside/DesktopJavaSide.h"
#include "kelm/kelm.h"

namespace {

std::string withSlash(std::string s)
{
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

// Every step, event and box of the run goes to the road, which prints it; a
// failure is one line on stderr and ends the run.
struct Watch {
    HostRoad road{true};
    HostProgress progress;
    std::string failure;  // the first failure reported, "" while none
};

kelm_observer observerOf(Watch& watch)
{
    kelm_observer o{};
    o.user = &watch;
    o.step_reached = [](void* user, const char* step, unsigned frame, const char* note) {
        static_cast<Watch*>(user)->road.libraryStep(step, frame, note);
    };
    o.message_box = [](void* user, const char* title, const char* text) {
        static_cast<Watch*>(user)->road.boxShown(text, title);
    };
    o.progress = [](void* user, const char* stage, long long done, long long total) {
        static_cast<Watch*>(user)->progress.update(stage, done, total);
    };
    o.game_event = [](void* user, int space, int type, long long value) {
        static_cast<Watch*>(user)->road.gameEvent(space, type, value);
    };
    o.failure = [](void* user, const char* kind, const char* cause) {
        Watch& watch = *static_cast<Watch*>(user);
        std::fprintf(stderr, "kelm-host: failure (%s): %s\n", kind, cause);
        std::fflush(stderr);
        if (watch.failure.empty()) watch.failure = cause;
    };
    return o;
}

[[noreturn]] void finish(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    // The engine and the modules live until the process ends, as on a device.
    std::_Exit(status);
}

void printPeakMemory(uint64_t frames)
{
    struct rusage usage;
    if (getrusage(RUSAGE_SELF, &usage) == 0)
        std::printf("kelm-host: peak memory %ld KiB after %llu frames\n", usage.ru_maxrss,
                    static_cast<unsigned long long>(frames));
}

// The library file this process runs, as the dynamic loader mapped it.
std::string loadedLibrary()
{
    FILE* maps = std::fopen("/proc/self/maps", "r");
    if (maps == nullptr) return std::string();
    char line[4096];
    std::string found;
    while (found.empty() && std::fgets(line, sizeof line, maps) != nullptr) {
        const std::string text(line);
        const size_t slash = text.find('/');
        if (slash != std::string::npos && text.find("/libkelm.so") != std::string::npos)
            found = text.substr(slash, text.find_last_not_of("\n") + 1 - slash);
    }
    std::fclose(maps);
    return found;
}

}  // namespace

int main(int argc, char** argv)
{
    HostOptions o;
    const int refused = parseHostOptions(argc, argv, o);
    if (refused >= 0) return refused;

    SettingPairs pairs;
    if (!o.settings.empty()) {
        std::string error;
        if (!readHostSettings(o.settings, pairs, error)) {
            std::fprintf(stderr, "kelm-host: --settings: %s\n", error.c_str());
            return 2;
        }
    }
    static DesktopJavaSide javaSide;
    const std::string prefix = DesktopJavaSide::kSettingPrefix;
    std::vector<const char*> librarySettings;
    for (const auto& kv : pairs) {
        if (kv.first.compare(0, prefix.size(), prefix) == 0) {
            javaSide.set(kv.first.substr(prefix.size()), kv.second);
        } else {
            librarySettings.push_back(kv.first.c_str());
            librarySettings.push_back(kv.second.c_str());
        }
    }
    librarySettings.push_back(nullptr);
    const std::string storage = withSlash(o.storage);
    javaSide.set("getAppPackageName", o.packageName);
    // getAppExternalRootPath answers "" unless the settings name a root
    // (java.getAppExternalRootPath): the library then installs under the
    // storage folder, made absolute at the start.
    if (!o.serverList.empty()) javaSide.set("serverList", o.serverList);

    std::printf("kelm-host: library %s\n", loadedLibrary().c_str());
    static Watch watch;
    // Past the account login the road needs servers: without a list the login module gets none.
    const bool listGiven = !javaSide.value("serverList").empty();
    if (!listGiven)
        std::printf("kelm-host: no server list (--server-list, or %sserverList in the settings): "
                    "the road needs one to go past the account login\n",
                    prefix.c_str());
    watch.road.setServerListGiven(listGiven);
    watch.progress.setShown(o.progress || isatty(STDOUT_FILENO));
    const kelm_observer observer = observerOf(watch);
    kelm_set_observer(&observer);
    kelm_set_java_side(javaSide.surface());

    kelm_options options{};
    options.package_path = o.package.c_str();
    options.storage_path = storage.c_str();
    options.log_root = o.logRoot.empty() ? nullptr : o.logRoot.c_str();
    options.settings = librarySettings.data();
    options.width = 1280;
    options.height = 720;
    options.echo_log = 1;
    if (kelm_start(&options) != KELM_OK) {
        std::fprintf(stderr, "kelm-host: %s\n", kelm_last_error());
        finish(1);
    }

    HostPacer pacer(o.fps, o.timeout);
    uint64_t frame = 0;
    bool endedByGame = false, timedOut = false;
    kelm_status status = KELM_OK;
    bool failed = false;
    size_t callsRead = 0;
    while (true) {
        watch.road.setFrame(static_cast<uint32_t>(frame + 1));
        status = kelm_frame(1.0f / 30);
        // The scripts pressed the channel login: the Java side answers it in this pump.
        for (; callsRead < javaSide.calls().size(); ++callsRead)
            if (javaSide.calls()[callsRead].name == "doLogin") watch.road.channelLoginAnswered(static_cast<uint32_t>(frame + 1));
        javaSide.pump();
        ++frame;
        if (status == KELM_FAILED) {
            // A failure the observer was told of is on stderr already.
            if (watch.failure != kelm_last_error()) std::fprintf(stderr, "kelm-host: %s\n", kelm_last_error());
            finish(1);
        }
        // The road cannot go on past a failure: stop with the summary.
        if (!watch.failure.empty()) {
            failed = true;
            break;
        }
        if (status == KELM_SIGNALLED) break;
        if (status == KELM_ENDED || javaSide.exitRequested()) {
            endedByGame = true;
            break;
        }
        if (watch.road.allReachableDone()) break;
        if (o.frames > 0 && frame >= o.frames) break;
        pacer.waitForNextFrame([] { return kelm_signal() != 0; });
        if (kelm_signal() != 0) {
            status = KELM_SIGNALLED;
            break;
        }
        if (pacer.pastDeadline()) {
            timedOut = true;
            break;
        }
    }
    watch.progress.end();
    if (timedOut) std::fprintf(stderr, "kelm-host: time-out after %g s\n", o.timeout);
    if (endedByGame) std::printf("kelm-host: the game ended the run\n");
    const int signal = status == KELM_SIGNALLED ? kelm_signal() : 0;
    if (signal != 0) std::fprintf(stderr, "kelm-host: stopped by signal %d (%s)\n", signal, strsignal(signal));
    printPeakMemory(frame);
    const bool ok = watch.road.printSummary() && !failed;
    if (kelm_stop() != KELM_OK) std::fprintf(stderr, "kelm-host: %s\n", kelm_last_error());
    finish(signal != 0 ? 128 + signal : ok ? 0 : 1);
}
