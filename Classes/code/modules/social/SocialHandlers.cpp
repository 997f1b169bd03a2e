// The social module's gateway handlers, in their registration order.
#include "framework/net/CommandFactory.h"
#include "framework/net/NetMessage.h"
#include "modules/frame/ProtoIds.h"
#include "modules/frame/RecordHandler.h"
#include "modules/social/Social_Set.h"
#include "script/api/CommonLog.h"

namespace {

using ModuleHandlers::onRecord;
using S = Social_Set;
using namespace Proto;

// Routes the social server's messages to the Social_Set singleton. The command table pairs each
// message id with a handler instantiated for one payload type and one method; that handler decodes
// the payload and calls the method with the result. Connection notices are only logged and never
// reach Social_Set.
bool onSocialConnected(Tarvik::Session*, Tarvik::Message&)
{
    r_CommonLog(nullptr, "social connected");
    return true;
}

// Leaves the caches and their waiters as they are, so requests in flight are neither failed nor
// sent again from here.
bool onSocialDisconnected(Tarvik::Session*, Tarvik::Message&)
{
    r_CommonLog(nullptr, "social disconnected");
    return true;
}

// Serves messages whose whole body is one vector. The method is a template argument, so each
// pairing becomes a plain function whose address fits the table, and a method taking another
// element type does not compile.
template <class R, void (Social_Set::*Method)(const std::vector<R>&)>
bool onList(Tarvik::Session*, Tarvik::Message& message)
{
    std::vector<R> list;
    message >> list;
    (Social_Set::getInstance()->*Method)(list);
    return true;
}

// The compiler checks the record type against the method but not against the message id, so a
// wrong pairing would build and then misread the stream. Both description query answers hold only
// player ids and share one method; the descriptions themselves arrive in the two NTF messages.
const Tarvik::SessionCommand<NetMessage> s_commands[] = {
    {GC_SOCIALCONNECTED_NTF, &onSocialConnected},
    {GC_SOCIALDISCONNECTED_NTF, &onSocialDisconnected},
    {SC_QUERYPLAYERIDBYNICKNAME_ACK,
     &onRecord<S, P_SC_QueryPlayerIDByNickname_Ack, &S::Social_Set_SC_QueryPlayerIDByNickname_Ack>},
    {SC_LOADPLAYERNICKNAMEBYID_ACK,
     &onRecord<S, P_SC_LoadPlayerNicknameByID_Ack, &S::Social_Set_SC_LoadPlayerNicknameByID_Ack>},
    {SC_PLAYERSOCIALINFODESC_NTF, &onList<PlayerSocialInfoDesc, &S::Social_Set_SC_PlayerSocialInfoDesc>},
    {SC_QUERYPLAYERSOCIALDESC_ACK, &onList<uint32_t, &S::Social_Set_SC_QueryPlayerDescAck>},
    {SC_PLAYERDETAILINFODESC_NTF, &onList<PlayerDetailInfoDesc, &S::Social_Set_SC_PlayerDetailInfoDesc>},
    {SC_QUERYPLAYEDETAILDESC_ACK, &onList<uint32_t, &S::Social_Set_SC_QueryPlayerDescAck>},
    {AC_QUERYPLAYERINFO_ACK, &onRecord<S, P_AC_QueryPlayerInfo_Ack, &S::Social_Set_AC_QueryPlayerInfo_Ack>},
    {SC_INVITEFRIEND_ACK, &onRecord<S, P_SC_Code_Ack, &S::Social_Set_SC_inviteFriend_Ack>},
    {SC_BEINVITEFRIEND_ACK, &onRecord<S, P_SC_FriendList_Ack, &S::Social_Set_SC_beInviteFriend_Ack>},
    {SC_ADDFRIEND_ACK, &onRecord<S, P_SC_addFriend_Ack, &S::Social_Set_SC_addFriend_Ack>},
    {SC_DELETEFRIEND_ACK, &onRecord<S, P_SC_PlayerCode_Ack, &S::Social_Set_SC_deleteFriend_Ack>},
    {SC_QUERYFRIEND_ACK, &onRecord<S, P_SC_queryFriend_Ack, &S::Social_Set_SC_queryFriend_Ack>},
    {SC_REFUSEADDFRIEND_ACK, &onRecord<S, P_SC_PlayerCode_Ack, &S::Social_Set_SC_refuseAddFriend_Ack>},
    {SC_FRIENDSEND_ACK, &onRecord<S, P_SC_FriendGift_Ack, &S::Social_Set_SC_FriendSend_Ack>},
    {SC_FRIENDRECEIVE_ACK, &onRecord<S, P_SC_FriendGift_Ack, &S::Social_Set_SC_FriendReceive_Ack>},
    {AC_QUERYFORMATION_ACK, &onRecord<S, P_AC_QueryFormation_Ack, &S::Social_Set_AC_QueryFormation_Ack>},
    {SC_QUERYCANADDFRIEND_ACK, &onRecord<S, P_SC_FriendList_Ack, &S::Social_Set_SC_QueryCanAddFriend_Ack>},
};

} // namespace
