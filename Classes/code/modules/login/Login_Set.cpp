// Login module: server list, connection hand-off, Java callbacks, update.
#include "modules/login/Login_Set.h"

#include <arpa/inet.h>

#include <cerrno>
#include <cstdlib>

#include "config/ConfigHost.h"
#include "config/login.h"
#include "config/texts.h"
#include "framework/log/Log.h"
#include "framework/net/NetMessage.h"
#include "modules/frame/GameModules.h"
#include "modules/frame/ResultCodes.h"
#include "framework/util/WideMath.h"

namespace {

std::function<void()> g_exitDialogHook;
std::function<int64_t()> g_localClock;

// Source of local time for the whole module. An injected clock takes precedence over the system's
// wall clock, which may jump when the device time is changed.
int64_t localMicros()
{
    if (g_localClock)
        return g_localClock();
    timeval tv;
    gettimeofday(&tv, nullptr);
    // The seconds are widened before the multiplication, since a 32-bit time_t would overflow. For
    // example, 12 s and 345 microseconds give 12000345.
    return int64_t(tv.tv_sec) * 1000000 + tv.tv_usec;
}

// Keeps empty pieces, so "a##b" split at '#' gives "a", "" and "b". The result has at least one
// element: an empty text gives one empty piece, which callers must allow for.
std::vector<std::string> splitAt(const std::string& text, char sep)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t at = text.find(sep, start);
        out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            break;
        start = at + 1;
    }
    return out;
}

// Decimal digits only, checked for overflow.
bool parseUnsigned(const std::string& text, unsigned long long max, unsigned long long& out)
{
    // Twenty digits is the length of the largest 64-bit number, so longer texts cannot fit. An
    // empty text is refused here because strtoull would turn it into 0.
    if (text.empty() || text.size() > 20)
        return false;
    // strtoull by itself would accept leading blanks and signs and would wrap "-1" to a huge
    // number, so anything but digits is refused first.
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    // strtoull sets errno on overflow but does not reset it on success, so an old error would make
    // a good number look bad.
    errno = 0;
    char* end = nullptr;
    out = strtoull(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && out <= max;
}

} // namespace

Login_Set::Login_Set() { init(); }
Login_Set::~Login_Set() = default;

// Changing the clock does not move the stored time base. Until init reads the base again,
// Login_Set_getCurTime measures from a moment taken with the previous clock.
void Login_Set::setLocalClock(std::function<int64_t()> microsNow) { g_localClock = std::move(microsNow); }
void Login_Set::setExitDialogHook(std::function<void()> hook) { g_exitDialogHook = std::move(hook); }

// Runs at construction and again with every module reset, so it clears only the state of the
// current session. The configuration, server lists, roles and last error text are left as they
// are.
void Login_Set::init()
{
    m_serverIndex = 0;
    m_currentServerId = 0;
    // The re-login request outlives the module reset that ReturnLogin runs
    // right after setting it; the gateway session clears it once it reconnects.
    readLocalTimeBase();
    // Both time bases start from the same instant, so at first Login_Set_getCurTime simply follows
    // the local clock.
    m_serverTimeBase = int32_t(m_localTimeBaseMicros / 1000000);
    m_roleJustCreated = false;
    m_connected = false;
    m_connectRequested = false;
    m_patchAnnounced = false;
    m_stopConnectOnce = false;
    m_networkEnviroment = false;
    m_roleCreateTime = 0;
    m_redeemCode.clear();
    m_exitRequested = false;
    m_exitCounter = 0;
    m_logoutToLoginPending = false;
    m_logoutToLoginCounter = 0;
    m_useLogin = true;
    m_serverListReady = false;
}

void Login_Set::readLocalTimeBase() { m_localTimeBaseMicros = localMicros(); }

// The root world's network initialisation: every game module's init, this one first.
void Login_Set::reinitModules() { GameModules::initAll(); }

