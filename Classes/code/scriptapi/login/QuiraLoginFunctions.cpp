// The login road: server list, notice, account, role, camp and entering the game.
#include <string>

#include "config/login.h"
#include "config/texts.h"
#include "framework/service/Module.h"
#include "modules/frame/UserDefaults.h"
#include "modules/login/Login_Set.h"
#include "modules/engage/Engage_Set.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/binding/QuiraStub.h"
#include "scriptapi/host/QuiraApiHost.h"
#include "scriptapi/login/QuiraLoginFunctions.h"

using Tarvik::TinyBinary;

namespace {
Login_Set* login() { return Login_Set::getInstance(); }
} // namespace

// Cuts the text at each '|' and drops empty pieces, so "a||b|" gives "a" and "b", and an empty
// text gives an empty list.
std::vector<std::string> splitNotice(const std::string& text)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    // With "a|b" start goes 0, 2, 4 and the loop stops at 4, past the size of 3. A start equal to
    // the size gets one last turn that adds nothing.
    while (start <= text.size()) {
        size_t bar = text.find('|', start);
        // The last piece has no bar after it, so the end of the text stands in for one; start then
        // becomes size + 1, which ends the loop.
        if (bar == std::string::npos)
            bar = text.size();
        if (bar > start)
            pieces.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    return pieces;
}

std::vector<std::string> r_GetNoticeData(lua_State* L)
{
    (void)L;
    // The notice comes from the installed host. The default host answers "", which gives the
    // script an empty list.
    return splitNotice(quiraApiHost().noticeText());
}
QUIRA_API(GetNoticeData)

std::vector<int> r_GetServerList(lua_State* L)
{
    (void)L;
    std::vector<int> ids;
    // The login module fills the list through the reference; if it adds nothing, the script gets
    // an empty list.
    login()->Login_Set_getServerList(ids);
    return ids;
}
QUIRA_API(GetServerList)

std::vector<int> r_GetRecentLoginServerList(lua_State* L)
{
    (void)L;
    std::vector<int> ids;
    login()->Login_Set_getRecentLoginServerList(ids);
    return ids;
}
QUIRA_API(GetRecentLoginServerList)

int r_GetSelectedServerState(lua_State* L, const int& id)
{
    (void)L;
    return login()->Login_Set_getServerState(static_cast<uint32_t>(id));
}
QUIRA_API(GetSelectedServerState)

const char* r_GetSelectedServerName(lua_State* L, const int& id)
{
    (void)L;
    // Static so that the returned pointer stays valid after the call, but only until the next one,
    // which reuses the same string.
    static std::string text;
    text.clear();
    ServerInfoReader* servers = Tarvik::Module<ServerInfoReader>::m_instance;
    StringTableInfoReader* strings = Tarvik::Module<StringTableInfoReader>::m_instance;
    // Both tables are needed: the server row holds only a text id, and the string table turns it
    // into the name. If either is missing, or the id has no row, the answer is "".
    if (servers == nullptr || strings == nullptr)
        return text.c_str();
    auto row = servers->getItem(static_cast<uint32_t>(id), true);
    if (!row)
        return text.c_str();
    const char* name = strings->GetStringInfo(static_cast<int>(row->nameTextId));
    // The null check is needed because assigning a null pointer to a std::string is undefined.
    text = name ? name : "";
    return text.c_str();
}
QUIRA_API(GetSelectedServerName)

void r_SelectServer(lua_State* L, const int& id)
{
    (void)L;
    login()->Login_Set_selectServer(id);
}
QUIRA_API(SelectServer)

const char* r_GetAccount(lua_State* L)
{
    (void)L;
    static std::string text;
    text.clear();
    // Without a user defaults object the text stays as cleared above, so the script sees an empty
    // account and not the one read last time.
    if (ModuleUserDefaults* defaults = getModuleUserDefaults())
        text = defaults->getStringForKey("account");
    return text.c_str();
}
QUIRA_API(GetAccount)

// The holder is wiped before each read so the secret lives in one place at most.
const char* r_GetPassword(lua_State* L)
{
    (void)L;
    static std::string text;
    // The fill must come before the assignment, which may release or reuse the old buffer and
    // leave its characters out of reach. On the first call the string is empty and nothing is
    // filled.
    std::fill(text.begin(), text.end(), '\0');
    text = login()->Login_Set_getPassword();
    return text.c_str();
}
QUIRA_API(GetPassword)

