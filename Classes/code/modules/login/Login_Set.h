#pragma once
// The login module: the server list and connection hand-off, account login,
// roles and the steps of entering the game. It is also the gateway session's
// view of the login state (GatewayHost).
#include <sys/time.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "framework/net/GatewayHost.h"
#include "framework/service/Singleton.h"
#include "framework/stream/TinyBinary.h"
#include "modules/frame/GameEvents.h"
#include "modules/login/LoginProto.h"

namespace Config {
struct ConfigInfo;
}

// One login configuration entry: sixteen texts taken from a ConfigInfo row.
struct LoginInfo {
    std::string slots[16];
};

struct ServerData {
    uint16_t id = 0;
    std::vector<std::string> hosts;
    std::vector<uint16_t> ports;
    uint8_t state = 0;
};

class Login_Set : public Tarvik::Singleton<Login_Set>, public Tarvik::GatewayHost {
public:
    Login_Set();
    virtual ~Login_Set();

    virtual bool getStopConnectOnce() { return m_stopConnectOnce; }
    virtual void setStopConnectOnce(bool on) { m_stopConnectOnce = on; }
    virtual std::string getRedeemCode() { return m_redeemCode; }
    virtual void setRedeemCode(std::string code) { m_redeemCode = std::move(code); }
    virtual bool getIsLoginSDK() { return m_isLoginSDK; }
    virtual void setIsLoginSDK(bool on) { m_isLoginSDK = on; }
    virtual bool getIsApplyLiginNotic() { return m_applyLoginNotice; }
    virtual void setIsApplyLiginNotic(bool on) { m_applyLoginNotice = on; }
    virtual bool getIsLiginNotic() { return m_loginNotice; }
    virtual void setIsLiginNotic(bool on) { m_loginNotice = on; }
    virtual int getLimitActivityStartTime() { return m_limitActivityStart; }
    virtual void setLimitActivityStartTime(int t) { m_limitActivityStart = t; }
    virtual int getLimitActivityEndTime() { return m_limitActivityEnd; }
    virtual void setLimitActivityEndTime(int t) { m_limitActivityEnd = t; }

    // Plainer spellings of the notice-flag accessors above.
    bool getIsApplyLoginNotice() { return getIsApplyLiginNotic(); }
    void setIsApplyLoginNotice(bool on) { setIsApplyLiginNotic(on); }
    bool getIsLoginNotice() { return getIsLiginNotic(); }
    void setIsLoginNotice(bool on) { setIsLiginNotic(on); }

    void init();
    void update(float dt);

    // ---- the gateway session's local clock ----
    // Local wall-clock source in microseconds (tests drive it).
    static void setLocalClock(std::function<int64_t()> microsNow);

    // ---- server list and connection ----
    bool Login_Set_loadConfig();
    void Login_Set_addConfig(const Config::ConfigInfo& row);
    std::string Login_Set_getConfigVersion();
    const std::vector<LoginInfo>& getLoginConfig() const { return m_loginConfig; }
    // The first entry's home page URL. The patch worker replaces it with the
    // version file's download page while the scripts may read it, so both
    // sides go through one lock; without an entry the setter does nothing.
    void Login_Set_setHomePageUrl(const std::string& url);
    std::string Login_Set_getHomePageUrl();
    // A copy of the first entry (all texts empty when there is none): what the
    // installer and the patch downloader steer by, fixed at launch.
    LoginInfo Login_Set_getFirstConfig();
    void Login_Set_doParseServerStr(std::string servers, std::string recent);
    bool Login_Set_parseServerList(const std::string& text);
    void Login_Set_parseLoggedList(const std::string& text);
    void Login_Set_getServerList(std::vector<int>& out);
    void Login_Set_getRecentLoginServerList(std::vector<int>& out);
    uint8_t Login_Set_getServerState(uint32_t id);
    std::string Login_Set_getServerName();
    const std::vector<ServerData>& getServers() const { return m_servers; }
    // One server-list element: the state, then IPv4 numbers or (IPv6) host and
    // port pairs. Both list sources parse with it, so both refuse the same.
    static bool parseServerEntry(const std::string& entry, uint16_t id, bool ipv6, ServerData& out);
    // The lists filled from another source (the key-value store).
    void Login_Set_setServerList(std::vector<ServerData> servers) { m_servers = std::move(servers); }
    void Login_Set_setRecentList(std::vector<uint16_t> recent) { m_recent = std::move(recent); }
    const std::vector<uint16_t>& getRecentList() const { return m_recent; }
    // Set when the key-value store's fetch has filled the lists.
    bool getServerListReady() const { return m_serverListReady; }
    void setServerListReady(bool on) { m_serverListReady = on; }
    // The script's SelectServer.
    void Login_Set_selectServer(int id);
    bool getConnectRequested() const { return m_connectRequested; }
    void clearConnectRequested() { m_connectRequested = false; }
    int getCurrentServerId() const { return m_currentServerId; }
    int getServerIndex() const { return m_serverIndex; }
    bool isConnected() const { return m_connected; }
    bool getPatchAnnounced() const { return m_patchAnnounced; }
    void setPatchAnnounced(bool on) { m_patchAnnounced = on; }
    bool getUseLogin() const { return m_useLogin; }
    bool getReLoginRequested() const { return m_reLoginRequested; }
    void Login_Set_setNetworkEnviroment(bool on);
    bool getNetworkEnviroment() const { return m_networkEnviroment; }
    void Login_Set_serverConnected();
    void Login_Set_serviceOffline(int code);
    void Login_Set_returnLogin();
    void Login_Set_returnReLogin();
    int Login_Set_getCurTime();
    // Milliseconds until the fund's next regeneration unit; -1 without a speed.
    int Login_Set_getFundRecoveryTime(int type);

