// The friend screens: the friend, invitation and may-be-invited lists, gifts,
// friend requests and other players' formations.
#include <vector>

#include "modules/social/Social_Set.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/binding/QuiraStub.h"

using Tarvik::TinyBinary;

namespace {

Social_Set* social() { return Social_Set::getInstance(); }

// The range constructor converts element by element and keeps order and length, so an empty list
// stays empty. A negative id wraps: -1 becomes 4294967295.
std::vector<uint32_t> playerIds(const std::vector<int>& ids) { return std::vector<uint32_t>(ids.begin(), ids.end()); }

} // namespace

std::vector<int> r_GetPlayerFormationInfo(lua_State*, const int& player, const int& kind, const int& index)
{
    // The module fills this list through a reference. If it adds nothing, the script receives an
    // empty list rather than an error. Only player and kind are made unsigned; index goes through
    // with its sign, and checking its range is left to the module.
    std::vector<int> out;
    social()->Social_Set_getPlayerFormationInfo(uint32_t(player), uint32_t(kind), index, out);
    return out;
}
QUIRA_API(GetPlayerFormationInfo)

// A formation not cached counts no cards for the scripts (the module's own answer is -1).
int r_GetPlayerFormationInfoSize(lua_State*, const int& player, const int& kind)
{
    int size = social()->Social_Set_getPlayerFormationInfoSize(uint32_t(player), uint32_t(kind));
    // A module answer of -1 becomes 0, while 5 stays 5. Scripts therefore cannot tell a formation
    // that is not cached from one that is cached but empty.
    return size < 0 ? 0 : size;
}
QUIRA_API(GetPlayerFormationInfoSize)

void r_QueryPlayerFormationInfo(lua_State*, const int& player, const int& kind)
{
    // Nothing is returned to the script here. The cards are read separately with
    // GetPlayerFormationInfo and GetPlayerFormationInfoSize, using the same player and kind.
    social()->Social_Set_CA_QueryFormation_Req(uint32_t(player), uint32_t(kind));
}
QUIRA_API(QueryPlayerFormationInfo)

int r_GetReceivalActionPlayerIndex(lua_State*) { return social()->getReceivalActionPlayerIndex(); }
QUIRA_API(GetReceivalActionPlayerIndex)

int r_GetSendActionPlayerIndex(lua_State*) { return social()->getSendActionPlayerIndex(); }
QUIRA_API(GetSendActionPlayerIndex)

std::vector<TinyBinary> r_GetFriendMayBeInviteInfo(lua_State*, const int& index)
{
    std::vector<TinyBinary> out;
    // The index is handed over unchecked, so a script should keep it within the count from
    // GetFriendMayBeInviteInfoSize. The same pairing holds for the friend list and the list of
    // received invitations below.
    social()->Social_Set_getFriendMayBeInviteInfo(index, out);
    return out;
}
QUIRA_API(GetFriendMayBeInviteInfo)

int r_GetFriendMayBeInviteInfoSize(lua_State*) { return int(social()->getMayInvite().size()); }
// The count is taken from the module's list at the moment of the call, so a script that keeps it
// while the list changes may hold an outdated limit.
QUIRA_API(GetFriendMayBeInviteInfoSize)

std::vector<TinyBinary> r_GetFriendInfo(lua_State*, const int& index)
{
    std::vector<TinyBinary> out;
    social()->Social_Set_getFriendInfo(index, out);
    return out;
}
QUIRA_API(GetFriendInfo)

int r_GetFriendInfoSize(lua_State*) { return int(social()->getFriends().size()); }
QUIRA_API(GetFriendInfoSize)

std::vector<TinyBinary> r_GetBeInviteFriendInfo(lua_State*, const int& index)
{
    std::vector<TinyBinary> out;
    // These rows belong with getInvitedBy, whose size GetBeInviteFriendInfoSize reports; the
    // friend count and the may-be-invited count do not apply to this index.
    social()->Social_Set_getBeInviteFriendInfo(index, out);
    return out;
}
QUIRA_API(GetBeInviteFriendInfo)

int r_GetBeInviteFriendInfoSize(lua_State*) { return int(social()->getInvitedBy().size()); }
QUIRA_API(GetBeInviteFriendInfoSize)

void r_ReceiveFriendMayBeInviteInfo(lua_State*) { social()->Social_Set_CS_QueryCanAddFriend_Req(); }
// Despite its name this call delivers no data: it issues a query request, and the rows are read
// through GetFriendMayBeInviteInfo.
QUIRA_API(ReceiveFriendMayBeInviteInfo)

void r_ReceiveFriendAction(lua_State*, const std::vector<int>& players)
{
    // The whole list goes into a single request instead of one per player. An empty list is not
    // filtered out here and still reaches the module.
    social()->Social_Set_CS_FriendReceive_Req(playerIds(players));
}
QUIRA_API(ReceiveFriendAction)

void r_SendFriendAction(lua_State*, const std::vector<int>& players) { social()->Social_Set_CS_FriendSend_Req(playerIds(players)); }
QUIRA_API(SendFriendAction)

void r_RefuseAddFriend(lua_State*, const int& player) { social()->Social_Set_CS_refuseAddFriend_Req(uint32_t(player)); }
QUIRA_API(RefuseAddFriend)

void r_QueryFriend(lua_State*) { social()->Social_Set_CG_queryFriend_Req(); }
QUIRA_API(QueryFriend)

void r_DeleteFriend(lua_State*, const int& player) { social()->Social_Set_CG_deleteFriend_Req(uint32_t(player)); }
QUIRA_API(DeleteFriend)

void r_AddFriend(lua_State*, const int& player) { social()->Social_Set_CG_addFriend_Req(uint32_t(player)); }
QUIRA_API(AddFriend)

void r_beInviteFriend(lua_State*) { social()->Social_Set_CG_beInviteFriend_Req(); }
// The lower-case first letter is part of the script name, since the table below turns this exact
// spelling into the string scripts use.
QUIRA_API(beInviteFriend)

void r_InviteFriend(lua_State*, const int& player) { social()->Social_Set_CG_inviteFriend_Req(uint32_t(player)); }
QUIRA_API(InviteFriend)

namespace {
// These entries carry QS_UI, where the camp, sound and system tables use QS_ALL. An entry moved
// between the tables changes its flag as well.
#define E(Name) {#Name, QS_UI, &l_##Name}
const QuiraApiEntry kFriendFunctions[] = {
    E(GetPlayerFormationInfo),
    E(GetPlayerFormationInfoSize),
    E(QueryPlayerFormationInfo),
    E(GetReceivalActionPlayerIndex),
    E(GetSendActionPlayerIndex),
    E(GetFriendMayBeInviteInfo),
    E(GetFriendMayBeInviteInfoSize),
    E(GetFriendInfo),
    E(GetFriendInfoSize),
    E(GetBeInviteFriendInfo),
    E(GetBeInviteFriendInfoSize),
    E(ReceiveFriendMayBeInviteInfo),
    E(ReceiveFriendAction),
    E(SendFriendAction),
    E(RefuseAddFriend),
    E(QueryFriend),
    E(DeleteFriend),
    E(AddFriend),
    E(beInviteFriend),
    E(InviteFriend),
};
#undef E
} // namespace

const QuiraApiTable& friendApiTable()
{
    // The table is built once, on the first call, and later calls return a reference to the same
    // object. It must stay static, or the returned reference would dangle.
    static const QuiraApiTable table = QUIRA_API_TABLE("friend", kFriendFunctions);
    return table;
}
