// Login module: account login and registration, roles, entering the game.
#include <cstdlib>

#include "config/login.h"
#include "framework/log/Log.h"
#include "framework/text/Md5.h"
#include "modules/frame/JavaSideCalls.h"
#include "modules/frame/ProtectedStore.h"
#include "modules/frame/ProtoIds.h"
#include "modules/frame/Request.h"
#include "modules/frame/ResultCodes.h"
#include "modules/frame/UserDefaults.h"
#include "modules/login/Login_Set.h"
#include "modules/login/Town_Set.h"
#include "modules/customs/ClientCustoms_Set.h"
#include "modules/engage/Engage_Set.h"
#include "modules/produce/Produce_Set.h"
#include "modules/quest/Quest_Set.h"
#include "modules/social/Social_Set.h"
#include "modules/cards/Unit_Set.h"
#include "modules/property/Property_Set.h"

using Tarvik::Message;

namespace {
// Carries a player from account to game as a chain in which each answer starts the next request. A
// good login answer asks for the role list, the list leads to selecting its first role or to the
// event for creating one, and a selected role starts the custom data query. The base info then
// sets name and clocks and joins a town, while Login_Set_succeedEnterGame has the other modules
// load their data. The role list and m_roleJustCreated are shared along the way.
constexpr const char* kPasswordName = "password";
} // namespace

// Both login routes end here; they differ in where the identity, key and text come from.
void Login_Set::Login_Set_CG_login_Req(const Proto::LoginIdentify& identify, const std::string& key,
                                       const std::string& text)
{
    Tarvik::String<32> keyField(key);
    Tarvik::String<20> textField(text);
    ModuleRequest::build(Proto::CG_LOGIN_REQ, [&](Message& m) { m << identify << keyField << textField; });
}

// Both arguments are ignored: the user id, time and key come from the Java side.
void Login_Set::Login_Set_accountLogin(const std::string&, const std::string&)
{
    Proto::LoginIdentify identify;
    identify.kind = 1;
    identify.channelUserId = ModuleJava::getUID();
    // The SDK time is a decimal text; an unparsable or oversized one gives 0.
    std::string time = ModuleJava::getSDKCurTime();
    char* end = nullptr;
    unsigned long long t = strtoull(time.c_str(), &end, 10);
    // 4294967295 still fits and is kept, 4294967296 becomes 0. A number too long for 64 bits
    // saturates in strtoull and so ends as 0 too.
    identify.channelTime = (t > 0xFFFFFFFFull) ? 0u : uint32_t(t);
    Login_Set_CG_login_Req(identify, ModuleJava::getServerKey(), std::string());
}

void Login_Set::Login_Set_quickLogin()
{
    // The script asks for this login by name; the entry's texts are the package's own.
    if (m_loginConfig.empty())
        return;
    const LoginInfo& first = m_loginConfig.front();
    Proto::LoginIdentify identify;
    identify.kind = 1;
    // Slot 0 of the entry is the user id, slots 1 and 2 the key and text of the request.
    identify.channelUserId = first.slots[0];
    identify.channelTime = 0;
    Login_Set_CG_login_Req(identify, first.slots[1], first.slots[2]);
}

// The request carries the password's MD5 digest, while the password itself goes to the protected
// store. Name and password are saved before the server has answered.
void Login_Set::Login_Set_createAccount(const std::string& account, const std::string& password)
{
    Tarvik::String<128> name(account);
    std::string digest;
    Wrap::GenBufferMD5Str(password.data(), password.size(), digest);
    // Without installed defaults or a store the saving is skipped and the request still goes out.
    if (ModuleUserDefaults* defaults = getModuleUserDefaults())
        defaults->setStringForKey("account", name.c_str());
    if (ProtectedStore* store = getProtectedStore()) {
        if (!store->put(kPasswordName, password))
            Tarvik::Log::instance().logwarning_f("the password could not be remembered");
    }
    Tarvik::String<32> digestField(digest);
    // The list is empty but still takes its place on the wire between name and digest.
    std::vector<Tarvik::String<56>> none;
    ModuleRequest::build(Proto::CG_REGISTERACCOUNT_REQ, [&](Message& m) { m << name << none << digestField; });
}

std::string Login_Set::Login_Set_getGuildName() { return Social_Set::getInstance()->Social_Set_getGuildName(); }

