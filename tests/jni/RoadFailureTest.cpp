// Failures on the road reach the host at once through the observer's failure
// callback, with their cause: each row runs the library through its C surface
// (kelm_start, kelm_frame) in a child process of its own, over the sample pack,
// against a peer on loopback, with the clock driven by the row.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "framework/net/NetMessage.h"
#include "framework/time/Clock.h"
#include "host/javaside/DesktopJavaSide.h"
#include "kelm/kelm.h"
#include "shell/world/ShellWorldLinks.h"
#include "shell/world/WorldLinks.h"
#include "support/ChildRun.h"
#include "support/DesktopGateway.h"
#include "tools/gateway-sim/GatewaySim.h"

namespace {

using jnitest::readFile;

enum class Peer {
    ClosedPort,      // nothing listens on the port
    SilentListener,  // a socket that listens but never accepts or answers
    Simulator,       // the gateway simulator, playing the row's scenario
};

struct FailureRow {
    const char* name;
    Peer peer;
    const char* scenario;         // Simulator: its rules (the sample pack's when null)
    bool wrongKeys;               // the simulator uses other key buffers than the library
    bool closeOnceConnected;      // the simulator closes every link once the client is in
    const char* missingMethod;    // the Java side lacks this method (null: none)
    rlim_t fileSizeLimit;         // RLIMIT_FSIZE of the run (0: none)
    const char* corruptEntry;     // this entry of the package has a byte of its data changed (null: none)
    size_t serverListBytes;       // the Java side hands over a server list this long that does not parse (0: a good one)
    const char* kind;             // the failure expected
    const char* cause;            // a regular expression over its cause
};

struct Seen {
    std::vector<std::string> kinds;
    std::string lastCause;
    bool connected = false, roles = false;
    bool has(const char* kind) const
    {
        for (const std::string& k : kinds)
            if (k == kind) return true;
        return false;
    }
};
Seen g_seen;
std::atomic<int64_t> g_nowMs{1700000000000};

// A copy of the sample package with one byte of an entry's data changed: the
// package opens, but that entry fails its check when the install unpacks it.
std::string corruptCopy(const char* entry, const std::string& folder)
{
    std::string zip = readFile(KELM_BINARY_DIR "/resources/app.zip");
    const std::string header = std::string("PK\x03\x04", 4);
    for (size_t at = zip.find(header); at != std::string::npos; at = zip.find(header, at + 4)) {
        auto u16 = [&](size_t o) { return size_t(uint8_t(zip[at + o])) | size_t(uint8_t(zip[at + o + 1])) << 8; };
        const size_t nameLength = u16(26), extraLength = u16(28);
        if (zip.compare(at + 30, nameLength, entry) != 0) continue;
        zip[at + 30 + nameLength + extraLength] ^= 0x5A;
        const std::string path = folder + "corrupt.zip";
        std::ofstream(path, std::ios::binary) << zip;
        return path;
    }
    std::_Exit(97);
}

// A loopback port with a socket bound to it; listening when asked. The
// socket is closed for a port that must refuse.
int bindLoopback(bool listening, uint16_t& port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) != 0 || (listening && ::listen(s, 4) != 0))
        std::_Exit(90);
    port = ntohs(a.sin_port);
    if (!listening) {
        ::close(s);
        return -1;
    }
    return s;
}

