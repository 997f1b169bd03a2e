#pragma once
// The desktop run's sockets a frame loop waits on: the gateway simulator's
// listener and sessions (when there is one) and the client's link.
#include <poll.h>

#include <vector>

#include "framework/net/NetMessage.h"
#include "tools/gateway-sim/GatewaySim.h"

namespace jnitest {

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
