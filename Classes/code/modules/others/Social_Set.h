#pragma once
// Friends and other players' details.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/service/Singleton.h"
#include "framework/stream/BufferStream.h"
#include "modules/frame/ProtoRecords.h"

namespace Proto {

struct P_SC_queryFriend_Ack {
    uint16_t code = 0;
    std::vector<FriendInfo> friends;
    std::vector<uint32_t> giftSent, giftFrom, giftReceived;
};
struct P_SC_beInviteFriend_Ack {
    uint16_t code = 0;
    std::vector<FriendInfo> invitedBy;
};
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, P_SC_queryFriend_Ack& v);
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, P_SC_beInviteFriend_Ack& v);
} // namespace Proto

class Social_Set : public Tarvik::Singleton<Social_Set> {
public:
    // Positions in the friend list of the player a gift is sent to or taken from.
    virtual int getSendActionPlayerIndex() const { return m_sendActionIndex; }
    virtual void setSendActionPlayerIndex(int index) { m_sendActionIndex = index; }
    virtual int getReceivalActionPlayerIndex() const { return m_receivalActionIndex; }
    virtual void setReceivalActionPlayerIndex(int index) { m_receivalActionIndex = index; }

    void init();
    void update(float) {}

    void Social_Set_CG_queryFriend_Req();
    void Social_Set_CG_beInviteFriend_Req();
    // After a patch that changed data: forgets the pending nickname searches.
    void Social_Set_onChangingLoginServer() { m_pendingNicknameSearches.clear(); }
    std::string Social_Set_getGuildName() const { return m_guildName; }

    void Social_Set_SC_queryFriend_Ack(const Proto::P_SC_queryFriend_Ack& ack);
    void Social_Set_SC_beInviteFriend_Ack(const Proto::P_SC_beInviteFriend_Ack& ack);
    const std::vector<Proto::FriendInfo>& getFriends() const { return m_friends; }
    // The friend's details; the friend store is not built yet, so nobody is a friend.
    bool Social_Set_getFriendInfo(uint32_t, Proto::FriendInfo&) const { return false; }
    const std::vector<Proto::FriendInfo>& getInvitedBy() const { return m_invitedBy; }
    const std::vector<uint32_t>& getGiftSent() const { return m_giftSent; }

private:
    std::vector<std::string> m_pendingNicknameSearches;
    std::string m_guildName;
    std::vector<Proto::FriendInfo> m_friends, m_invitedBy;
    std::vector<uint32_t> m_giftSent, m_giftFrom, m_giftReceived;
    int m_sendActionIndex = -1, m_receivalActionIndex = -1;
};
