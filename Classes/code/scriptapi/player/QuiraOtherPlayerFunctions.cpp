// Other players as every space asks for them: the camp change, the player described by
// the last detail answer, and the nickname and craft caches of the social module.
#include <string>
#include <vector>

#include "modules/engage/Engage_Set.h"
#include "modules/social/Social_Set.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/binding/QuiraStub.h"
#include "scriptapi/binding/QuiraTableRows.h"

namespace {
Social_Set* social() { return Social_Set::getInstance(); }

std::vector<uint16_t> sixteenBitIds(const std::vector<int>& ids)
{
    return std::vector<uint16_t>(ids.begin(), ids.end());
}
} // namespace

// GetCampID changes only when the server's camp answer arrives.
void r_ChangerCamp(lua_State* L, const int& camp)
{
    (void)L;
    Engage_Set::getInstance()->Engage_Set_changeCampID(static_cast<uint32_t>(camp));
}
QUIRA_API(ChangerCamp)

void r_RequestOtherPlayerInfo(lua_State* L, const int& player, const std::vector<int>& crafts,
                              const std::vector<int>& funds)
{
    (void)L;
    social()->Social_Set_CA_QueryPlayerInfo_Req(static_cast<uint32_t>(player), sixteenBitIds(crafts),
                                                sixteenBitIds(funds));
}
QUIRA_API(RequestOtherPlayerInfo)

// The pairs' ids are 16 bits: 65536 and above never match.
// The module keeps the wire's two level bytes unsigned; scripts read them signed.
int r_GetOccupyPlayerCraftPairs(lua_State* L, const int& craft)
{
    (void)L;
    const int level = social()->Social_Set_getOccupyPlayerCraftPairs(craft);
    return level < 0 ? level : static_cast<int16_t>(static_cast<uint16_t>(level));
}
QUIRA_API(GetOccupyPlayerCraftPairs)

int r_GetOccupyPlayerFundPairs(lua_State* L, const int& fund)
{
    (void)L;
    return social()->Social_Set_getOccupyPlayerFundPairs(fund);
}
QUIRA_API(GetOccupyPlayerFundPairs)

// The craft id is compared as 16 bits; the level is signed.
int r_GetQueriedPlayerCraftLevel(lua_State* L, const int& player, const int& craft)
{
    (void)L;
    const Proto::CraftPair* pair =
        social()->Social_Set_findCraftPair(static_cast<uint32_t>(player), static_cast<uint16_t>(craft));
    return pair ? static_cast<int16_t>(pair->level) : -1;
}
QUIRA_API(GetQueriedPlayerCraftLevel)

void r_RequestPlayerID(lua_State* L, const char* const& nickname)
{
    (void)L;
    social()->Social_Set_CS_QueryPlayerIDByNickname_Req(nickname);
}
QUIRA_API(RequestPlayerID)

int r_GetQueriedPlayerID(lua_State* L, const char* const& nickname)
{
    (void)L;
    return static_cast<int>(social()->Social_Set_findPlayerID(nickname));
}
QUIRA_API(GetQueriedPlayerID)

const char* r_GetQueriedPlayerName(lua_State* L, const int& player)
{
    (void)L;
    const char* name = social()->Social_Set_findNickName(static_cast<uint32_t>(player));
    return name ? name : NULLString.c_str();
}
QUIRA_API(GetQueriedPlayerName)

namespace {
#define E(Name) {#Name, QS_ALL, &l_##Name}
const QuiraApiEntry kOtherPlayerFunctions[] = {
    E(ChangerCamp),
    E(RequestOtherPlayerInfo),
    E(GetOccupyPlayerCraftPairs),
    E(GetOccupyPlayerFundPairs),
    E(GetQueriedPlayerCraftLevel),
    E(RequestPlayerID),
    E(GetQueriedPlayerID),
    E(GetQueriedPlayerName),
};
#undef E
} // namespace

const QuiraApiTable& otherPlayerApiTable()
{
    static const QuiraApiTable table = QUIRA_API_TABLE("other players", kOtherPlayerFunctions);
    return table;
}
