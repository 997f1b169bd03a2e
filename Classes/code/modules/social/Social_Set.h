#pragma once
// Friends, gifts and one-off queries about other players, with the caches of
// other players' nicknames, details and social descriptions that the raid and
// ranking screens wait for.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/service/Singleton.h"
#include "framework/stream/TinyBinary.h"
#include "modules/social/SocialProto.h"

class FTransactionRequire;

class Social_Set : public Tarvik::Singleton<Social_Set> {
public:
    typedef std::vector<FTransactionRequire*> Requires;
    typedef std::vector<std::shared_ptr<FTransactionRequire>> SharedWaiters;

    struct NicknameEntry {
        Tarvik::String<48> nickname;
        uint8_t attribute = 0;
    };
    struct PlayerDetailStorage {
        struct CraftInfo {
            std::vector<Proto::CraftPair> crafts;
            uint32_t time = 0;
            SharedWaiters waiters;
        };
    };
    struct PlayerSocialStorage {
        struct CraftInfo {
            uint32_t first = 0;
            uint32_t second = 0; // the player's camp
            uint32_t time = 0;
            SharedWaiters waiters;
        };
    };
    // A cache entry is asked for again once it is older than this.
    static constexpr int64_t FRESH_SECONDS = 29;
    static constexpr size_t SOCIAL_BATCH = 200;
    static constexpr size_t DETAIL_BATCH = 50;

    Social_Set();
    virtual ~Social_Set();

    // Positions in the friend list of the player a gift is sent to or taken from.
    virtual int getSendActionPlayerIndex() const { return m_sendActionIndex; }
    virtual void setSendActionPlayerIndex(int index) { m_sendActionIndex = index; }
    virtual int getReceivalActionPlayerIndex() const { return m_receivalActionIndex; }
    virtual void setReceivalActionPlayerIndex(int index) { m_receivalActionIndex = index; }

    void init();
    void update(float) {}

    // ---- friends ----
    void Social_Set_CG_queryFriend_Req();
    void Social_Set_CG_beInviteFriend_Req();
    void Social_Set_CG_inviteFriend_Req(uint32_t player);
    void Social_Set_CG_addFriend_Req(uint32_t player);
    void Social_Set_CG_deleteFriend_Req(uint32_t player);
    void Social_Set_CS_refuseAddFriend_Req(uint32_t player);
    void Social_Set_CS_QueryCanAddFriend_Req();
    void Social_Set_CS_FriendSend_Req(const std::vector<uint32_t>& players);
    void Social_Set_CS_FriendReceive_Req(const std::vector<uint32_t>& players);
    void Social_Set_CA_QueryFormation_Req(uint32_t player, uint32_t kind);
    void Social_Set_CA_QueryPlayerInfo_Req(uint32_t player, const std::vector<uint16_t>& crafts,
                                           const std::vector<uint16_t>& funds);

    void Social_Set_SC_queryFriend_Ack(const Proto::P_SC_queryFriend_Ack& ack);
    void Social_Set_SC_beInviteFriend_Ack(const Proto::P_SC_FriendList_Ack& ack);
    void Social_Set_SC_inviteFriend_Ack(const Proto::P_SC_Code_Ack& ack);
    void Social_Set_SC_addFriend_Ack(const Proto::P_SC_addFriend_Ack& ack);
    void Social_Set_SC_deleteFriend_Ack(const Proto::P_SC_PlayerCode_Ack& ack);
    void Social_Set_SC_refuseAddFriend_Ack(const Proto::P_SC_PlayerCode_Ack& ack);
    void Social_Set_SC_QueryCanAddFriend_Ack(const Proto::P_SC_FriendList_Ack& ack);
    void Social_Set_SC_FriendSend_Ack(const Proto::P_SC_FriendGift_Ack& ack);
    void Social_Set_SC_FriendReceive_Ack(const Proto::P_SC_FriendGift_Ack& ack);
    void Social_Set_AC_QueryPlayerInfo_Ack(const Proto::P_AC_QueryPlayerInfo_Ack& ack);
    void Social_Set_AC_QueryFormation_Ack(const Proto::P_AC_QueryFormation_Ack& ack);

    // Nine values of friend `index` (id, nickname, a-e, can send, can receive);
    // nothing outside the list.
    void Social_Set_getFriendInfo(int index, std::vector<Tarvik::TinyBinary>& out) const;
    // The friend with that player id; false when the player is not a friend.
    bool Social_Set_getFriendInfo(uint32_t player, Proto::FriendInfo& out) const;
    void Social_Set_getBeInviteFriendInfo(int index, std::vector<Tarvik::TinyBinary>& out) const;
    void Social_Set_getFriendMayBeInviteInfo(int index, std::vector<Tarvik::TinyBinary>& out) const;
    const std::vector<Proto::FriendInfo>& getFriends() const { return m_friends; }
    const std::vector<Proto::FriendInfo>& getInvitedBy() const { return m_invitedBy; }
    const std::vector<Proto::FriendInfo>& getMayInvite() const { return m_mayInvite; }
    const std::vector<uint32_t>& getGiftSent() const { return m_giftSent; }
    const std::vector<uint32_t>& getGiftReceived() const { return m_giftReceived; }

