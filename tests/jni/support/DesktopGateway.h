#pragma once
// The gateway side of the desktop runs: the key pair written where the library
// reads it, a simulator on a loopback port, the server list naming that port,
// and the sockets a frame loop waits on.
#include <poll.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "framework/net/NetMessage.h"
#include "tools/gateway-sim/GatewaySim.h"

namespace jnitest {

// Keys from a fixed seed, so a run is the same every time.
struct GatewayKeys {
    uint8_t c2g[574];
    uint8_t g2c[695];

    explicit GatewayKeys(unsigned seed)
    {
        std::mt19937 random(seed);
        for (uint8_t& b : c2g) b = uint8_t(random());
        for (uint8_t& b : g2c) b = uint8_t(random());
    }
    void write(const std::string& path) const
    {
        std::ofstream keys(path, std::ios::binary);
        keys.write(reinterpret_cast<const char*>(c2g), sizeof c2g);
        keys.write(reinterpret_cast<const char*>(g2c), sizeof g2c);
    }
};

// A simulator playing the scenario on a loopback port; null with the error when the scenario does not parse.
inline std::unique_ptr<gatewaysim::GatewaySim> startGateway(const GatewayKeys& keys, const std::string& scenario,
                                                            std::string& error)
{
    std::unique_ptr<gatewaysim::GatewaySim> sim(new gatewaysim::GatewaySim(keys.c2g, keys.g2c));
    if (!sim->scenario().parse(scenario, error)) return nullptr;
    sim->setListenAddress("127.0.0.1", 0);
    sim->setMaxSessions(2);
    sim->start();
    return sim;
}

// The Java side's server list with one server, on loopback at the port.
inline std::string loopbackServerList(uint16_t port)
{
    return "1_" + std::to_string((uint64_t(port) << 32) | 0x7F000001u);
}

inline std::vector<pollfd> gatewaySockets(gatewaysim::GatewaySim* sim)
{
    std::vector<pollfd> fds;
    if (sim) {
        fds.push_back({sim->getSocket(), POLLIN, 0});
        for (const Tarvik::SessionS* s : sim->getActiveSessions()) fds.push_back({s->getSocket(), POLLIN, 0});
    }
    if (NetMessage* net = Tarvik::Module<NetMessage>::m_instance)
        if (net->getSocket() >= 0) fds.push_back({net->getSocket(), POLLIN, 0});
    return fds;
}

}  // namespace jnitest