// Delivers the deferred notices and requests. The time step is unused: the waits below count
// calls, not seconds.
void Login_Set::update(float)
{
    // The notice result is read after this flag is seen, so the writing thread must store the
    // result first and raise the flag last.
    if (m_applyLoginNotice) {
        GameEvents::raiseBool(Space::SDK_NOTICE, Ev::ApplyLiginNoticeResult, m_loginNotice);
        m_applyLoginNotice = false;
    }
    if (m_exitRequested) {
        // The first three updates after a request raise the counter to 1, 2 and 3, and the fourth
        // opens the dialog. The flag is cleared before the hook runs, so a new request made inside
        // the hook is kept.
        if (m_exitCounter == 3) {
            m_exitCounter = 0;
            m_exitRequested = false;
            if (g_exitDialogHook)
                g_exitDialogHook();
        } else {
            ++m_exitCounter;
        }
    }
    if (m_logoutToLoginPending) {
        // The same four-update wait as for the exit dialog, except that setLogoutToLoginPending
        // restarts the count when called again.
        if (m_logoutToLoginCounter == 3) {
            m_logoutToLoginCounter = 0;
            m_logoutToLoginPending = false;
            GameEvents::raise(Space::SDK_NOTICE, Ev::HorvuLogoutToLoginResult);
        } else {
            ++m_logoutToLoginCounter;
        }
    }
}

// ---- login configuration ----

void Login_Set::Login_Set_addConfig(const Config::ConfigInfo& r)
{
    // Other code addresses the slots by number, so their order must not change: 6 and 7 are the
    // login hosts and ports, 9 the version and 13 the home page. Slot 8 is not filled from the row
    // and stays empty. The entry is built before the lock is taken, which keeps the locked part
    // short.
    LoginInfo info;
    std::string* s = info.slots;
    s[0] = r.userId.str();
    s[1] = r.loginKey.str();
    s[2] = r.loginCode.str();
    s[3] = r.text10.str();
    s[4] = r.versionUrl.str();
    s[5] = r.packageUrl.str();
    s[6] = r.address.str();
    s[7] = r.port.str();
    s[9] = r.release.str();
    s[10] = r.text5.str();
    s[11] = r.text11.str();
    s[12] = r.text12.str();
    s[13] = r.homePageUrl.str();
    s[14] = r.text14.str();
    s[15] = r.noticeUrl.str();
    std::lock_guard<std::mutex> hold(m_loginConfigLock);
    m_loginConfig.push_back(info);
}

bool Login_Set::Login_Set_loadConfig()
{
    {
        // The lock is held only for the clearing. Login_Set_addConfig takes the same non-recursive
        // mutex for each row, so keeping it through the loop would deadlock.
        std::lock_guard<std::mutex> hold(m_loginConfigLock);
        m_loginConfig.clear();
    }
    ConfigInfoReader* reader = Tarvik::Module<ConfigInfoReader>::create();
    reader->extendedInitial(true);
    for (const auto& row : reader->records())
        Login_Set_addConfig(row);
    return !m_loginConfig.empty();
}

void Login_Set::Login_Set_setHomePageUrl(const std::string& url)
{
    std::lock_guard<std::mutex> hold(m_loginConfigLock);
    if (!m_loginConfig.empty())
        m_loginConfig.front().slots[13] = url;
}

// The text is copied while the lock is held, so the caller's string does not change when the patch
// worker replaces the URL.
std::string Login_Set::Login_Set_getHomePageUrl()
{
    std::lock_guard<std::mutex> hold(m_loginConfigLock);
    return m_loginConfig.empty() ? std::string() : m_loginConfig.front().slots[13];
}

std::string Login_Set::Login_Set_getConfigBuffer()
{
    std::vector<char> bytes;
    if (!Config::configHost().getFileData(Login_Set_getConfigFilename(), bytes))
        return std::string();
    return std::string(bytes.begin(), bytes.end());
}