void r_AccountLogin(lua_State* L, const char* const& account, const char* const& password)
{
    (void)L;
    login()->Login_Set_accountLogin(account, password);
}
QUIRA_API(AccountLogin)

void r_CreateAccount(lua_State* L, const char* const& account, const char* const& password)
{
    (void)L;
    login()->Login_Set_createAccount(account, password);
}
QUIRA_API(CreateAccount)

#define QUIRA_LOGIN_CALL(Name, call)                                                                               \
    void r_##Name(lua_State* L)                                                                                  \
    {                                                                                                            \
        (void)L;                                                                                                 \
        login()->call();                                                                                         \
    }                                                                                                            \
    QUIRA_API(Name)
QUIRA_LOGIN_CALL(QuickLogin, Login_Set_quickLogin)
QUIRA_LOGIN_CALL(PlatformLogin, Login_Set_platformLogin)
QUIRA_LOGIN_CALL(PlatformQuickLogin, Login_Set_platformQuickLogin)
QUIRA_LOGIN_CALL(PlatformSetUpUser, Login_Set_platformSetUpUser)
QUIRA_LOGIN_CALL(SelectRoleEnterGame, Login_Set_selectRoleEnterGame)
QUIRA_LOGIN_CALL(Logout, Login_Set_CG_logoutPlayer)
QUIRA_LOGIN_CALL(ReturnLogin, Login_Set_returnReLogin)
#undef QUIRA_LOGIN_CALL

void r_SetCampID(lua_State* L, const int& camp)
{
    (void)L;
    // The camp id goes to the engage module here, while JoinCamp hands its camp to the login
    // module, so one call does not stand in for the other.
    Engage_Set::getInstance()->Engage_Set_setCampID(camp);
}
QUIRA_API(SetCampID)

void r_CreatePlayer(lua_State* L, const char* const& nickname)
{
    (void)L;
    // The script supplies only the nickname; the second argument is fixed at 0.
    login()->Login_Set_CL_createPlayer_Req(nickname, 0);
}
QUIRA_API(CreatePlayer)

void r_JoinCamp(lua_State* L, const unsigned& camp)
{
    (void)L;
    login()->Login_Set_CM_JoinCamp(camp);
}
QUIRA_API(JoinCamp)

std::vector<TinyBinary> r_GetLoginCustomEventParams(lua_State* L)
{
    (void)L;
    return login()->getCustomEventArgs();
}
QUIRA_API(GetLoginCustomEventParams)

namespace {
// Covers space types 0 and 1. Every row below uses it except SelectRoleEnterGame, which is open to
// QS_ALL.
constexpr QuiraSpaceMask kLogin = qsType(0) | qsType(1);
// Builds the script name and the entry point from one word, so the two cannot drift apart:
// E(Logout, kLogin) becomes {"Logout", kLogin, &l_Logout}.
#define E(Name, Mask) {#Name, Mask, &l_##Name}
const QuiraApiEntry kLoginFunctions[] = {
    E(GetNoticeData, kLogin),
    E(GetServerList, kLogin),
    E(GetRecentLoginServerList, kLogin),
    E(GetSelectedServerState, kLogin),
    E(GetSelectedServerName, kLogin),
    E(SelectServer, kLogin),
    E(GetAccount, kLogin),
    E(GetPassword, kLogin),
    E(AccountLogin, kLogin),
    E(QuickLogin, kLogin),
    E(CreateAccount, kLogin),
    E(PlatformLogin, kLogin),
    E(PlatformQuickLogin, kLogin),
    E(PlatformSetUpUser, kLogin),
    E(SetCampID, kLogin),
    E(CreatePlayer, kLogin),
    E(JoinCamp, kLogin),
    E(SelectRoleEnterGame, QS_ALL),
    E(Logout, kLogin),
    E(ReturnLogin, kLogin),
    E(GetLoginCustomEventParams, kLogin),
};
#undef E
} // namespace

// The local static is built once, on the first call, and the reference stays valid until the
// process ends.
const QuiraApiTable& loginApiTable()
{
    static const QuiraApiTable table = QUIRA_API_TABLE("login", kLoginFunctions);
    return table;
}
