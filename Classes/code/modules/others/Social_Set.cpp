/*
 * Asks for the friend list and the incoming invitations and keeps the answers. The command table
 * leads each answer to onSocial, which decodes it and passes the record to Social_Set; that stores
 * the lists on success and raises a chat event with the outcome either way.
 */
#include "modules/others/Social_Set.h"

#include "framework/net/CommandFactory.h"
#include "framework/net/NetMessage.h"
#include "modules/frame/GameEvents.h"
#include "modules/frame/ProtoIds.h"
#include "modules/frame/Request.h"
#include "modules/frame/ResultCodes.h"

namespace Proto {
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, P_SC_queryFriend_Ack& v)
{
    // The reads follow the wire order, so moving one would misread the fields after it.
    return s >> v.code >> v.friends >> v.giftSent >> v.giftFrom >> v.giftReceived;
}
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, P_SC_beInviteFriend_Ack& v)
{
    return s >> v.code >> v.invitedBy;
}
} // namespace Proto

// The nickname caches outlive a network reset; only a changed login server
// (Social_Set_onChangingLoginServer) empties them.
void Social_Set::init()
{
    m_guildName.clear();
    m_friends.clear();
    m_invitedBy.clear();
    m_giftSent.clear();
    m_giftFrom.clear();
    m_giftReceived.clear();
    m_sendActionIndex = -1;
    m_receivalActionIndex = -1;
}

void Social_Set::Social_Set_CG_queryFriend_Req() { ModuleRequest::sendEmpty(Proto::CG_QUERYFRIEND_REQ); }
void Social_Set::Social_Set_CG_beInviteFriend_Req() { ModuleRequest::sendEmpty(Proto::CG_BEINVITEFRIEND_REQ); }

void Social_Set::Social_Set_SC_queryFriend_Ack(const Proto::P_SC_queryFriend_Ack& ack)
{
    bool ok = ack.code == Proto::ERROR_OK;
    // On a refusal the lists of the last good answer stay in place.
    if (ok) {
        m_friends = ack.friends;
        m_giftSent = ack.giftSent;
        m_giftFrom = ack.giftFrom;
        m_giftReceived = ack.giftReceived;
    }
    GameEvents::raiseBool(Space::CHAT, Ev::QueryFriendResult, ok);
}

void Social_Set::Social_Set_SC_beInviteFriend_Ack(const Proto::P_SC_beInviteFriend_Ack& ack)
{
    bool ok = ack.code == Proto::ERROR_OK;
    if (ok)
        m_invitedBy = ack.invitedBy;
    GameEvents::raiseBool(Space::CHAT, Ev::BeInviteFriendResult, ok);
}

namespace {

// R is the record to decode and Method the member that receives it. Both are template arguments,
// so each instance is a plain function whose address fits the command table.
template <class R, void (Social_Set::*Method)(const R&)>
bool onSocial(Tarvik::Session*, Tarvik::Message& message)
{
    R record;
    message >> record;
    (Social_Set::getInstance()->*Method)(record);
    return true;
}

const Tarvik::SessionCommand<NetMessage> s_commands[] = {
    {Proto::SC_BEINVITEFRIEND_ACK, &onSocial<Proto::P_SC_beInviteFriend_Ack, &Social_Set::Social_Set_SC_beInviteFriend_Ack>},
    {Proto::SC_QUERYFRIEND_ACK, &onSocial<Proto::P_SC_queryFriend_Ack, &Social_Set::Social_Set_SC_queryFriend_Ack>},
};

} // namespace
