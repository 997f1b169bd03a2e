#pragma once
// The gateway half of a root-world frame for the login-road tests, run over
// loopback against the gateway simulator in the test's own thread.
#include <poll.h>

#include <functional>
#include <vector>

#include "framework/net/NetMessage.h"
#include "framework/net/support/Loopback.h"
#include "modules/login/Login_Set.h"
#include "tools/gateway-sim/GatewaySim.h"

namespace modtest {

// Connect on the login module's request, then the session, the simulator and
// the selector.
inline void runGatewayFrame(NetMessage& net, gatewaysim::GatewaySim& sim)
{
    Login_Set* login = Login_Set::getInstance();
    if (login->getConnectRequested()) {
        net.tryConnectNew(uint16_t(login->getCurrentServerId()));
        login->clearConnectRequested();
    }
    net.run();
    sim.run();
    nettest::selector().run();
}

// Runs `frame` until `done` holds or `frames` frames have passed; between
// frames it waits (2 ms at most) for traffic on any socket of the link.
inline bool pumpGatewayUntil(NetMessage& net, gatewaysim::GatewaySim& sim, const std::function<bool()>& done,
                             const std::function<void()>& frame, int frames)
{
    for (int i = 0; i < frames; ++i) {
        if (done())
            return true;
        std::vector<pollfd> fds = {{sim.getSocket(), POLLIN, 0}};
        if (net.getSocket() >= 0)
            fds.push_back({net.getSocket(), POLLIN, 0});
        for (const Tarvik::SessionS* s : sim.getActiveSessions())
            fds.push_back({s->getSocket(), POLLIN, 0});
        ::poll(fds.data(), nfds_t(fds.size()), 2);
        frame();
    }
    return done();
}

} // namespace modtest
