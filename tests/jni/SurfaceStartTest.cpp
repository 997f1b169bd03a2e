// The C surface as a host drives it: refused starts that leave nothing behind,
// a second start over other, relative folders walked to the loaded game data
// against the gateway simulator on loopback, frame steps at the float
// extremes, and what is left after kelm_stop. Each walk runs in a child
// process: the library is process-wide.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cfloat>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/net/NetMessage.h"
#include "framework/service/Settings.h"
#include "framework/time/Clock.h"
#include "host/javaside/DesktopJavaSide.h"
#include "jni/bridge/JavaSide.h"
#include "kelm/kelm.h"
#include "shell/world/WorldLinks.h"
#include "shell/world/ShellWorldLinks.h"
#include "support/ChildRun.h"
#include "support/DesktopGateway.h"
#include "tools/gateway-sim/GatewaySim.h"

namespace {

using jnitest::exists;
using jnitest::readFile;

int g_failures = 0;

#define SURFACE_CHECK(cond)                                                              \
    do {                                                                                 \
        if (!(cond)) {                                                                   \
            std::fprintf(stderr, "surface: failed %s (line %d)\n", #cond, __LINE__);     \
            ++g_failures;                                                                \
        }                                                                                \
    } while (0)
#define SURFACE_REQUIRE(cond)                                                            \
    do {                                                                                 \
        if (!(cond)) {                                                                   \
            std::fprintf(stderr, "surface: stopped at %s (line %d): %s\n", #cond, __LINE__, \
                         kelm_last_error());                                             \
            std::_Exit(100 + g_failures);                                                \
        }                                                                                \
    } while (0)

[[noreturn]] void finish()
{
    std::fprintf(stderr, "surface: %d failure(s)\n", g_failures);
    std::_Exit(g_failures == 0 ? 0 : 1);
}

bool isDefault(int signal)
{
    struct sigaction now;
    return sigaction(signal, nullptr, &now) == 0 && now.sa_handler == SIG_DFL;
}

struct Steps {
    std::vector<std::string> reached;
    bool has(const std::string& step) const
    {
        for (const std::string& s : reached)
            if (s == step) return true;
        return false;
    }
};

// The host's side of a run: the Java side, the observer, random gateway keys in
// the folder, and the gateway simulator with the clock driven one frame a frame.
class Host {
public:
    explicit Host(const std::string& folder) : m_folder(folder)
    {
        m_keys.write(folder + "gateway.keys");
        ::symlink(KELM_BINARY_DIR "/resources/app.zip", (folder + "app.zip").c_str());
        m_java.set("getAppPackageName", "org.kelm.surface");
        kelm_observer o{};
        o.user = &m_steps;
        o.step_reached = [](void* user, const char* step, unsigned, const char*) {
            static_cast<Steps*>(user)->reached.push_back(step);
        };
        kelm_set_observer(&o);
        Tarvik::Clock::setTimeSource([this] { return m_nowMs.load(); });
    }

    DesktopJavaSide& java() { return m_java; }
    const Steps& steps() const { return m_steps; }
    std::string keys() const { return m_folder + "gateway.keys"; }

    // Serves the sample pack's gateway on loopback; the Java side hands it over as the server list.
    void serve()
    {
        std::string error;
        m_sim = jnitest::startGateway(m_keys, readFile(KELM_SOURCE_DIR "/tools/samplepack/gateway.txt"), error);
        SURFACE_REQUIRE(m_sim);
        m_java.set("serverList", jnitest::loopbackServerList(m_sim->getListenPort()));
        if (auto* links = dynamic_cast<ShellWorldLinks*>(&worldLinks()))
            links->setSleeper([this](int64_t micros) { advance(micros / 1000); });
    }

    kelm_status frame(float dt = 1.0f / 30)
    {
        // Polled even with no socket yet: the installer's worker runs in real time meanwhile.
        std::vector<pollfd> fds = jnitest::gatewaySockets(m_sim.get());
        ::poll(fds.data(), nfds_t(fds.size()), 2);
        advance(33);
        const kelm_status status = kelm_frame(dt);
        m_java.pump();
        if (m_sim) m_sim->run();
        return status;
    }

    // Frames until the step is reached; false when a frame fails first or none reaches it.
    bool until(const std::string& step, int frames)
    {
        for (int i = 0; i < frames && !m_steps.has(step); ++i)
            if (frame() != KELM_OK) return false;
        return m_steps.has(step);
    }

private:
    void advance(int64_t ms)
    {
        m_nowMs += ms;
        Tarvik::Clock::instance().setTime();
    }

    std::string m_folder;
    jnitest::GatewayKeys m_keys{59};
    DesktopJavaSide m_java;
    Steps m_steps;
    std::unique_ptr<gatewaysim::GatewaySim> m_sim;
    std::atomic<int64_t> m_nowMs{1700000000000LL};
};

struct Refusal {
    const char* name;
    const char* package;
    const char* log;
    std::vector<const char*> settings;
    kelm_status status;
    const char* cause;
};

[[noreturn]] void refuseThenStartOverAnotherFolder(const std::string& folder)
{
    Host host(folder);
    SURFACE_REQUIRE(::chdir(folder.c_str()) == 0);
    // The host's own dispositions (other tests of this binary may have started the library).
    for (int signal : {SIGTERM, SIGUSR1, SIGPIPE}) std::signal(signal, SIG_DFL);
    ::mkdir("plain-file-dir", 0755);
    std::ofstream("a-file") << "x";
    host.java().removeMethod("getAppExternalRootPath");  // the install then goes under the storage folder
    SURFACE_REQUIRE(kelm_set_java_side(host.java().surface()) == KELM_OK);

    // Each refused start names its cause and leaves no folder, setting or handler behind.
    const Refusal refusals[] = {
        {"missing key file", "app.zip", nullptr, {"gatewayKeyFile", "missing.keys"}, KELM_FAILED, "missing.keys"},
        {"log folder is a file", "app.zip", "a-file", {"gatewayKeyFile", "KEYS"}, KELM_FAILED, "log folder"},
        {"package is a folder", "plain-file-dir", nullptr, {"gatewayKeyFile", "KEYS"}, KELM_FAILED, "not a file"},
        {"setting without a value", "app.zip", nullptr, {"gatewayKeyFile", nullptr}, KELM_MISUSED, "no value"},
    };
    const std::string keys = host.keys();
    for (const Refusal& r : refusals) {
        std::vector<const char*> settings = {"surfaceProbe", "applied"};
        for (const char* s : r.settings) settings.push_back(s != nullptr && std::strcmp(s, "KEYS") == 0 ? keys.c_str() : s);
        settings.push_back(nullptr);
        kelm_options o{};
        o.package_path = r.package;
        o.storage_path = "first/deeper";
        o.log_root = r.log;
        o.settings = settings.data();
        const kelm_status status = kelm_start(&o);
        if (status != r.status || std::strstr(kelm_last_error(), r.cause) == nullptr)
            std::fprintf(stderr, "surface: %s answered %d \"%s\"\n", r.name, int(status), kelm_last_error());
        SURFACE_CHECK(status == r.status);
        SURFACE_CHECK(std::strstr(kelm_last_error(), r.cause) != nullptr);
        SURFACE_CHECK(!exists("first"));
    }
    SURFACE_CHECK(!Tarvik::Settings::instance().has("surfaceProbe"));
    SURFACE_CHECK(!Tarvik::Settings::instance().has("gatewayKeyFile"));
    SURFACE_CHECK(getJavaSide() == nullptr);
    SURFACE_CHECK(isDefault(SIGTERM) && isDefault(SIGUSR1) && isDefault(SIGPIPE));
    SURFACE_CHECK(kelm_frame(1.0f / 30) == KELM_MISUSED);
    SURFACE_CHECK(kelm_key(KELM_KEY_BACK) == KELM_MISUSED);

    // A start over other, relative folders works as a first one: the paths are
    // fixed at the start, so a change of working directory afterwards changes nothing.
    const char* settings[] = {"gatewayKeyFile", keys.c_str(), nullptr};
    kelm_options o{};
    o.package_path = "app.zip";
    o.storage_path = "second";
    o.log_root = "logs";
    o.settings = settings;
    SURFACE_REQUIRE(kelm_start(&o) == KELM_OK);
    SURFACE_REQUIRE(::chdir("/") == 0);
    SURFACE_CHECK(kelm_start(&o) == KELM_MISUSED);
    SURFACE_CHECK(!isDefault(SIGTERM));
    host.serve();

    // Steps the engine must never see: refused, the run goes on; a huge one is clamped.
    for (float dt : {INFINITY, -INFINITY, NAN, -1.0f / 30}) SURFACE_CHECK(host.frame(dt) == KELM_MISUSED);
    for (float dt : {FLT_MAX, 1e6f, 0.0f}) SURFACE_CHECK(host.frame(dt) == KELM_OK);
    SURFACE_CHECK(kelm_touch(KELM_TOUCH_BEGIN, 1, NAN, 10) == KELM_MISUSED);
    SURFACE_CHECK(kelm_touch(9, 1, 10, 10) == KELM_MISUSED);
    SURFACE_CHECK(kelm_key(-7) == KELM_MISUSED);

    SURFACE_REQUIRE(host.until("install", 3000));
    SURFACE_CHECK(exists(folder + "second/Pellosk/Vendrake/org.kelm.surface"));
    SURFACE_REQUIRE(host.until("data loaded", 6000));
    for (float dt : {INFINITY, NAN, FLT_MAX}) SURFACE_CHECK(host.frame(dt) != KELM_FAILED);
    SURFACE_CHECK(host.frame() == KELM_OK);
    SURFACE_CHECK(exists(folder + "logs/log"));
    SURFACE_CHECK(!exists(folder + "first"));

    // Stopped: the library starts once per process.
    SURFACE_CHECK(kelm_stop() == KELM_OK);
    SURFACE_CHECK(kelm_frame(1.0f / 30) == KELM_MISUSED);
    SURFACE_CHECK(kelm_touch(KELM_TOUCH_END, 1, 1, 1) == KELM_MISUSED);
    SURFACE_CHECK(kelm_native_logout_result(1) == KELM_MISUSED);
    SURFACE_CHECK(kelm_stop() == KELM_MISUSED);
    SURFACE_CHECK(kelm_start(&o) == KELM_MISUSED);
    SURFACE_CHECK(std::strstr(kelm_last_error(), "once per process") != nullptr);
    finish();
}

// A Java side that names its own root gets the install there, not under the
// storage folder; then failures of a running library reach the host as statuses.
[[noreturn]] void installUnderTheJavaSidesRoot(const std::string& folder)
{
    Host host(folder);
    const std::string own = folder + "own-root/";
    ::mkdir(own.c_str(), 0755);
    host.java().set("getAppExternalRootPath", own);
    SURFACE_REQUIRE(kelm_set_java_side(host.java().surface()) == KELM_OK);
    const std::string keys = host.keys();
    const char* settings[] = {"gatewayKeyFile", keys.c_str(), nullptr};
    const std::string package = folder + "app.zip", storage = folder + "storage";
    kelm_options o{};
    o.package_path = package.c_str();
    o.storage_path = storage.c_str();
    o.settings = settings;
    SURFACE_REQUIRE(kelm_start(&o) == KELM_OK);
    SURFACE_REQUIRE(host.until("install", 3000));
    SURFACE_CHECK(exists(own + "Pellosk/Vendrake/org.kelm.surface"));
    SURFACE_CHECK(!exists(storage + "/Pellosk"));

    // An exception from a host's C++ callback stops at the surface as a failure.
    kelm_observer throwing{};
    throwing.step_reached = [](void*, const char*, unsigned, const char*) { throw std::runtime_error("observer broke"); };
    kelm_set_observer(&throwing);
    kelm_status status = KELM_OK;
    for (int i = 0; i < 3000 && status == KELM_OK; ++i) status = host.frame();
    SURFACE_CHECK(status == KELM_FAILED);
    SURFACE_CHECK(std::string(kelm_last_error()) == "uncaught exception: observer broke");

    // A server list that does not parse fails the call and the next frame.
    kelm_set_observer(nullptr);
    SURFACE_CHECK(kelm_native_account_login_success(nullptr, "") == KELM_MISUSED);
    SURFACE_CHECK(kelm_native_account_login_success("1_x#", "") == KELM_FAILED);
    SURFACE_CHECK(std::strstr(kelm_last_error(), "does not parse") != nullptr);
    SURFACE_CHECK(host.frame() == KELM_FAILED);
    SURFACE_CHECK(std::strstr(kelm_last_error(), "does not parse") != nullptr);
    finish();
}

TEST(SurfaceStart, ARefusedStartLeavesNothingAndAnotherStartWalksToTheLoadedData)
{
    jnitest::expectChildPasses("surface", refuseThenStartOverAnotherFolder, "surface: 0 failure");
}

TEST(SurfaceStart, AJavaSidesOwnRootGetsTheInstallAndFailuresStopAtTheSurface)
{
    jnitest::expectChildPasses("surface-root", installUnderTheJavaSidesRoot, "surface: 0 failure");
}

}  // namespace