// The row's run, in the child: answers 0 when the expected failure was the
// first one reported.
[[noreturn]] void runRow(const FailureRow& row, const std::string& folder)
{
    uint8_t keys[1269], simKeys[1269];
    std::mt19937 random(59);
    for (uint8_t& b : keys) b = uint8_t(random());
    for (uint8_t& b : simKeys) b = row.wrongKeys ? uint8_t(random()) : 0;
    if (!row.wrongKeys) std::memcpy(simKeys, keys, sizeof keys);
    std::ofstream(folder + "gateway.keys", std::ios::binary).write(reinterpret_cast<const char*>(keys), sizeof keys);

    uint16_t port = 0;
    int listener = -1;
    std::unique_ptr<gatewaysim::GatewaySim> sim;
    if (row.peer == Peer::Simulator) {
        sim.reset(new gatewaysim::GatewaySim(simKeys, simKeys + 574));
        std::string error;
        const std::string rules = row.scenario ? std::string(row.scenario) : readFile(KELM_BINARY_DIR "/resources/gateway.txt");
        if (!sim->scenario().parse(rules, error)) std::_Exit(91);
        sim->setListenAddress("127.0.0.1", 0);
        sim->setMaxSessions(2);
        if (sim->start() != 0) std::_Exit(92);
        port = sim->getListenPort();
    } else {
        listener = bindLoopback(row.peer == Peer::SilentListener, port);
    }

    static DesktopJavaSide java;
    java.set("getAppPackageName", "org.kelm.failures");
    java.set("getAppExternalRootPath", folder + "storage/");
    java.set("serverList", row.serverListBytes != 0 ? std::string(row.serverListBytes, 'x')
                                                    : jnitest::loopbackServerList(port));
    if (row.missingMethod) java.removeMethod(row.missingMethod);

    kelm_observer observer{};
    observer.step_reached = [](void*, const char* step, unsigned, const char*) {
        if (std::strcmp(step, "connect") == 0) g_seen.connected = true;
        if (std::strcmp(step, "role list") == 0) g_seen.roles = true;
    };
    observer.failure = [](void*, const char* kind, const char* cause) {
        std::fprintf(stderr, "road failure %s: %s\n", kind, cause);
        g_seen.kinds.push_back(kind);
        g_seen.lastCause = cause;
    };
    kelm_set_observer(&observer);
    kelm_set_java_side(java.surface());
    Tarvik::Clock::setTimeSource([] { return g_nowMs.load(); });

    if (row.fileSizeLimit != 0) {
        // A write past the limit fails with EFBIG instead of ending the process.
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{row.fileSizeLimit, row.fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    const std::string keyFile = folder + "gateway.keys";
    const char* settings[] = {"gatewayKeyFile", keyFile.c_str(), nullptr};
    const std::string storage = folder + "storage/";
    kelm_options options{};
    const std::string package = row.corruptEntry ? corruptCopy(row.corruptEntry, folder) : KELM_BINARY_DIR "/resources/app.zip";
    options.package_path = package.c_str();
    options.storage_path = storage.c_str();
    options.settings = settings;
    if (kelm_start(&options) != KELM_OK) {
        std::fprintf(stderr, "road: the start failed: %s\n", kelm_last_error());
        std::_Exit(93);
    }
    // The root world's pause after connecting moves the clock instead of blocking.
    if (auto* links = dynamic_cast<ShellWorldLinks*>(&worldLinks()))
        links->setSleeper([](int64_t micros) { g_nowMs += micros / 1000; });

    bool closed = false;
    kelm_status status = KELM_OK;
    int frame = 0;
    // The install runs on a worker in real time: frames go on until it is done
    // and the failure came, within a bound of wall time.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (; std::chrono::steady_clock::now() < giveUp && !g_seen.has(row.kind); ++frame) {
        std::vector<pollfd> fds = jnitest::gatewaySockets(sim.get());
        if (!fds.empty()) ::poll(fds.data(), nfds_t(fds.size()), 1);
        // A silent gateway is given up after a minute of pings: the clock runs fast once connected.
        g_nowMs += g_seen.connected && row.peer == Peer::SilentListener ? 2000 : 33;
        status = kelm_frame(1.0f / 30);
        java.pump();
        if (sim) sim->run();
        if (sim && row.closeOnceConnected && g_seen.roles && !closed) {
            closed = true;
            sim->closeAll();
        }
        if (status != KELM_OK) break;
    }
    if (listener >= 0) ::close(listener);
    if (!g_seen.has(row.kind)) {
        std::fprintf(stderr, "road: no %s failure was reported in %d frames (status %d, last error \"%s\")\n",
                     row.kind, frame, int(status), kelm_last_error());
        std::_Exit(94);
    }
    if (g_seen.lastCause.size() > 512) {
        std::fprintf(stderr, "road: a cause of %zu bytes\n", g_seen.lastCause.size());
        std::_Exit(98);
    }
    // The failure is the library's last error too.
    if (g_seen.lastCause != kelm_last_error()) {
        std::fprintf(stderr, "road: the last error \"%s\" is not the failure's cause\n", kelm_last_error());
        std::_Exit(95);
    }
    std::_Exit(0);
}

// A refused login: the login answer carries a code other than 0.
const char* const kRefusedLogin = "on 324 -> 331 u16=5 u32=0 str=demo u8=0 u32=0\n";
// A gateway that greets every new link with a frame under its own keys.
const char* const kGreeting = "on open -> 100 u32=1 u32=2 u32=3 u32=4\n";

const FailureRow kRows[] = {
    {"RefusedPort", Peer::ClosedPort, nullptr, false, false, nullptr, 0, nullptr, 0, "connect",
     "could not be reached: Connection refused"},
    {"SilentListener", Peer::SilentListener, nullptr, false, false, nullptr, 0, nullptr, 0, "connect",
     "timed out: the gateway at 127.0.0.1:[0-9]+ accepted the connection but never answered"},
    {"GatewayClosesTheLink", Peer::Simulator, nullptr, false, true, nullptr, 0, nullptr, 0, "link",
     "the gateway closed the link"},
    {"WrongKeys", Peer::Simulator, kGreeting, true, false, nullptr, 0, nullptr, 0, "link", "key buffers"},
    {"RefusedLogin", Peer::Simulator, kRefusedLogin, false, false, nullptr, 0, nullptr, 0, "login",
     "the gateway refused the login: "},
    {"JavaSideWithoutChannelLogin", Peer::Simulator, nullptr, false, false, "doLogin", 0, nullptr, 0, "java side",
     "the Java side did not answer doLogin"},
    {"LaunchFails", Peer::ClosedPort, nullptr, false, false, nullptr, 0, "assets/Resources/Scripts/login.lua", 0,
     "launch", "the launch failed: .*touch-to-exit"},
    // 4 MB of outside text is no error text: the cause is cut and marked.
    {"HugeServerList", Peer::ClosedPort, nullptr, false, false, nullptr, 0, nullptr, 4 << 20, "server list",
     "the server list \"x{400,}\\.\\.\\.\\[cut\\]"},
    {"StorageFull", Peer::ClosedPort, nullptr, false, false, nullptr, 1024, nullptr, 0, "storage",
     "storage folder .*full"},
};

class RoadFailure : public ::testing::TestWithParam<FailureRow> {};

TEST_P(RoadFailure, ReachesTheHostAtOnceWithItsCause)
{
    const FailureRow& row = GetParam();
    // Each row starts the library in a fresh process: nothing of the tests
    // that ran before in this one (settings, singletons, counters) is inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    jnitest::expectChildPasses("road-failure", [&row](const std::string& folder) { runRow(row, folder); },
                               std::string("road failure ") + row.kind + ": .*" + row.cause);
}

INSTANTIATE_TEST_SUITE_P(Rows, RoadFailure, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<FailureRow>& info) { return std::string(info.param.name); });

}  // namespace
