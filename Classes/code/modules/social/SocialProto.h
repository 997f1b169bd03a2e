#pragma once
// Wire records of the social server: friends, gifts, other players' queries
// and the name and description caches' answers.
#include <cstdint>
#include <vector>

#include "framework/stream/BufferStream.h"
#include "modules/frame/ProtoRecords.h"

namespace Proto {

struct FriendErrorInfo {
    uint16_t code = 0;
    uint32_t playerId = 0;
};

// A card of another player's formation: its id and four byte values.
struct CapsuleBaseInfo {
    uint32_t cardId = 0;
    uint8_t values[4] = {0, 0, 0, 0};
};

struct P_SC_queryFriend_Ack {
    uint16_t code = 0;
    std::vector<FriendInfo> friends;
    std::vector<uint32_t> giftSent, giftFrom, giftReceived;
};
// 195 and 218: a replaced list of players.
struct P_SC_FriendList_Ack {
    uint16_t code = 0;
    std::vector<FriendInfo> players;
};
struct P_SC_Code_Ack {
    uint16_t code = 0;
};
struct P_SC_addFriend_Ack {
    uint16_t code = 0;
    FriendInfo added;
};
// 208 and 190: the player a change is about.
struct P_SC_PlayerCode_Ack {
    uint16_t code = 0;
    uint32_t playerId = 0;
};
// 207 and 197: the friends a gift went to (or came from) and the refusals.
struct P_SC_FriendGift_Ack {
    uint16_t code = 0;
    std::vector<uint32_t> players;
    std::vector<FriendErrorInfo> errors;
};
struct P_AC_QueryPlayerInfo_Ack {
    uint16_t code = 0;
    uint32_t playerId = 0;
    Tarvik::String<48> nickname;
    std::vector<CraftPair> crafts;
    std::vector<FundPair> funds;
};
struct P_AC_QueryFormation_Ack {
    uint16_t code = 0;
    uint32_t playerId = 0;
    uint32_t kind = 0;
    std::vector<CapsuleBaseInfo> cards;
};

// One player of a description query and the parts asked for.
struct PlayerWithMask {
    uint32_t playerId = 0;
    uint8_t mask = 0;
};

enum : uint8_t {
    DETAIL_FUNDS = 0x01, DETAIL_CRAFTS = 0x02, DETAIL_CARDS = 0x04,
    SOCIAL_FIRST = 0x01, SOCIAL_SECOND = 0x02, SOCIAL_NICKNAME = 0x04, SOCIAL_WORD = 0x20, SOCIAL_SHORT = 0x40,
    SOCIAL_CAMP = 0x80
};

// The fields present are those the flags name.
struct PlayerDetailInfoDesc {
    uint32_t playerId = 0;
    uint8_t flags = 0;
    std::vector<FundPair> funds;
    std::vector<CraftPair> crafts;
    std::vector<CapsuleQueryDesc> cards;
};
struct PlayerSocialInfoDesc {
    uint32_t playerId = 0;
    uint8_t flags = 0;
    uint8_t first = 0, second = 0;
    Tarvik::String<48> nickname;
    uint8_t attribute = 0;
    uint32_t word = 0;
    uint16_t shortValue = 0;
    uint32_t campFirst = 0, campSecond = 0; // the second is the player's camp
};

// 17: a nickname learned (fields only with code 0).
struct P_SC_LoadPlayerNicknameByID_Ack {
    uint16_t code = 0;
    uint32_t playerId = 0;
    Tarvik::String<48> nickname;
    uint8_t attribute = 0;
};
// 392: a nickname search answered (fields only with code 0).
struct P_SC_QueryPlayerIDByNickname_Ack {
    uint16_t code = 0;
    uint32_t playerId = 0;
    Tarvik::String<48> nickname;
};

using Tarvik::BufferStream;
BufferStream& operator<<(BufferStream& s, const FriendErrorInfo& v);
BufferStream& operator>>(BufferStream& s, FriendErrorInfo& v);
BufferStream& operator<<(BufferStream& s, const CapsuleBaseInfo& v);
BufferStream& operator>>(BufferStream& s, CapsuleBaseInfo& v);
BufferStream& operator<<(BufferStream& s, const PlayerWithMask& v);
BufferStream& operator>>(BufferStream& s, PlayerWithMask& v);
BufferStream& operator>>(BufferStream& s, P_SC_queryFriend_Ack& v);
BufferStream& operator>>(BufferStream& s, P_SC_FriendList_Ack& v);
BufferStream& operator>>(BufferStream& s, P_SC_Code_Ack& v);
BufferStream& operator>>(BufferStream& s, P_SC_addFriend_Ack& v);
BufferStream& operator>>(BufferStream& s, P_SC_PlayerCode_Ack& v);
BufferStream& operator>>(BufferStream& s, P_SC_FriendGift_Ack& v);
BufferStream& operator>>(BufferStream& s, P_AC_QueryPlayerInfo_Ack& v);
BufferStream& operator>>(BufferStream& s, P_AC_QueryFormation_Ack& v);
BufferStream& operator>>(BufferStream& s, PlayerDetailInfoDesc& v);
BufferStream& operator>>(BufferStream& s, PlayerSocialInfoDesc& v);
BufferStream& operator>>(BufferStream& s, P_SC_LoadPlayerNicknameByID_Ack& v);
BufferStream& operator>>(BufferStream& s, P_SC_QueryPlayerIDByNickname_Ack& v);

} // namespace Proto