// The version is the release text of the first row, or empty when no configuration is loaded.
std::string Login_Set::Login_Set_getConfigVersion() { return Login_Set_getFirstConfig().slots[9]; }

LoginInfo Login_Set::Login_Set_getFirstConfig()
{
    std::lock_guard<std::mutex> hold(m_loginConfigLock);
    return m_loginConfig.empty() ? LoginInfo() : m_loginConfig.front();
}

bool Login_Set::selectedLoginAddress(std::string& hosts, std::string& ports)
{
    // When the index has no entry, hosts and ports keep the caller's values, so the return value
    // has to be checked.
    if (m_serverIndex < 0 || size_t(m_serverIndex) >= m_loginConfig.size())
        return false;
    hosts = m_loginConfig[size_t(m_serverIndex)].slots[6];
    ports = m_loginConfig[size_t(m_serverIndex)].slots[7];
    return true;
}

// ---- server list ----

bool Login_Set::parseServerEntry(const std::string& entry, uint16_t id, bool ipv6, ServerData& out)
{
    // The first field is present even for an empty entry, because splitAt returns at least one
    // piece; an empty state is then refused by parseUnsigned.
    std::vector<std::string> fields = splitAt(entry, '_');
    unsigned long long state = 0;
    if (!parseUnsigned(fields[0], 255, state))
        return false;
    // Filled separately and moved to out only at the end, so a refused entry leaves out unchanged.
    ServerData server;
    server.id = id;
    server.state = uint8_t(state);
    if (!ipv6) {
        if (fields.size() < 2)
            return false;
        for (size_t i = 1; i < fields.size(); ++i) {
            unsigned long long v = 0;
            if (!parseUnsigned(fields[i], UINT64_MAX, v))
                return false;
            in_addr address;
            // One number packs both parts: the low 32 bits are the IPv4 address and the next 16
            // bits the port. For example, 0x1F900A000001 gives address bytes 10, 0, 0, 1 and port
            // 0x1F90, which is 8080. htonl is needed because inet_ntop expects network byte order.
            address.s_addr = htonl(uint32_t(v & 0xFFFFFFFFu));
            char text[INET_ADDRSTRLEN];
            inet_ntop(AF_INET, &address, text, sizeof text);
            server.hosts.push_back(text);
            server.ports.push_back(uint16_t((v >> 32) & 0xFFFF));
        }
    } else {
        // Hosts come in (host, port) pairs after the state and are taken as
        // they are; an entry whose last host has no port is refused.
        if (fields.size() % 2 == 0)
            return false;
        // "1_a_80_b_81" has five fields, so i takes the values 1 and 3 and yields a with port 80
        // and b with port 81. A state without hosts passes in this form, while the IPv4 form needs
        // at least one number.
        for (size_t i = 1; i + 1 < fields.size(); i += 2) {
            unsigned long long port = 0;
            if (!parseUnsigned(fields[i + 1], 65535, port))
                return false;
            server.hosts.push_back(fields[i]);
            server.ports.push_back(uint16_t(port));
        }
    }
    out = std::move(server);
    return true;
}

// The address form comes from m_networkEnviroment, so that flag must be set before the text is
// parsed. Parsing stops at the first bad entry and returns false, but the servers before it stay
// in the list. An empty text also fails, since it counts as one entry without a state.
bool Login_Set::Login_Set_parseServerList(const std::string& text)
{
    m_servers.clear();
    std::vector<std::string> entries = splitAt(text, '#');
    for (size_t i = 0; i < entries.size(); ++i) {
        ServerData server;
        // Ids are positions counted from 1, so dropping or reordering entries renumbers the
        // servers. The limit makes 65535 the highest id, which still fits 16 bits and keeps the id
        // from wrapping to 0.
        if (i >= 0xFFFF || !parseServerEntry(entries[i], uint16_t(i + 1), m_networkEnviroment, server)) {
            Tarvik::Log::instance().logerror_f("RedisConnection::parseServerName parse param failed");
            return false;
        }
        m_servers.push_back(std::move(server));
    }
    return true;
}

