// The root world's fetch of the server list from the key-value store.
#include <cstdlib>

#include "framework/net/NetMessage.h"
#include "framework/service/Settings.h"
#include "modules/frame/GameEvents.h"
#include "modules/frame/UserDefaults.h"
#include "modules/login/Login_Set.h"
#include "shell/redis/RedisMessage.h"
#include "shell/world/LoskarWorld.h"

namespace {

// Texts 6 and 7 of the login entry at the root world's server index (0 before a
// world exists), not the server the player selected, unless the settings name
// the store's address.
bool storeAddress(Login_Set& login, std::string& host, int& port)
{
    // The reference stays bound to login's own list, so both slot reads below see the same entry
    // without copying it.
    const std::vector<LoginInfo>& entries = login.getLoginConfig();
    const LoskarWorld* world = LoskarWorld::getBase();
    const size_t index = world != nullptr ? world->getServerIndex() : 0;
    std::string portText;
    // An index at or past the end of the list leaves host and port text empty, and then only the
    // settings can supply an address.
    if (index < entries.size()) {
        host = entries[index].slots[6];
        portText = entries[index].slots[7];
    }
    Tarvik::Settings& settings = Tarvik::Settings::instance();
    // The entry's value goes in as the fallback, so a host or port missing from the settings keeps
    // what the login entry gave.
    host = settings.get(RedisMessage::kHostSetting, host);
    portText = settings.get(RedisMessage::kPortSetting, portText);
    // An empty or non-numeric port text becomes 0. The result depends on the host alone, so the
    // caller can receive true with port 0.
    port = std::atoi(portText.c_str());
    return !host.empty();
}

} // namespace

// Runs the steps in a fixed order and gives up with false at the first that fails. Stopping the
// store, raising the event and setting the ready flag happen only when all have succeeded, while
// lists already handed to login stay there.
bool LoskarWorld::BaseTryConnect()
{
    Login_Set& login = *Login_Set::getInstance();
    RedisMessage& store = *RedisMessage::getInstance();
    RedisMessage::Fetch deadline(store); // one deadline over every step below
    std::string host;
    int port = 0;
    if (!storeAddress(login, host, port) || !store.tryConnect(host, port, 0))
        return false;

    NetMessage* net = NetMessage::m_instance;
    // Mode 1 is assumed when there is no session object. A mode other than 1 or 2 skips the list
    // fetch, and the loop below works on the servers login already holds.
    const int mode = net != nullptr ? net->getIpMode() : 1;
    std::vector<ServerData> servers;
    if (mode == 1 || mode == 2) {
        const bool listed = mode == 1 ? store.getServerList(servers) : store.getServerListIPV6(servers);
        login.Login_Set_setServerList(servers);
        if (!listed)
            return false;
    }
    std::vector<uint16_t> recent;
    ModuleUserDefaults* defaults = getModuleUserDefaults();
    const bool gotRecent = store.getRecenetList(defaults ? defaults->getStringForKey("account") : "", recent);
    login.Login_Set_setRecentList(recent);
    if (!gotRecent)
        return false;
    for (const ServerData& server : login.getServers()) {
        int index = -1;
        if (!store.getServerConnectCount(server.hosts, server.ports, mode, index))
            return false;
        // The index starts at -1, so a count query that leaves it alone changes nothing. The sign
        // is tested before the cast to size_t, which would turn -1 into a huge number.
        if (index >= 0 && size_t(index) < server.hosts.size() && net != nullptr)
            net->setAddressSetIndex(uint16_t(index));
    }
    store.stop();
    GameEvents::raise(Space::LOGIN, Ev::LoadingServerListFinished);
    login.setServerListReady(true);
    return true;
}