    // ---- Java callbacks ----
    void Login_Set_sendLoginResultMessage(bool ok);
    void Login_Set_sendLogoutResultMessage(bool ok);
    void Login_Set_sendLogoutToLoginUIMessage();
    void Login_Set_sendLogoutToLoginUIMessageNotUseLogin();
    void Login_Set_ApplyPHPLoginInfo();
    void Login_Set_SDKonCreateSuccess();
    void Login_Set_OpenGameExitUI();
    void Login_Set_ExchangeRedeemCodeResult(int code);
    void Login_Set_platformLogin() {}
    void Login_Set_platformQuickLogin() {}
    void Login_Set_platformSetUpUser() {}
    void Login_Set_AgainLogin() {}
    std::string Login_Set_getConfigFilename() { return "login.conf"; }
    // The whole settings file read through the engine's file utilities; empty when
    // there is none. It holds secrets: hand it only to DirectPatchListFetcher::load.
    std::string Login_Set_getConfigBuffer();
    // What opens the exit dialog (the UI manager's system exit event).
    static void setExitDialogHook(std::function<void()> hook);

    // ---- login, roles, entering ----
    void Login_Set_accountLogin(const std::string& a = std::string(), const std::string& b = std::string());
    // The login request from the first login configuration entry; nothing without one.
    void Login_Set_quickLogin();
    void Login_Set_CG_login_Req(const Proto::LoginIdentify& identify, const std::string& key, const std::string& text);
    void Login_Set_createAccount(const std::string& account, const std::string& password);
    // The remembered password (the script's GetPassword); empty when none.
    std::string Login_Set_getPassword();
    void Login_Set_CL_listPlayer_Req();
    void Login_Set_CL_createPlayer_Req(const std::string& nickname, uint8_t byte);
    void Login_Set_CL_selectPlayer_Req(uint32_t roleId);
    void Login_Set_selectRoleEnterGame();
    void Login_Set_CM_JoinCamp(uint32_t camp);
    void Login_Set_CG_logoutPlayer();
    void Login_Set_QueryLimitActivityTime();
    void Login_Set_DataEyeSetNew(uint8_t a, uint8_t b, uint32_t c, uint8_t d);
    void Login_Set_succeedEnterGame();
    void Login_Set_setLastError(int code);
    std::string Login_Set_getLastErrorString() { return m_lastError; }
    void Login_Set_platformLogout();
    void Login_Set_scrambleContendLocked();
    void Login_Set_processLoginCustomEvent(int number, const std::vector<Tarvik::TinyBinary>& args,
                                           const GameEvents::ParamMap& params);
    const std::vector<Tarvik::TinyBinary>& getCustomEventArgs() const { return m_customArgs; }

    std::string Login_Set_getPlayerNickName() { return m_nickname.c_str(); }
    int Login_Set_getLastLoginTime() { return m_lastLoginTime; }
    int Login_Set_getPlayerID() { return int(m_playerId); }
    int Login_Set_getAccountID() { return int(m_accountId); }
    int Login_Set_getCurTown() { return m_region.kind == 1 ? int(m_region.town) : 0; }
    std::string Login_Set_getLastAccountName() { return m_loginAnswer.accountName.c_str(); }
    std::string Login_Set_getGuildName();
    int getRoleCreateTime() const { return m_roleCreateTime; }
    bool getRoleJustCreated() const { return m_roleJustCreated; }
    const std::vector<Proto::PlayerSnapshot>& getRoleList() const { return m_roles; }
    uint16_t getRoleListCode() const { return m_roleListCode; }
    uint16_t getActivityTimeAnswers() const { return m_activityAnswers; }