void Login_Set::Login_Set_parseLoggedList(const std::string& text)
{
    m_recent.clear();
    // Without this check the single empty piece from splitAt would be stored as server id 0.
    if (text.empty())
        return;
    for (const std::string& piece : splitAt(text, '#'))
        m_recent.push_back(uint16_t(strtoul(piece.c_str(), nullptr, 10)));
}

// Both lists are filled before the event is raised, so its listeners can read them. The event is
// raised even when the server list was refused, so it signals the end of loading and not success.
void Login_Set::Login_Set_doParseServerStr(std::string servers, std::string recent)
{
    Login_Set_parseServerList(servers);
    Login_Set_parseLoggedList(recent);
    GameEvents::raise(Space::LOGIN, Ev::LoadingServerListFinished);
}

// Appends to out without clearing it; a caller that reuses a vector must empty it first.
void Login_Set::Login_Set_getServerList(std::vector<int>& out)
{
    for (const ServerData& s : m_servers)
        out.push_back(s.id);
}

void Login_Set::Login_Set_getRecentLoginServerList(std::vector<int>& out)
{
    for (uint16_t id : m_recent)
        out.push_back(id);
}

// An unknown id returns 0, which a caller cannot tell from a listed server whose state is 0.
uint8_t Login_Set::Login_Set_getServerState(uint32_t id)
{
    for (const ServerData& s : m_servers)
        if (s.id == id)
            return s.state;
    return 0;
}

// Looks the name up in two steps: the server row gives a text id and the string table gives the
// text. The result is empty when no server is selected, a table is not there yet, or either lookup
// finds nothing.
std::string Login_Set::Login_Set_getServerName()
{
    ServerInfoReader* servers = Tarvik::Module<ServerInfoReader>::m_instance;
    if (servers == nullptr || m_currentServerId <= 0)
        return std::string();
    auto row = servers->getItem(uint32_t(m_currentServerId));
    if (!row)
        return std::string();
    StringTableInfoReader* texts = Tarvik::Module<StringTableInfoReader>::m_instance;
    if (texts == nullptr)
        return std::string();
    const char* name = texts->GetStringInfo(int(row->nameTextId));
    return name ? name : "";
}

// addressSetIndex chooses among the addresses of one server. An unknown id or an index past the
// last address returns false and leaves host and port unchanged.
bool Login_Set::findServerAddress(uint16_t serverId, size_t addressSetIndex, std::string& host, uint16_t& port)
{
    for (const ServerData& s : m_servers)
        if (s.id == serverId && addressSetIndex < s.hosts.size() && addressSetIndex < s.ports.size()) {
            host = s.hosts[addressSetIndex];
            port = s.ports[addressSetIndex];
            return true;
        }
    return false;
}

// Only records the choice. The connection is left to whoever polls getConnectRequested and then
// calls clearConnectRequested.
void Login_Set::Login_Set_selectServer(int id)
{
    m_currentServerId = id;
    m_connectRequested = true;
}

void Login_Set::Login_Set_setNetworkEnviroment(bool on)
{
    // The flag is kept even when there is no NetMessage yet, because server list parsing depends
    // on it too.
    m_networkEnviroment = on;
    if (NetMessage* net = Tarvik::Module<NetMessage>::m_instance)
        net->setIpMode(on ? 2 : 1);
}

// ---- connection ----

void Login_Set::Login_Set_serverConnected()
{
    GameEvents::raise(Space::LOGIN, Ev::ServerConnect);
    m_connected = true;
}

void Login_Set::Login_Set_serviceOffline(int code)
{
    Tarvik::Log::instance().loginfo_f("Send Msg Server Offline");
    // The error text is stored before the event so that listeners can fetch it with
    // Login_Set_getLastErrorString; the reset in between does not touch it.
    Login_Set_setLastError(code);
    reinitModules();
    GameEvents::raise(Space::LOGIN, Ev::ServiceOffline);
    // The reset has already cleared both flags. Clearing them again makes sure they end up false
    // whatever ran in between.
    m_connected = false;
    m_serverListReady = false;
}