    // The player last asked for with 231.
    uint32_t getOccupyPlayerID() const { return m_occupyPlayerId; }
    const char* Social_Set_getOccupyPlayerNickName() const { return m_occupyNickname.c_str(); }
    int Social_Set_getOccupyPlayerCraftPairs(int kind) const;
    int Social_Set_getOccupyPlayerFundPairs(int type) const;

    // Another player's formation of a kind: -1 when nothing is stored.
    int Social_Set_getPlayerFormationInfoSize(uint32_t player, uint32_t kind) const;
    // Five ints of card `index`: its id and its four byte values.
    void Social_Set_getPlayerFormationInfo(uint32_t player, uint32_t kind, int index, std::vector<int>& out) const;

    // After a patch that changed data: forgets the pending nickname searches.
    void Social_Set_onChangingLoginServer() { m_pendingNicknameSearches.clear(); }
    std::string Social_Set_getGuildName() const { return m_guildName; }

    // ---- other players' caches ----
    void Social_Set_QueryPlayerSocialDesc_Req(const std::vector<uint32_t>& players, uint8_t mask);
    void Social_Set_QueryPlayerDetailDesc_Req(const std::vector<Proto::PlayerWithMask>& pairs);
    void Social_Set_LoadPlayerNicknameByID(uint32_t player);
    void Social_Set_CS_QueryPlayerIDByNickname_Req(const std::string& nickname);

    // Loaders: the transactions the caller waits for (none when all is cached).
    Requires Social_Set_loadForNickName(const std::vector<uint32_t>& players);
    Requires Social_Set_loadForDetail(const std::vector<uint32_t>& players, uint8_t mask);
    Requires Social_Set_loadForSocail(const std::vector<uint32_t>& players, uint8_t mask);
    FTransactionRequire* Social_Set_tryloadPlayerDetail(uint32_t player, uint8_t mask, uint8_t& mark);
    FTransactionRequire* Social_Set_tryloadPlayerSocial(uint32_t player, uint8_t mask, uint8_t& mark);

    void Social_Set_SC_QueryPlayerDescAck(const std::vector<uint32_t>& players);
    void Social_Set_SC_PlayerDetailInfoDesc(const std::vector<Proto::PlayerDetailInfoDesc>& descs);
    void Social_Set_SC_PlayerSocialInfoDesc(const std::vector<Proto::PlayerSocialInfoDesc>& descs);
    void Social_Set_SC_LoadPlayerNicknameByID_Ack(const Proto::P_SC_LoadPlayerNicknameByID_Ack& ack);
    void Social_Set_SC_QueryPlayerIDByNickname_Ack(const Proto::P_SC_QueryPlayerIDByNickname_Ack& ack);
    // Resolves the player's nickname waiters and asks for what they wait on next.
    void Social_Set_clearIDQueryTransaction(uint32_t player, bool success);

    // Null when not cached.
    const char* Social_Set_findNickName(uint32_t player) const;
    uint32_t Social_Set_findPlayerID(const std::string& nickname) const;
    const std::vector<Proto::CraftPair>* Social_Set_findCraftPairs(uint32_t player) const;
    const Proto::CraftPair* Social_Set_findCraftPair(uint32_t player, uint16_t kind) const;
    const PlayerSocialStorage::CraftInfo* Social_Set_findPlayerSocialInfo(uint32_t player) const;
    const NicknameEntry* findNicknameEntry(uint32_t player) const;
    bool isNicknameSearchPending(const std::string& nickname) const
    {
        return m_pendingNicknameSearches.count(nickname) > 0;
    }
    size_t nicknameWaiterCount(uint32_t player) const;

private:
    void learnNickname(uint32_t player, const char* nickname, uint8_t attribute);
    void giftAnswer(const Proto::P_SC_FriendGift_Ack& ack, std::vector<uint32_t>& done, bool sending);
    static int64_t now();

    std::set<std::string> m_pendingNicknameSearches;
    std::map<std::string, uint32_t> m_playerIdByNickname;
    std::map<uint32_t, NicknameEntry> m_nicknameById;
    std::map<uint32_t, std::vector<std::unique_ptr<FTransactionRequire>>> m_nicknameWaiters;
    uint32_t m_occupyPlayerId = 0;
    Tarvik::String<48> m_occupyNickname;
    std::vector<Proto::CraftPair> m_occupyCrafts;
    std::vector<Proto::FundPair> m_occupyFunds;
    std::map<uint32_t, PlayerDetailStorage::CraftInfo> m_details;
    std::map<uint32_t, PlayerSocialStorage::CraftInfo> m_socials;
    std::vector<Proto::FriendInfo> m_invitedBy, m_friends, m_mayInvite;
    std::vector<uint32_t> m_giftSent, m_giftFrom, m_giftReceived;
    std::map<uint32_t, std::map<uint32_t, std::vector<Proto::CapsuleBaseInfo>>> m_formations;
    int m_sendActionIndex = -1, m_receivalActionIndex = -1;
    std::string m_guildName;
};
