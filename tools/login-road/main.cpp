// login-road --keys FILE --connect 127.0.0.1:PORT [--log-dir DIR] [--timeout-frames N]
//
// Walks the client's login road against a running gateway (gateway-sim with
// the login-road scenario): server list, connect, account login, role list,
// role creation when there is none, role selection, entering the game, until
// the "data loaded" event, then on to the first world chat line. Prints each
// event and request; exits 0 on arrival with the funds and crafts the
// scenario sends stored.
#include <arpa/inet.h>
#include <poll.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <vector>

#include "config/ConfigHost.h"
#include "config/catalogue.h"
#include "config/economy.h"
#include "config/reader/ReaderManager.h"
#include "framework/log/Log.h"
#include "framework/net/NetMessage.h"
#include "framework/net/Selector.h"
#include "framework/time/Clock.h"
#include "framework/transform/GateWayMaskKey.h"
#include "modules/frame/GameEvents.h"
#include "modules/frame/GameModules.h"
#include "modules/frame/JavaSideCalls.h"
#include "modules/login/Login_Set.h"
#include "modules/chat/Chat_Set.h"
#include "modules/property/Property_Set.h"

namespace {

int usage(const char* why)
{
    std::fprintf(stderr, "login-road: %s\n", why);
    std::fprintf(stderr, "usage: login-road --keys FILE --connect 127.0.0.1:PORT [--log-dir DIR] [--timeout-frames N]\n");
    return 2;
}

// The account side of a desktop run: a fixed demo identity.
class DemoJava : public ModuleJavaSide {
public:
    std::string getUID() override { return "demo-user"; }
    std::string getSDKCurTime() override { return std::to_string(time(nullptr)); }
    std::string getServerKey() override { return "demo-key"; }
    void HorvuCreateRole() override { std::printf("java: role created\n"); }
    void HorvuLoginRole() override { std::printf("java: role logged in\n"); }
    void PurchasePay(const std::string& name, int amount, const std::string&, int goodsId) override
    {
        std::printf("java: purchase %s %d of goods %d\n", name.c_str(), amount, goodsId);
    }
};

// Table files under a root folder.
class TableRoot : public Config::ConfigHost {
public:
    explicit TableRoot(std::string root) : m_root(std::move(root)) {}
    std::string fullPathForFilename(const std::string& relative) override { return m_root + "/" + relative; }
    bool getFileData(const std::string&, std::vector<char>&) override { return false; }
    void messageBox(const std::string& text, const std::string&) override
    {
        std::printf("tables: %s\n", text.c_str());
    }

private:
    std::string m_root;
};

// Plays the login scripts and reports every event.
class RoadScripts : public GameEvents::Sink {
public:
    bool loaded = false;
    bool lineCompleted = false;
    bool offline = false;
    bool chatLine = false;
    void raise(int space, uint16_t type, GameEvents::Payload, int32_t value) override
    {
        std::printf("event %u into space %d (%d)\n", unsigned(type), space, value);
        Login_Set* login = Login_Set::getInstance();
        switch (type) {
        case Ev::LoadingServerListFinished:
            login->Login_Set_selectServer(1);
            break;
        case Ev::ServerConnect:
            login->Login_Set_accountLogin();
            break;
        case Ev::CreatePlayer:
            login->Login_Set_CL_createPlayer_Req("Hero", 0);
            break;
        case Ev::SucceedLoadData:
            loaded = true;
            break;
        case Ev::ProduceLineCompleted:
            lineCompleted = true;
            break;
        case Ev::ReceiveChatMessage:
            chatLine = chatLine || space == Space::CHAT;
            break;
        case Ev::ServiceOffline:
        case Ev::FailedLogin:
        case Ev::FailedCreatePlayer:
            offline = true;
            break;
        default:
            break;
        }
    }
    void raiseCustom(int space, uint16_t type, int32_t number, const GameEvents::ParamMap&) override
    {
        raise(space, type, GameEvents::Payload::INT, number);
    }
};

} // namespace

