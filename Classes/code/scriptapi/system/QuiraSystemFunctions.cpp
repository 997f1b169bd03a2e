// System, logging and platform functions of every space type.
#include <cctype>
#include <string>

#include "modules/battle/Competition_Set.h"
#include "modules/login/Login_Set.h"
#include "modules/chat/Chat_Set.h"
#include "modules/quest/Quest_Set.h"
#include "script/api/CommonLog.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/binding/QuiraStub.h"
#include "scriptapi/host/QuiraApiHost.h"
#include "modules/frame/FormatLeftTime.h"
#include "ui/UIManager.h"

namespace {
Login_Set* login() { return Login_Set::getInstance(); }

// Only web addresses reach the system browser.
bool isWebUrl(const std::string& url)
{
    auto startsWith = [&url](const char* p) {
        std::string prefix(p);
        if (url.size() <= prefix.size())
            return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i])
                return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}
} // namespace

QUIRA_API(CommonLog)

static void op_CommonLogIntoTaskArray(const std::string& message) { r_CommonLog(nullptr, message.c_str()); }
using CommonLogIntoTaskArrayDelayTask = quira::CommandTask<&op_CommonLogIntoTaskArray>;
// No delay argument: the delay is always 0.
int l_CommonLogIntoTaskArray(lua_State* L)
{
    // This binding is written by hand because the call queues a task instead of running an r_
    // function. The name passed here should match the table entry.
    return quiraGuardedCall(L, "CommonLogIntoTaskArray", [L]() -> int {
        const char* message = nullptr;
        QuiraInputStack in(L);
        in >> message;
        // The message pointer belongs to Lua and may not outlive this call, so the task receives
        // its own std::string copy.
        DelayTaskGroupManage::getInstance()->queueTask(
            new CommonLogIntoTaskArrayDelayTask(0.0f, std::make_tuple(std::string(message))));
        // The returned number counts the results left for Lua; 0 means the script gets none.
        return 0;
    });
}

void r_ExitGame(lua_State* L)
{
    (void)L;
    // This goes to the host's exitProcess, whereas HorvuExitGame below calls exitgame, so the two
    // script calls are not interchangeable.
    quiraApiHost().exitProcess();
}
QUIRA_API(ExitGame)

int r_GetScreenHeightWide(lua_State* L, const int& which)
{
    (void)L;
    // Both answers are constants and do not follow the real frame: 0 gives 960000 and any other
    // argument gives 640000. GetFrameRelativeWidth and GetFrameRelativeHeight report values
    // computed from the current frame.
    return which != 0 ? 640000 : 960000;
}
QUIRA_API(GetScreenHeightWide)

static int relative(float size)
{
    float fit = quiraApiHost().exceptScale();
    // A scale of zero or less would give a division by zero or a negative size, so the answer is 0
    // instead.
    if (fit <= 0.0f)
        return 0;
    // The result is in thousandths, which keeps three decimals in an int: a size of 1280 with a
    // scale of 2 gives 640000. The cast drops whatever remains beyond that.
    return static_cast<int>(size * 1000.0f / fit);
}

int r_GetFrameRelativeWidth(lua_State* L)
{
    (void)L;
    return relative(quiraApiHost().frameWidth());
}
QUIRA_API(GetFrameRelativeWidth)

int r_GetFrameRelativeHeight(lua_State* L)
{
    (void)L;
    return relative(quiraApiHost().frameHeight());
}
QUIRA_API(GetFrameRelativeHeight)

void r_SetWorldScaleRatio(lua_State* L, const int& ratio)
{
    (void)L;
    // Scripts pass the ratio in ten-thousandths, so 15000 means 1.5 and 10000 means 1. The divisor
    // must stay a floating-point number, as integer division would turn 15000 into 1.
    quiraApiHost().setGlobalScaleRatio(static_cast<float>(ratio / 10000.0));
}
QUIRA_API(SetWorldScaleRatio)

void r_OpenUrlInSystemExplorer(lua_State* L, const char* const& url)
{
    (void)L;
    // Other schemes are ignored and the script is not told. The url must not be null, because the
    // check takes a std::string.
    if (isWebUrl(url))
        quiraApiHost().openURLInExplore(url);
}
QUIRA_API(OpenUrlInSystemExplorer)

#define QUIRA_HOST_CALL(Name, call)                                                                                \
    void r_##Name(lua_State* L)                                                                                  \
    {                                                                                                            \
        (void)L;                                                                                                 \
        quiraApiHost().call();                                                                                   \
    }                                                                                                            \
    QUIRA_API(Name)
QUIRA_HOST_CALL(HorvuLogin, doLogin)
QUIRA_HOST_CALL(HorvuLogout, logout)
QUIRA_HOST_CALL(HorvuUpdateLevel, updateLevel)
QUIRA_HOST_CALL(HorvuExitGame, exitgame)
#undef QUIRA_HOST_CALL

void r_DataEyeSet_New(lua_State* L, const int& a, const int& b, const unsigned& c, const int& d)
{
    (void)L;
    // The first, second and fourth arguments keep only their low 8 bits, so 256 arrives as 0. The
    // third is passed at full width.
    login()->Login_Set_DataEyeSetNew(static_cast<uint8_t>(a), static_cast<uint8_t>(b), c, static_cast<uint8_t>(d));
}
QUIRA_API(DataEyeSet_New)

bool r_IsLoginSDK(lua_State* L)
{
    (void)L;
    return login()->getIsLoginSDK();
}
QUIRA_API(IsLoginSDK)

void r_AgainLogin(lua_State* L)
{
    (void)L;
    login()->Login_Set_AgainLogin();
}
QUIRA_API(AgainLogin)