// The result is empty when no store is installed.
std::string Login_Set::Login_Set_getPassword()
{
    std::string value;
    if (ProtectedStore* store = getProtectedStore())
        store->get(kPasswordName, value);
    return value;
}

void Login_Set::Login_Set_CL_listPlayer_Req() { ModuleRequest::sendEmpty(Proto::CL_LISTPLAYER_REQ); }

void Login_Set::Login_Set_CL_createPlayer_Req(const std::string& nickname, uint8_t byte)
{
    Tarvik::String<48> name(nickname);
    ModuleRequest::build(Proto::CL_CREATEPLAYER_REQ, [&](Message& m) { m << name << byte; });
}

void Login_Set::Login_Set_CL_selectPlayer_Req(uint32_t roleId)
{
    ModuleRequest::build(Proto::CL_SELECTPLAYER_REQ, [&](Message& m) { m << roleId; });
}

// Does nothing while the role list is empty.
void Login_Set::Login_Set_selectRoleEnterGame()
{
    if (!m_roles.empty())
        Login_Set_CL_selectPlayer_Req(m_roles.front().roleId);
}

void Login_Set::Login_Set_CM_JoinCamp(uint32_t camp)
{
    ModuleRequest::build(Proto::CM_PLAYERENTERCAMP_REQ, [&](Message& m) { m << camp; });
}

void Login_Set::Login_Set_CG_logoutPlayer() { ModuleRequest::sendEmpty(Proto::CG_LOGOUTPLAYER_NTF); }
void Login_Set::Login_Set_QueryLimitActivityTime() { ModuleRequest::sendEmpty(Proto::CG_QUERYACTIVITYTIME_REQ); }

void Login_Set::Login_Set_DataEyeSetNew(uint8_t a, uint8_t b, uint32_t c, uint8_t d)
{
    ModuleRequest::build(Proto::CG_CLIENTSTATISTICSDATA_NTF, [&](Message& m) { m << a << b << c << d; });
}

void Login_Set::Login_Set_succeedEnterGame()
{
    // The flag is cleared so that a later entry does not report the role as new again.
    // Login_Set_GC_PlayerBaseInfo_Ntf reads it too, to choose its camp request, and has to run
    // before this.
    if (m_roleJustCreated) {
        ModuleJava::HorvuCreateRole();
        m_roleJustCreated = false;
    }
    Property_Set* property = Property_Set::getInstance();
    property->Property_Set_CZ_loadCraftStatus_Req();
    property->Property_Set_CZ_loadPlayerFund_Req();
    Produce_Set::getInstance()->Produce_Set_CZ_loadProduceLine_Req();
    Unit_Set* unit = Unit_Set::getInstance();
    unit->Unit_Set_loadPlayerCapsule_Req();
    unit->Unit_Set_loadAllCapsuleFormation();
    Quest_Set::getInstance()->Quest_Set_CZ_LoadAchievementStatus_Req();
    property->Property_Set_CZ_LoadCooldownStatus_Req();
    property->Property_Set_CM_LoadFirstGoodsID_Req();
    Login_Set_QueryLimitActivityTime();
    // Raised once the load calls above are made, without waiting here for their answers; listeners
    // cannot take the data as loaded.
    GameEvents::raise(Space::LOGIN, Ev::SucceedEnterGame);
    Social_Set* social = Social_Set::getInstance();
    social->Social_Set_CG_queryFriend_Req();
    social->Social_Set_CG_beInviteFriend_Req();
}

// ---- answers ----

void Login_Set::Login_Set_GC_Login_Ack(const Proto::P_GC_Login_Ack& ack)
{
    m_loginAnswer = ack;
    if (ack.code == Proto::ERROR_OK) {
        Login_Set_CL_listPlayer_Req();
        m_roleCreateTime = int32_t(ack.loginTime);
        return;
    }
    // The code is stored before the event is raised, so a listener that asks for the last error
    // finds this one.
    Login_Set_setLastError(ack.code);
    GameEvents::raise(Space::LOGIN, Ev::FailedLogin);
    m_stopConnectOnce = true;
}