    // ---- answers ----
    void Login_Set_GC_Login_Ack(const Proto::P_GC_Login_Ack& ack);
    void Login_Set_LC_RegisterAccount_Ack(const Proto::P_LC_RegisterAccount_Ack& ack);
    void Login_Set_LC_ListPlayer_Ack(const Proto::P_LC_ListPlayer_Ack& ack);
    void Login_Set_LC_CreatePlayer_Ack(const Proto::P_LC_CreatePlayer_Ack& ack);
    void Login_Set_LC_SelectPlayer_Ack(const Proto::P_LC_SelectPlayer_Ack& ack);
    void Login_Set_GC_PlayerBaseInfo_Ntf(const Proto::P_GC_PlayerBaseInfo_Ntf& ntf);
    void Login_Set_GC_LoginRegion_Ntf(const Proto::P_GC_LoginRegion_Ntf& ntf);
    void Login_Set_GC_QueryActivityTime_Ack(const Proto::P_GC_QueryActivityTime_Ack& ack);

    // ---- GatewayHost ----
    bool findServerAddress(uint16_t serverId, size_t addressSetIndex, std::string& host, uint16_t& port) override;
    bool selectedLoginAddress(std::string& hosts, std::string& ports) override;
    void setSelectedServerIndex(int32_t index) override { m_serverIndex = index; }
    bool getPrepareConnectRequest() override { return m_reLoginRequested; }
    void clearPrepareConnectRequest() override { m_reLoginRequested = false; }
    bool isIPv6() override { return m_networkEnviroment; }
    void serverConnected() override { Login_Set_serverConnected(); }
    void serviceOffline(int32_t code) override { Login_Set_serviceOffline(code); }
    void frameDropped(const char* what) override
    {
        ++m_droppedFrames;
        m_lastDropped = what;
    }
    // The frames from the gateway dropped so far because they did not decode, and the last cause.
    unsigned getDroppedFrames() const { return m_droppedFrames; }
    const std::string& getLastDroppedCause() const { return m_lastDropped; }

private:
    void readLocalTimeBase();
    void reinitModules();

    std::vector<Tarvik::TinyBinary> m_customArgs;
    unsigned m_droppedFrames = 0;
    std::string m_lastDropped;
    int64_t m_localTimeBaseMicros = 0;
    int32_t m_serverIndex = 0;
    bool m_patchAnnounced = false;
    bool m_connectRequested = false;
    int32_t m_currentServerId = 0;
    std::vector<LoginInfo> m_loginConfig;
    std::mutex m_loginConfigLock;  // guards m_loginConfig against the patch worker's home page write
    std::vector<ServerData> m_servers;
    std::vector<uint16_t> m_recent;
    bool m_connected = false;
    bool m_stopConnectOnce = false;
    std::string m_redeemCode;
    bool m_isLoginSDK = false;
    // Written by the notice download thread, read by the main thread's update.
    std::atomic<bool> m_applyLoginNotice{false}, m_loginNotice{false};
    Proto::P_GC_Login_Ack m_loginAnswer;
    uint16_t m_roleListCode = 0;
    std::vector<Proto::PlayerSnapshot> m_roles;
    Tarvik::String<48> m_nickname;
    uint8_t m_nicknameByte = 0;
    int32_t m_serverTimeBase = 0;
    int32_t m_lastLoginTime = 0;
    Proto::P_GC_LoginRegion_Ntf m_region;
    uint32_t m_playerId = 0, m_accountId = 0;
    bool m_reLoginRequested = false;
    std::string m_lastError;
    bool m_roleJustCreated = false;
    bool m_networkEnviroment = false;
    int32_t m_roleCreateTime = 0;
    uint16_t m_activityAnswers = 0;
    bool m_exitRequested = false;
    uint16_t m_exitCounter = 0;
    bool m_logoutToLoginPending = false;
    uint16_t m_logoutToLoginCounter = 0;
    bool m_useLogin = true;
    bool m_serverListReady = false;
    int32_t m_limitActivityStart = 0, m_limitActivityEnd = 0;

public:
    // Set by the root world when it announces the finished patch with use login set.
    void setLogoutToLoginPending() { m_logoutToLoginPending = true; m_logoutToLoginCounter = 0; }
};
