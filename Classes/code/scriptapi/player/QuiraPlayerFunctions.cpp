// The player's own state as every space reads it: name, town, camp, role properties,
// chat texts, the results of the last battle and the battle speed.
#include <string>
#include <vector>

#include "config/ResourceData.h"
#include "config/camps.h"
#include "modules/login/Login_Set.h"
#include "modules/chat/Chat_Set.h"
#include "modules/engage/Engage_Set.h"
#include "modules/quest/Quest_Set.h"
#include "modules/cards/Unit_Set.h"
#include "modules/property/Property_Set.h"
#include "script/task/DelayTaskGroupManage.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/binding/QuiraStub.h"

// The nickname goes into a static string because the caller receives a bare pointer. A local
// string would be destroyed on return and leave that pointer dangling. The next call assigns the
// same static again, so a caller that still needs the earlier text must copy it first.
const char* r_GetRoleName(lua_State* L)
{
    (void)L;
    static std::string text;
    text = Login_Set::getInstance()->Login_Set_getPlayerNickName();
    return text.c_str();
}
QUIRA_API(GetRoleName)

const char* r_GetCurPlayerName(lua_State* L)
{
    (void)L;
    // This static is separate from the one in r_GetRoleName. Both functions read the same
    // nickname, but a call to one leaves the pointer handed out by the other untouched.
    static std::string text;
    text = Login_Set::getInstance()->Login_Set_getPlayerNickName();
    return text.c_str();
}
QUIRA_API(GetCurPlayerName)

int r_GetCurTown(lua_State* L)
{
    (void)L;
    return Login_Set::getInstance()->Login_Set_getCurTown();
}
QUIRA_API(GetCurTown)

std::vector<int> r_GetCampIndex(lua_State* L)
{
    (void)L;
    // The reader fills a vector of int32_t, while the binding returns a vector of int, hence the
    // element-by-element copy at the end. Without a camp reader the vector stays empty, so scripts
    // get an empty list and not an error.
    std::vector<int32_t> ids;
    if (CampInfoReader* camps = Tarvik::Module<CampInfoReader>::m_instance)
        camps->getAllCampIndex(ids);
    return std::vector<int>(ids.begin(), ids.end());
}
QUIRA_API(GetCampIndex)

int r_GetCampID(lua_State* L)
{
    (void)L;
    return Engage_Set::getInstance()->Engage_Set_getCampID();
}
QUIRA_API(GetCampID)

int r_GetCurProperty(lua_State* L)
{
    (void)L;
    return Property_Set::getInstance()->Property_Set_getCurProperty();
}
QUIRA_API(GetCurProperty)

int r_GetRoleProperty(lua_State* L, const int& id)
{
    (void)L;
    return Property_Set::getInstance()->Property_Set_getRoleProperty(id);
}
QUIRA_API(GetRoleProperty)

std::vector<std::string> r_GetChatContents(lua_State* L)
{
    (void)L;
    std::vector<std::string> texts;
    Chat_Set::getInstance()->Chat_Set_getChatContents(texts);
    return texts;
}
QUIRA_API(GetChatContents)

void r_PlayerSendProposal(lua_State* L, const char* const& text)
{
    (void)L;
    Chat_Set::getInstance()->Chat_Set_CS_ProposalSend_Req(text);
}
QUIRA_API(PlayerSendProposal)

bool r_GetLevelAchievementIsFinished(lua_State* L, const int& level)
{
    (void)L;
    // The level becomes unsigned on the way in, so a script's -1 is looked up as 4294967295.
    return Quest_Set::getInstance()->Quest_Set_getLevelAchievementIsFinished(static_cast<uint32_t>(level));
}
QUIRA_API(GetLevelAchievementIsFinished)

std::vector<AbsorbedCapsule> r_GetBattleAbsorbeCapsule(lua_State* L)
{
    (void)L;
    std::vector<AbsorbedCapsule> cards;
    // Id and phase are copied into the record type the script binding returns, in the order the
    // quest module lists the cards. An empty source gives an empty list.
    for (const Quest_Set::AbsorbedCard& card : Quest_Set::getInstance()->Quest_Set_getBattleAbsorbeCapsule())
        cards.push_back({card.id, card.phase});
    return cards;
}
QUIRA_API(GetBattleAbsorbeCapsule)

int r_GetCompetitionExp(lua_State* L)
{
    (void)L;
    return Quest_Set::getInstance()->Quest_Set_getCompetitionExp();
}
QUIRA_API(GetCompetitionExp)

std::vector<ResourceData> r_GetCompetitionAward(lua_State* L, const int& filter)
{
    (void)L;
    std::vector<ResourceData> awards;
    // The awards come from the quest module's incomings, and the conversion writes into the vector
    // passed last. The filter goes through unchanged, so its meaning is set by the conversion and
    // not here.
    getResourceDataFromAwardItemVec(Quest_Set::getInstance()->getIncomings(), filter, awards);
    return awards;
}
QUIRA_API(GetCompetitionAward)

int r_GetCompetitionAccelerate(lua_State* L)
{
    (void)L;
    return DelayTaskGroupManage::getInstance()->getCompetitionAccelerateMultiplyValue();
}
QUIRA_API(GetCompetitionAccelerate)

// The queue ignores a percent of 0 or less, so the speed factor stays finite.
void r_SetCompetitionAccelerate(lua_State* L, const int& percent)
{
    (void)L;
    DelayTaskGroupManage::getInstance()->setCurCompetitionAccelerate(percent);
}
QUIRA_API(SetCompetitionAccelerate)

void r_ReplayCombatByID(lua_State* L, const char* const& code)
{
    (void)L;
    Engage_Set::getInstance()->Engage_Set_QueryCombatReplay_Req(code);
}
QUIRA_API(ReplayCombatByID)

int r_GetRaceNormalAttack(lua_State* L, const int& card)
{
    (void)L;
    // A negative card id wraps to a large unsigned one before the lookup.
    return Unit_Set::getInstance()->Unit_Set_getCardAttackType(static_cast<uint32_t>(card));
}
QUIRA_API(GetRaceNormalAttack)

namespace {
#define E(Name) {#Name, QS_ALL, &l_##Name}
// E builds a row from one word: E(GetCampID) gives the text "GetCampID", the mask QS_ALL and the
// address of l_GetCampID. The text scripts see and the C++ symbol therefore change together, and
// renaming a function here also renames it for scripts.
const QuiraApiEntry kPlayerFunctions[] = {
    E(GetRoleName),
    E(GetCurPlayerName),
    E(GetCurTown),
    E(GetCampIndex),
    E(GetCampID),
    E(GetCurProperty),
    E(GetRoleProperty),
    E(GetChatContents),
    E(PlayerSendProposal),
    E(GetLevelAchievementIsFinished),
    E(GetBattleAbsorbeCapsule),
    E(GetCompetitionExp),
    E(GetCompetitionAward),
    E(GetCompetitionAccelerate),
    E(SetCompetitionAccelerate),
    E(ReplayCombatByID),
    E(GetRaceNormalAttack),
};
#undef E
} // namespace

const QuiraApiTable& playerApiTable()
{
    // The table is built on the first call and lives until the program ends, so callers may keep
    // the reference.
    static const QuiraApiTable table = QUIRA_API_TABLE("player", kPlayerFunctions);
    return table;
}