void Login_Set::Login_Set_returnLogin()
{
    reinitModules();
    GameEvents::raise(Space::LOGIN, Ev::ReturnLogin);
}

void Login_Set::Login_Set_returnReLogin()
{
    m_reLoginRequested = true;
    Login_Set_returnLogin();
}

// Adds the local time passed since the base was taken to the server seconds valid at that moment,
// so both bases must be updated together. With a server base of 1000 and 2.5 s elapsed the result
// is 1002, as the fraction is cut off.
int Login_Set::Login_Set_getCurTime()
{
    int64_t elapsed = (localMicros() - m_localTimeBaseMicros) / 1000000;
    // Server seconds are 32 bits and wrap; the sum is taken wide, then its low bits.
    return Tarvik::low32(int64_t(m_serverTimeBase) + int32_t(elapsed));
}

// Keeps the text key that belongs to the code, not the number, so the code itself cannot be read
// back later.
void Login_Set::Login_Set_setLastError(int code) { m_lastError = resultCodeKey(code); }

// ---- Java callbacks ----

void Login_Set::Login_Set_sendLoginResultMessage(bool ok)
{
    GameEvents::raiseBool(Space::SDK_NOTICE, Ev::HorvuLoginResult, ok);
}

void Login_Set::Login_Set_sendLogoutResultMessage(bool ok)
{
    GameEvents::raiseBool(Space::SDK_NOTICE, Ev::HorvuLogoutResult, ok);
}

void Login_Set::Login_Set_sendLogoutToLoginUIMessage()
{
    if (NetMessage* net = Tarvik::Module<NetMessage>::m_instance)
        net->stopConnect();
    Tarvik::Log::instance().loginfo_f("stopConnect");
    reinitModules();
    m_useLogin = true;
}

void Login_Set::Login_Set_sendLogoutToLoginUIMessageNotUseLogin()
{
    if (NetMessage* net = Tarvik::Module<NetMessage>::m_instance)
        net->stopConnect();
    Tarvik::Log::instance().loginfo_f("stopConnect");
    reinitModules();
    // Must come after the reset, because init sets the flag back to true and would undo this
    // choice.
    m_useLogin = false;
}

void Login_Set::Login_Set_ApplyPHPLoginInfo() { GameEvents::raise(Space::SDK_NOTICE, Ev::HorvuApplyPHPLoginInfo); }
void Login_Set::Login_Set_SDKonCreateSuccess() { GameEvents::raise(Space::SDK_NOTICE, Ev::HorvuSDKonCreateSuccess); }
// Only leaves a request; the dialog hook is run later from update. A second call during the wait
// does not restart the count.
void Login_Set::Login_Set_OpenGameExitUI() { m_exitRequested = true; }

void Login_Set::Login_Set_ExchangeRedeemCodeResult(int code)
{
    GameEvents::raiseInt(Space::RANKING, Ev::ExchangeRedeemCode, code);
}

void Login_Set::Login_Set_platformLogout() { GameEvents::raise(Space::LOGIN, Ev::Logout); }
void Login_Set::Login_Set_scrambleContendLocked() { GameEvents::raise(Space::LOGIN, Ev::LoginFailScrambleContendLocked); }

void Login_Set::Login_Set_processLoginCustomEvent(int number, const std::vector<Tarvik::TinyBinary>& args,
                                                  const GameEvents::ParamMap& params)
{
    // The event carries only the number and the params, so the arguments are stored first for
    // listeners to read through getCustomEventArgs. The next custom event overwrites them.
    m_customArgs = args;
    GameEvents::raiseCustom(Space::LOGIN, Ev::LoginCustomEventId, number, params);
}
