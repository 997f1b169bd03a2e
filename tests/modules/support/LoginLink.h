#pragma once
// The login road's link for module tests: the gateway session over loopback
// against the gateway simulator playing the login-road scenario, and the
// login steps the scripts would take.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "modules/login/Login_Set.h"
#include "LoginGateway.h"
#include "ModuleFixture.h"

namespace modtest {

struct LoginLink : ModuleSeams {
    nettest::FakeClock clock;
    nettest::RandomKeys keys {21};
    NetMessage net {keys.c2g, keys.g2c};
    gatewaysim::GatewaySim sim {keys.c2g, keys.g2c};

    // The login-road scenario, followed by the rules of another scenario file.
    explicit LoginLink(const char* moreRules = nullptr)
    {
        nettest::selector();
        Tarvik::Module<NetMessage>::m_instance = &net;
        net.setGatewayHost(Login_Set::getInstance());
        net.start();
        std::string error;
        std::string rules = readScenario("login-road.txt");
        if (moreRules)
            rules += readScenario(moreRules);
        EXPECT_TRUE(sim.scenario().parse(rules, error)) << error;
        sim.setListenAddress("127.0.0.1", 0);
        sim.setMaxSessions(2);
        sim.start();
    }
    static std::string readScenario(const char* name)
    {
        std::ifstream in(std::string(KELM_SOURCE_DIR "/tools/gateway-sim/scenarios/") + name);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    ~LoginLink()
    {
        net.stop();
        sim.stop();
    }

    // The server list the Java side hands over: one loopback server.
    std::string serverList() const
    {
        uint64_t address = (uint64_t(sim.getListenPort()) << 32) | 0x7F000001u;
        return "1_" + std::to_string(address);
    }

    // One frame as the root world runs it: connect on request, the gateway
    // session, the simulator, the selector, then the modules' updates.
    void frame()
    {
        runGatewayFrame(net, sim);
        GameModules::updateAll(0.033f);
    }
    bool pumpUntil(const std::function<bool()>& done, int frames = 600)
    {
        return pumpGatewayUntil(net, sim, done, [this] { frame(); }, frames);
    }
    std::vector<uint16_t> receivedIds() const
    {
        std::vector<uint16_t> out;
        for (const gatewaysim::Received& r : sim.received())
            out.push_back(r.id);
        return out;
    }
};

// The login scripts: pick the first server, log in once connected, create a
// role when there is none.
inline void playLoginScripts(LoginLink& link)
{
    link.sink.onEvent = [](const RaisedEvent& e) {
        Login_Set* login = Login_Set::getInstance();
        if (e.type == 1049)
            login->Login_Set_selectServer(1);
        else if (e.type == 1045)
            login->Login_Set_accountLogin();
        else if (e.type == 1042)
            login->Login_Set_CL_createPlayer_Req("Hero", 0);
    };
}

} // namespace modtest