void Login_Set::Login_Set_LC_RegisterAccount_Ack(const Proto::P_LC_RegisterAccount_Ack& ack)
{
    // One event serves both outcomes and its flag tells them apart. Success does not log in from
    // here.
    if (ack.code == Proto::ERROR_OK) {
        GameEvents::raiseBool(Space::LOGIN, Ev::CreateAccountSuccess, true);
        return;
    }
    Login_Set_setLastError(ack.code);
    GameEvents::raiseBool(Space::LOGIN, Ev::CreateAccountSuccess, false);
    m_stopConnectOnce = true;
}

void Login_Set::Login_Set_LC_ListPlayer_Ack(const Proto::P_LC_ListPlayer_Ack& ack)
{
    m_roleListCode = ack.code;
    // A failed answer empties the list, so Login_Set_selectRoleEnterGame cannot pick a role from
    // an earlier one.
    m_roles = ack.code == Proto::ERROR_OK ? ack.roles : std::vector<Proto::PlayerSnapshot>();
    if (ack.code != Proto::ERROR_OK) {
        m_stopConnectOnce = true;
        return;
    }
    // With several roles the first is entered without asking; the scripts are called on only when
    // there is none.
    if (m_roles.empty())
        GameEvents::raise(Space::LOGIN, Ev::CreatePlayer);
    else
        Login_Set_CL_selectPlayer_Req(m_roles.front().roleId);
}

void Login_Set::Login_Set_LC_CreatePlayer_Ack(const Proto::P_LC_CreatePlayer_Ack& ack)
{
    if (ack.code == Proto::ERROR_OK) {
        // Replaces the whole list, which makes the new role the front one that
        // Login_Set_selectRoleEnterGame takes.
        m_roles.assign(1, ack.role);
        Login_Set_CL_selectPlayer_Req(ack.role.roleId);
        m_roleJustCreated = true;
        return;
    }
    Login_Set_setLastError(ack.code);
    GameEvents::raise(Space::LOGIN, Ev::FailedCreatePlayer);
}

void Login_Set::Login_Set_LC_SelectPlayer_Ack(const Proto::P_LC_SelectPlayer_Ack& ack)
{
    // A refused selection raises no event and stores no error here; the stop flag is its only
    // trace.
    if (ack.code != Proto::ERROR_OK) {
        m_stopConnectOnce = true;
        return;
    }
    m_accountId = ack.accountId;
    m_playerId = ack.playerId;
    ClientCustoms_Set::getInstance()->ClientCustoms_Set_QueryAllClientCustomData();
}

void Login_Set::Login_Set_GC_PlayerBaseInfo_Ntf(const Proto::P_GC_PlayerBaseInfo_Ntf& ntf)
{
    m_nickname = ntf.nickname;
    m_nicknameByte = ntf.extra;
    m_serverTimeBase = int32_t(ntf.serverTime);
    m_lastLoginTime = int32_t(ntf.lastLoginTime);
    readLocalTimeBase();
    ServerInfoReader* servers = Tarvik::Module<ServerInfoReader>::m_instance;
    // m_serverIndex counts from 0 and the reader's items from 1, so index 0 looks up item 1. An
    // unknown server skips the camp messages, but the town is joined regardless.
    if (servers != nullptr && servers->getItem(uint32_t(m_serverIndex + 1))) {
        // A new role joins the camp the engage module names; an existing one asks the server which
        // camp it has.
        if (m_roleJustCreated)
            Login_Set_CM_JoinCamp(uint32_t(Engage_Set::getInstance()->Engage_Set_getCampID()));
        else
            ModuleRequest::sendEmpty(Proto::CM_GETPLAYERCAMP_REQ);
    }
    Town_Set::getInstance()->Town_Set_CG_joinTown();
}

void Login_Set::Login_Set_GC_LoginRegion_Ntf(const Proto::P_GC_LoginRegion_Ntf& ntf) { m_region = ntf; }

void Login_Set::Login_Set_GC_QueryActivityTime_Ack(const Proto::P_GC_QueryActivityTime_Ack& ack)
{
    m_limitActivityStart = int32_t(ack.start);
    m_limitActivityEnd = int32_t(ack.end);
    // With the counter starting at 0, nine answers are only counted and the tenth raises the
    // event. The counter then stays at 9, so further answers raise it again. The start and end
    // times are stored on each answer.
    if (m_activityAnswers < 9) {
        ++m_activityAnswers;
        return;
    }
    GameEvents::raise(Space::LOGIN, Ev::SucceedLoadData);
    ModuleJava::HorvuLoginRole();
}
