/*
 * Supplies a fake host that answers address lookups and records what it is told, and a link that
 * wires it to a client session and a simulator sharing one key pair. Tests set the host's fields,
 * connect, then pump frames until a condition holds.
 */
#pragma once
// A client gateway session and an in-process gateway simulator on loopback,
// pumped in one thread with the framework clock driven by the test.
#include <poll.h>

#include <random>

#include "framework/net/NetMessage.h"
#include "Loopback.h"
#include "tools/gateway-sim/GatewaySim.h"
#include "../../transform/support/TransformSupport.h"

namespace nettest {

using RandomKeys = transformtest::Keys;

// The login module as the gateway session sees it.
class FakeGatewayHost : public Tarvik::GatewayHost {
public:
    struct Server {
        uint16_t id;
        std::string host;
        uint16_t port;
    };
    std::vector<Server> servers;
    std::string loginHosts, loginPorts;
    // Starts at a value that no id minus one can give, so an index that was never set stands out.
    int32_t selectedIndex = -100;
    bool prepareRequest = false;
    bool ipv6 = false;
    int connected = 0;
    std::vector<int32_t> offline;
    std::vector<std::string> dropped;

    bool findServerAddress(uint16_t id, size_t index, std::string& host, uint16_t& port) override {
        // Each server has a single address, so any further index ends the lookup. On failure host
        // and port are left untouched.
        if (index != 0) return false;
        for (const Server& s : servers)
            if (s.id == id) {
                host = s.host;
                port = s.port;
                return true;
            }
        return false;
    }
    bool selectedLoginAddress(std::string& hosts, std::string& ports) override {
        hosts = loginHosts;
        ports = loginPorts;
        return true;
    }
    void setSelectedServerIndex(int32_t index) override { selectedIndex = index; }
    bool getPrepareConnectRequest() override { return prepareRequest; }
    void clearPrepareConnectRequest() override { prepareRequest = false; }
    bool isIPv6() override { return ipv6; }
    void serverConnected() override { ++connected; }
    void serviceOffline(int32_t code) override { offline.push_back(code); }
    void frameDropped(const char* what) override { dropped.push_back(what); }
};

struct GatewayLink {
    RandomKeys keys;
    FakeGatewayHost host;
    NetMessage net;
    gatewaysim::GatewaySim sim;
    std::vector<std::string> simLines;

    // Port 0 lets the system pick a free port, so the server entry can be added only after the
    // simulator has started. The reporter captures this, so the link must stay where it was built.
    explicit GatewayLink(unsigned seed = 11) : keys(seed), net(keys.c2g, keys.g2c), sim(keys.c2g, keys.g2c) {
        selector();
        net.setGatewayHost(&host);
        net.start();
        sim.setReporter([this](const std::string& line) { simLines.push_back(line); });
        sim.setListenAddress("127.0.0.1", 0);
        sim.setMaxSessions(2);
        sim.start();
        host.servers.push_back({7, "127.0.0.1", sim.getListenPort()});
    }
    ~GatewayLink() {
        net.stop();
        sim.stop();
    }

    // One frame: the client's run hook, the simulator, then the selector.
    void frame() {
        // The selector comes last, so the marks it sets are acted on in the next frame.
        net.run();
        sim.run();
        selector().run();
    }
    // Frames until done holds, waiting on socket news (never sleeping) in between.
    bool pumpUntil(const std::function<bool()>& done, int frames = 400) {
        // The condition is tested before each frame and once after the last, so one that never
        // holds runs exactly the given number of frames. Each wait lasts about 2 ms at most when
        // the sockets are quiet.
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            std::vector<pollfd> fds = {{sim.getSocket(), POLLIN, 0}};
            if (net.getSocket() >= 0) fds.push_back({net.getSocket(), POLLIN, 0});
            for (const Tarvik::SessionS* s : sim.getActiveSessions()) fds.push_back({s->getSocket(), POLLIN, 0});
            ::poll(fds.data(), nfds_t(fds.size()), 2);
            frame();
        }
        return done();
    }
    bool connect() {
        net.tryConnectNew(7);
        // The client can be connected before the simulator has accepted, so both are awaited;
        // tests use firstSession() straight away.
        return pumpUntil([&] { return net.getState() == NetMessage::SCS_CONNECTED && sim.firstSession(); });
    }
};

} // namespace nettest