const char* r_GetHomePageUrl(lua_State* L)
{
    (void)L;
    // The function returns a bare pointer, so the text has to outlive the call; a local string
    // would leave it dangling. Each new call overwrites the buffer, which means C++ code must copy
    // the text before calling again.
    static std::string text;
    text = login()->Login_Set_getHomePageUrl();
    return text.c_str();
}
QUIRA_API(GetHomePageUrl)

const char* r_GetLastErrorString(lua_State* L)
{
    (void)L;
    // This buffer is separate from the one in r_GetHomePageUrl, so fetching one text does not
    // disturb the other.
    static std::string text;
    text = login()->Login_Set_getLastErrorString();
    return text.c_str();
}
QUIRA_API(GetLastErrorString)

int r_GetLastLoginTime(lua_State* L)
{
    (void)L;
    return login()->Login_Set_getLastLoginTime();
}
QUIRA_API(GetLastLoginTime)

int r_GetCurrentTime(lua_State* L)
{
    (void)L;
    return login()->Login_Set_getCurTime();
}
QUIRA_API(GetCurrentTime)

void r_ApplyLiginNotic(lua_State* L)
{
    (void)L;
    // Both flags are cleared before the fetch starts. In the opposite order, these lines could
    // wipe out a flag set by the fetch itself.
    login()->setIsLoginNotice(false);
    login()->setIsApplyLoginNotice(false);
    quiraApiHost().startGetNotice();
}
QUIRA_API(ApplyLiginNotic)

void r_ExchangeRedeemCode(lua_State* L, const char* const& code)
{
    (void)L;
    // The script supplies only the code; the server id is read from the login module at the moment
    // of the call.
    quiraApiHost().exchangeRedeemCode(login()->getCurrentServerId(), code);
}
QUIRA_API(ExchangeRedeemCode)

int r_GetNoticeType(lua_State* L)
{
    (void)L;
    // Scripts see the 16-bit kind; the module keeps the record's 32 bits.
    return int(uint16_t(Chat_Set::getInstance()->Chat_Set_getNoticeType()));
}
QUIRA_API(GetNoticeType)

std::vector<std::string> r_GetNotice(lua_State* L)
{
    (void)L;
    // The chat module fills this list by reference, and the script gets an empty list when nothing
    // is added.
    std::vector<std::string> texts;
    Chat_Set::getInstance()->Chat_Set_getNoticeString(texts);
    return texts;
}
QUIRA_API(GetNotice)

const char* r_GetOnlyStr(lua_State* L)
{
    (void)L;
    // The pointer comes straight from UIManager with no copy made here, so its lifetime is decided
    // there, unlike the static buffers used by the text getters above.
    return UIManager::getInstance()->getOnlyStr();
}
QUIRA_API(GetOnlyStr)

const char* r_countdown_timer_formater(lua_State* L, const int& seconds)
{
    (void)L;
    static std::string text;
    // Scripts choose only the seconds; the other two formatting arguments are fixed here. The
    // static buffer is reused, so a second countdown replaces the text of the first.
    text = formatLeftTime(seconds, 2, nullptr);
    return text.c_str();
}
QUIRA_API(countdown_timer_formater)

void r_fighttest(lua_State* L, const int& levelId)
{
    (void)L;
    // In spite of its name this issues the quest module's chapter challenge request, with the
    // level id converted to unsigned and not checked here.
    Quest_Set::getInstance()->Quest_Set_CZ_ChallengeChapter_Req(static_cast<uint32_t>(levelId));
}
QUIRA_API(fighttest)

void r_competitionTestAddUnit(lua_State* L, const int& x, const int& y, const int& templateId, const int& group)
{
    (void)L;
    // Each call adds one unit and starts nothing. Scripts place their units first and then call
    // CompetitionBeginTest.
    Competition_Set::getInstance()->Competition_Set_addTestUnit(x, y, templateId, group);
}
QUIRA_API(competitionTestAddUnit)

// The trial battle (262) of the units added so far.
void r_CompetitionBeginTest(lua_State* L)
{
    (void)L;
    Competition_Set::getInstance()->Competition_Set_test();
}
QUIRA_API(CompetitionBeginTest)

namespace {
// An entry needs only an l_ function of the given name, which is why the handwritten
// l_CommonLogIntoTaskArray can stand beside those bound with QUIRA_API.
#define E(Name) {#Name, QS_ALL, &l_##Name}
const QuiraApiEntry kSystem[] = {
    E(CommonLog), E(CommonLogIntoTaskArray), E(ExitGame), E(GetScreenHeightWide), E(GetFrameRelativeWidth),
    E(GetFrameRelativeHeight), E(SetWorldScaleRatio), E(OpenUrlInSystemExplorer), E(HorvuLogin), E(HorvuLogout),
    E(HorvuUpdateLevel), E(HorvuExitGame), E(DataEyeSet_New), E(IsLoginSDK), E(AgainLogin), E(GetHomePageUrl),
    E(GetLastErrorString), E(GetLastLoginTime), E(GetCurrentTime), E(ApplyLiginNotic), E(ExchangeRedeemCode),
    E(GetNoticeType), E(GetNotice), E(GetOnlyStr), E(countdown_timer_formater), E(fighttest),
    E(competitionTestAddUnit), E(CompetitionBeginTest),
};
#undef E
} // namespace

const QuiraApiTable& systemApiTable()
{
    // Initialisation of a local static happens once, at the first call, so the table is ready
    // whenever it is first asked for and every caller shares the same object.
    static const QuiraApiTable table = QUIRA_API_TABLE("system", kSystem);
    return table;
}
