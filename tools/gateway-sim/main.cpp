// gateway-sim --listen ADDRESS:PORT --keys FILE [--scenario FILE] [--port-file FILE]
//
// Plays the game gateway on loopback for tests and the demo. Port 0 picks a free
// port; the chosen one is printed and written to the port file when given.
#include <arpa/inet.h>
#include <poll.h>
#include <signal.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "GatewaySim.h"
#include "framework/log/Log.h"
#include "framework/net/Selector.h"
#include "framework/time/Clock.h"
#include "tools/common/ToolCommandLine.h"
#include "tools/common/WholeFile.h"

namespace {

std::atomic<bool> g_stop{false};
void onStopSignal(int) { g_stop = true; }

struct ListenAddress {
    std::string address;
    uint16_t port = 0;
};

// ADDRESS:PORT with a numeric IPv4 or [IPv6] address and a port 0..65535;
// gives the cause when the text is not one.
std::string parseListen(const std::string& text, ListenAddress& out) {
    size_t colon = text.rfind(':');
    if (colon == std::string::npos) return "expected ADDRESS:PORT, got \"" + text + "\"";
    std::string address = text.substr(0, colon), port = text.substr(colon + 1);
    if (address.size() >= 2 && address.front() == '[' && address.back() == ']')
        address = address.substr(1, address.size() - 2);
    unsigned char probe[16];
    if (::inet_pton(AF_INET, address.c_str(), probe) != 1 && ::inet_pton(AF_INET6, address.c_str(), probe) != 1)
        return "not a numeric IP address: \"" + address + "\"";
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
        std::stoul(port) > 65535)
        return "the port must be a number from 0 to 65535, got \"" + port + "\"";
    out.address = address;
    out.port = uint16_t(std::stoul(port));
    return {};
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
    CLI::App app("Plays the game gateway on loopback for tests and the demo.", "gateway-sim");
    std::string listen, keys, scenarioPath, portFile;
    ListenAddress where;
    app.add_option("--listen", listen, "ADDRESS:PORT to listen on (port 0 picks a free one)")
        ->required()
        ->check(CLI::Validator([&where](std::string& text) { return parseListen(text, where); }, ""))
        ->type_name("ADDRESS:PORT");
    app.add_option("--keys", keys, "the gateway key file")->required()->check(CLI::ExistingFile)->type_name("FILE");
    app.add_option("--scenario", scenarioPath, "the rules to play")->check(CLI::ExistingFile)->type_name("FILE");
    app.add_option("--port-file", portFile, "a file to write the chosen port to")
        ->check(tools::WritableFilePath)
        ->type_name("FILE");
    if (auto status = tools::parseCommandLine(app, argc, argv)) return *status;
    const std::string& address = where.address;

    uint8_t c2g[CodeTrans::GateWayMaskKey::C2G_LENGTH];
    uint8_t g2c[CodeTrans::GateWayMaskKey::G2C_LENGTH];
    std::string error;
    if (!CodeTrans::GateWayMaskKey::readFile(keys, c2g, g2c, error)) {
        std::fprintf(stderr, "gateway-sim: %s\n", error.c_str());
        return 1;
    }

    // The simulator reports on stdout; the framework's log files would land in
    // whatever folder it was started from.
    Tarvik::Log::instance().setEcho(false);
    Tarvik::Log::instance().setLogging(false);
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
    sim.setListenAddress(address, where.port);
    sim.setMaxSessions(8);
    int code = sim.start();
    if (code != Tarvik::BANK_LISTENING) {
        std::fprintf(stderr, "gateway-sim: cannot listen on %s (code %d)\n", listen.c_str(), code);
        return 1;
    }
    // Stopping by signal works from the moment a caller can know the port.
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
    // The port file is complete before the line that tells a waiting caller to read it.
    if (!portFile.empty()) {
        std::string text = std::to_string(sim.getListenPort()) + "\n";
        if (int failed = tools::writeWholeFile(portFile, text.data(), text.size(), tools::userFileMode(),
                                               tools::ExistingFile::Replace)) {
            std::fprintf(stderr, "gateway-sim: cannot write %s: %s\n", portFile.c_str(), std::strerror(failed));
            sim.stop();
            return 1;
        }
    }
    std::printf("gateway-sim listening on %s:%d (%zu scenario rules)\n", address.c_str(), int(sim.getListenPort()),
                sim.scenario().ruleCount());
    std::fflush(stdout);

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
