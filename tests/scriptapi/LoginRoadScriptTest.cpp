// The sample login scripts drive the login road over loopback against the gateway
// simulator playing its login-road scenario.
#include "support/ApiTest.h"
#include "support/ScriptSink.h"

#include <algorithm>

#include "config/login.h"
#include "modules/support/LoginGateway.h"
#include "modules/support/ModuleFixture.h"
#include "scriptapi/binding/QuiraArgs.h"
#include "ui/UIManager.h"

using namespace modtest;

namespace {

// Lets a test's Lua code read the custom data the UI manager currently holds.
int l_uiData(lua_State* L)
{
    quira_push(L, UIManager::getInstance()->getCurCustomData());
    return 1;
}

// Runs the client's network module and the gateway simulator in one process, built from the same
// pair of keys. The two login scripts live in spaces of their own, and no traffic moves unless a
// test pumps frames.
class LoginRoadScriptTest : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        seams.reset(new ModuleSeams());
        seams->sink.forward = &scripts;
        nettest::selector();
        // The module slot borrows a member of this fixture, so TearDown must empty it before net
        // is destroyed.
        Tarvik::Module<NetMessage>::m_instance = &net;
        net.setGatewayHost(Login_Set::getInstance());
        net.start();
        std::string error;
        ASSERT_TRUE(sim.scenario().load(KELM_SOURCE_DIR "/tools/gateway-sim/scenarios/login-road.txt", error))
            << error;
        // Port 0 lets the system choose a free port, which the test later reads with
        // getListenPort.
        sim.setListenAddress("127.0.0.1", 0);
        sim.setMaxSessions(2);
        sim.start();
        const std::string dir = KELM_SOURCE_DIR "/tests/scriptapi/fixtures/loginroad/";
        login = QuiraSpaceBank::getInstance()->createSpace("login", (dir + "login.lua").c_str(), 1, nullptr, false);
        ui = QuiraSpaceBank::getInstance()->createSpace("loginUI", (dir + "loginUI.lua").c_str(), 0, nullptr, false);
        ASSERT_NE(login, nullptr) << (errors.empty() ? "" : errors.back());
        ASSERT_NE(ui, nullptr) << (errors.empty() ? "" : errors.back());
        CLuaController::Register(login, 0, "login", "");
        CLuaController::Register(ui, 1, "loginUI", "");
        // The probe goes into the ui space alone, and only once that space exists, so the script
        // cannot call it while it loads.
        lua_register(ui->getLuaState(), "GetUICustomEventDataProbe", &l_uiData);
    }
    void TearDown() override
    {
        // Both ends stop while the module slot and the seams are still in place; only then are
        // those taken down.
        net.stop();
        sim.stop();
        Tarvik::Module<NetMessage>::m_instance = nullptr;
        seams.reset();
        ApiTest::TearDown();
    }

    // One frame as the root world runs it.
    void frame()
    {
        runGatewayFrame(net, sim);
        GameModules::updateAll(0.033f);
        // Script time advances by the same 0.033 seconds the modules were given, so the two stay
        // in step.
        now += 0.033f;
        tick(now);
    }
    // Gives up after a number of frames, not after a stretch of real time; 600 frames are about 20
    // seconds of script time.
    bool pumpUntil(const std::function<bool()>& done, int frames = 600)
    {
        return pumpGatewayUntil(net, sim, done, [this] { frame(); }, frames);
    }
    std::vector<uint16_t> receivedIds() const
    {
        std::vector<uint16_t> out;
        // Keeps the order of arrival but leaves out id 0xFFFA, so those messages cannot shift the
        // sequence the test compares.
        for (const gatewaysim::Received& r : sim.received())
            if (r.id != 0xFFFA)
                out.push_back(r.id);
        return out;
    }

    std::unique_ptr<ModuleSeams> seams;
    ScriptSink scripts;
    nettest::FakeClock clock;
    nettest::RandomKeys keys{33};
    NetMessage net{keys.c2g, keys.g2c};
    gatewaysim::GatewaySim sim{keys.c2g, keys.g2c};
    QuiraSpace* login = nullptr;
    QuiraSpace* ui = nullptr;
    float now = 0;
};

TEST_F(LoginRoadScriptTest, SampleScriptsWalkFromTheServerListIntoTheGame)
{
    // A ServerInfo row for server 1: a new role there joins the chosen camp.
    ServerInfoReader* servers = Tarvik::Module<ServerInfoReader>::create();
    const uint32_t table[] = {1, 1, 0};
    ASSERT_TRUE(servers->load(reinterpret_cast<const char*>(table), sizeof table, "ServerInfo.dat"));
    uint64_t address = (uint64_t(sim.getListenPort()) << 32) | 0x7F000001u;
    Login_Set::getInstance()->Login_Set_doParseServerStr("1_" + std::to_string(address), "1");
    ASSERT_TRUE(pumpUntil([&] { return eval(ui, "table.concat(steps, ',')") == "list,pick,entered"; }))
        << eval(ui, "table.concat(steps, ',')") << " errors: " << (errors.empty() ? "" : errors.back());

    EXPECT_EQ(eval(ui, "shown"), "#1;");
    // The login space's deferred command had no group to go into.
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].first, "add Task error = not task group");

    // Message 148 may still be on its way when the script notes "entered", so frames go on until
    // the simulator has it.
    ASSERT_TRUE(pumpUntil([&] {
        std::vector<uint16_t> got = receivedIds();
        return std::find(got.begin(), got.end(), uint16_t(148)) != got.end();
    }));
    // The reader is shared, so the row is removed before later tests can find it.
    servers->clearData();
    std::vector<uint16_t> ids = receivedIds();
    // With fewer than four messages the shorter list fails the comparison instead of being read
    // past its end.
    std::vector<uint16_t> road(ids.begin(), ids.begin() + std::min<size_t>(ids.size(), 4));
    EXPECT_EQ(road, (std::vector<uint16_t>{324, 396, 313, 316}));
    bool camp = false;
    for (const gatewaysim::Received& r : sim.received())
        if (r.id == 148)
            camp = r.payload == Bytes(Wire().u32(3));
    EXPECT_TRUE(camp) << "the camp chosen with SetCampID travels in the join request";
    EXPECT_TRUE(Login_Set::getInstance()->isConnected());
}

} // namespace