int main(int argc, char** argv)
{
    std::string keys, connect, logDir, tablesRoot;
    int frames = 3000;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc)
            return usage(("missing value after " + arg).c_str());
        std::string value = argv[++i];
        if (arg == "--keys")
            keys = value;
        else if (arg == "--connect")
            connect = value;
        else if (arg == "--log-dir")
            logDir = value;
        else if (arg == "--tables")
            tablesRoot = value;
        else if (arg == "--timeout-frames")
            frames = std::atoi(value.c_str());
        else
            return usage(("unknown option " + arg).c_str());
    }
    size_t colon = connect.rfind(':');
    if (keys.empty() || colon == std::string::npos)
        return usage("--keys and --connect are required");
    in_addr address {};
    if (inet_pton(AF_INET, connect.substr(0, colon).c_str(), &address) != 1)
        return usage("--connect takes an IPv4 address");
    int port = std::atoi(connect.c_str() + colon + 1);
    if (port <= 0 || port > 65535)
        return usage("bad port");

    uint8_t c2g[CodeTrans::GateWayMaskKey::C2G_LENGTH];
    uint8_t g2c[CodeTrans::GateWayMaskKey::G2C_LENGTH];
    std::string error;
    if (!CodeTrans::GateWayMaskKey::readFile(keys, c2g, g2c, error)) {
        std::fprintf(stderr, "login-road: %s\n", error.c_str());
        return 1;
    }
    signal(SIGPIPE, SIG_IGN);
    if (!logDir.empty())
        Tarvik::Log::instance().setFileAbsolutePath(logDir);
    Tarvik::Log::instance().setEcho(false);
    Tarvik::Module<Tarvik::Selector>::create();
    Tarvik::Clock::instance().setTime();

    NetMessage net(c2g, g2c);
    Tarvik::Module<NetMessage>::m_instance = &net;
    Login_Set* login = Login_Set::getInstance();
    net.setGatewayHost(login);
    net.start();
    // The tables under ROOT/config, loaded before the modules initialise.
    TableRoot tables(tablesRoot);
    if (!tablesRoot.empty()) {
        Config::setConfigHost(&tables);
        Config::createConfigReaders();
        ReaderManager::instance().reload();
    }
    DemoJava java;
    RoadScripts scripts;
    ModuleJava::setJavaSide(&java);
    GameEvents::setSink(&scripts);
    GameModules::initAll();

    // The server list as the Java side hands it over: one server, this address.
    uint64_t entry = (uint64_t(port) << 32) | ntohl(address.s_addr);
    login->Login_Set_doParseServerStr("1_" + std::to_string(entry), "");

    // With tables, the road also waits for the due production line to complete.
    auto done = [&] { return scripts.loaded && scripts.chatLine && (tablesRoot.empty() || scripts.lineCompleted); };
    for (int i = 0; i < frames && !done() && !scripts.offline; ++i) {
        if (login->getConnectRequested()) {
            net.tryConnectNew(uint16_t(login->getCurrentServerId()));
            login->clearConnectRequested();
        }
        if (net.getSocket() >= 0) {
            pollfd fd {net.getSocket(), POLLIN, 0};
            ::poll(&fd, 1, 10);
        }
        Tarvik::Clock::instance().setTime();
        net.run();
        Tarvik::Selector::instance()->run();
        GameModules::updateAll(0.033f);
    }
    net.stop();
    Tarvik::Module<NetMessage>::m_instance = nullptr;
    GameEvents::setSink(nullptr);
    ModuleJava::setJavaSide(nullptr);
    Config::setConfigHost(nullptr);
    if (!scripts.loaded) {
        std::printf("login road stopped: %s\n", login->Login_Set_getLastErrorString().c_str());
        return 1;
    }
    if (!scripts.chatLine) {
        std::printf("login road stopped: no chat line arrived\n");
        return 1;
    }
    if (!done()) {
        std::printf("login road stopped: the production line did not complete\n");
        return 1;
    }
    // What the scenario sent must be what the modules keep: funds 7 and 1000
    // (a fund without a FundTypeInfo row is not stored), craft 29 (level 3, or
    // 4 once its level-up line completed), one world line.
    Property_Set* property = Property_Set::getInstance();
    FundTypeInfoReader* fundTypes = Tarvik::Module<FundTypeInfoReader>::m_instance;
    auto wantFund = [&](uint32_t id, int amount) { return fundTypes && fundTypes->getItem(id) ? amount : 0; };
    int craft = property->Property_Set_getCraftLv(29);
    int wantCraft = tablesRoot.empty() ? 3 : 4;
    int lines = Chat_Set::getInstance()->Chat_Set_getAllChatItemNum(0);
    std::printf("stored: fund 7 = %d, fund 1000 = %d, craft 29 at level %d, %d world chat line(s)\n",
                property->Property_Set_getRoleFund(7), property->Property_Set_getRoleFund(1000), craft, lines);
    if (property->Property_Set_getRoleFund(7) != wantFund(7, 12) ||
        property->Property_Set_getRoleFund(1000) != wantFund(1000, 500) ||
        craft != wantCraft || lines != 1) {
        std::printf("login road stopped: the stored state differs from the scenario\n");
        return 1;
    }
    std::printf("login road done: %s entered the game, account %d, player %d\n",
                login->Login_Set_getPlayerNickName().c_str(), login->Login_Set_getAccountID(),
                login->Login_Set_getPlayerID());
    return 0;
}
