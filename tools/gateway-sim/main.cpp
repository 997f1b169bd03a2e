// gateway-sim --listen 127.0.0.1:PORT --keys FILE [--scenario FILE] [--port-file FILE]
//
// Plays the game gateway on loopback for tests and the demo. Port 0 picks a free
// port; the chosen one is printed and written to the port file when given.
#include <poll.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "GatewaySim.h"
#include "framework/log/Log.h"
#include "framework/net/Selector.h"
#include "framework/time/Clock.h"

namespace {

std::atomic<bool> g_stop{false};
void onStopSignal(int) { g_stop = true; }

int usage(const char* why) {
    std::fprintf(stderr, "gateway-sim: %s\n", why);
    std::fprintf(stderr,
                 "usage: gateway-sim --listen 127.0.0.1:PORT --keys FILE [--scenario FILE] [--port-file FILE]\n");
    return 2;
}

// Waits up to ms for any socket the selector holds to have news.
void waitForSockets(const Tarvik::SessionBank& sim, int ms) {
    std::vector<pollfd> fds;
    fds.push_back({sim.getSocket(), POLLIN, 0});
    for (const Tarvik::SessionS* s : sim.getActiveSessions()) {
        short events = POLLIN;
        if (s->sendBuffer().pending() > 0) events |= POLLOUT;
        fds.push_back({s->getSocket(), events, 0});
    }
    ::poll(fds.data(), nfds_t(fds.size()), ms);
}

} // namespace

int main(int argc, char** argv) {
    std::string listen, keys, scenarioPath, portFile;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc) return usage(("missing value after " + arg).c_str());
        std::string value = argv[++i];
        if (arg == "--listen")
            listen = value;
        else if (arg == "--keys")
            keys = value;
        else if (arg == "--scenario")
            scenarioPath = value;
        else if (arg == "--port-file")
            portFile = value;
        else
            return usage(("unknown option " + arg).c_str());
    }
    size_t colon = listen.rfind(':');
    if (listen.empty() || colon == std::string::npos) return usage("--listen ADDRESS:PORT is required");
    if (keys.empty()) return usage("--keys FILE is required");
    std::string address = listen.substr(0, colon);
    if (!address.empty() && address.front() == '[' && address.back() == ']') address = address.substr(1, address.size() - 2);
    int port = std::atoi(listen.c_str() + colon + 1);
    if (port < 0 || port > 65535) return usage("bad port");

    uint8_t c2g[CodeTrans::GateWayMaskKey::C2G_LENGTH];
    uint8_t g2c[CodeTrans::GateWayMaskKey::G2C_LENGTH];
    std::string error;
    if (!CodeTrans::GateWayMaskKey::readFile(keys, c2g, g2c, error)) {
        std::fprintf(stderr, "gateway-sim: %s\n", error.c_str());
        return 1;
    }

    Tarvik::Log::instance().setEcho(false);
    Tarvik::Module<Tarvik::Selector>::create();
    Tarvik::Clock::instance().setTime();

    gatewaysim::GatewaySim sim(c2g, g2c);
    std::memset(c2g, 0, sizeof c2g);
    std::memset(g2c, 0, sizeof g2c);
    if (!scenarioPath.empty() && !sim.scenario().load(scenarioPath, error)) {
        std::fprintf(stderr, "gateway-sim: %s\n", error.c_str());
        return 1;
    }
    sim.setReporter([](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    sim.setListenAddress(address, uint16_t(port));
    sim.setMaxSessions(8);
    int code = sim.start();
    if (code != Tarvik::BANK_LISTENING) {
        std::fprintf(stderr, "gateway-sim: cannot listen on %s (code %d)\n", listen.c_str(), code);
        return 1;
    }
    // The port file is complete before the line that tells a waiting caller to read it.
    if (!portFile.empty()) {
        std::string tmp = portFile + ".tmp";
        std::ofstream(tmp) << sim.getListenPort() << "\n";
        std::rename(tmp.c_str(), portFile.c_str());
    }
    std::printf("gateway-sim listening on %s:%d (%zu scenario rules)\n", address.c_str(), int(sim.getListenPort()),
                sim.scenario().ruleCount());
    std::fflush(stdout);

    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);

    while (!g_stop) {
        waitForSockets(sim, 50);
        Tarvik::Clock::instance().setTime();
        Tarvik::Selector::instance()->run();
        sim.run();
    }
    sim.stop();
    std::printf("gateway-sim stopped\n");
    return 0;
}
