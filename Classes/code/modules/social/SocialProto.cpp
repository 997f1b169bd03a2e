// The coders of the social server's wire records.
#include "modules/social/SocialProto.h"

#include "modules/frame/ResultCodes.h"

namespace Proto {

// Reads and writes records field by field, so the order of the operators is the wire format and
// must change only together with the server. Types that are also sent have both directions, and
// those pairs must list the same fields in the same order; answers are only read. Vectors rely on
// the coder of their element type.
BufferStream& operator<<(BufferStream& s, const FriendErrorInfo& v) { return s << v.code << v.playerId; }
BufferStream& operator>>(BufferStream& s, FriendErrorInfo& v) { return s >> v.code >> v.playerId; }

BufferStream& operator<<(BufferStream& s, const CapsuleBaseInfo& v)
{
    s << v.cardId;
    // The four values go out without a count, since the array size is fixed on both sides.
    for (uint8_t b : v.values)
        s << b;
    return s;
}
BufferStream& operator>>(BufferStream& s, CapsuleBaseInfo& v)
{
    s >> v.cardId;
    for (uint8_t& b : v.values)
        s >> b;
    return s;
}

BufferStream& operator<<(BufferStream& s, const PlayerWithMask& v) { return s << v.playerId << v.mask; }
BufferStream& operator>>(BufferStream& s, PlayerWithMask& v) { return s >> v.playerId >> v.mask; }

// The three gift lists share one type, so swapping them would still compile and only mix up their
// meaning.
BufferStream& operator>>(BufferStream& s, P_SC_queryFriend_Ack& v)
{
    return s >> v.code >> v.friends >> v.giftSent >> v.giftFrom >> v.giftReceived;
}
BufferStream& operator>>(BufferStream& s, P_SC_FriendList_Ack& v) { return s >> v.code >> v.players; }
BufferStream& operator>>(BufferStream& s, P_SC_Code_Ack& v) { return s >> v.code; }
BufferStream& operator>>(BufferStream& s, P_SC_addFriend_Ack& v) { return s >> v.code >> v.added; }
BufferStream& operator>>(BufferStream& s, P_SC_PlayerCode_Ack& v) { return s >> v.code >> v.playerId; }
BufferStream& operator>>(BufferStream& s, P_SC_FriendGift_Ack& v) { return s >> v.code >> v.players >> v.errors; }
BufferStream& operator>>(BufferStream& s, P_AC_QueryPlayerInfo_Ack& v)
{
    return s >> v.code >> v.playerId >> v.nickname >> v.crafts >> v.funds;
}
BufferStream& operator>>(BufferStream& s, P_AC_QueryFormation_Ack& v)
{
    return s >> v.code >> v.playerId >> v.kind >> v.cards;
}

BufferStream& operator>>(BufferStream& s, PlayerDetailInfoDesc& v)
{
    s >> v.playerId >> v.flags;
    // The flags come first because they decide what follows: 0x06 means crafts and then cards,
    // with no funds in the stream. Absent fields keep what the record held before, so decode into
    // a fresh one.
    if (v.flags & DETAIL_FUNDS)
        s >> v.funds;
    if (v.flags & DETAIL_CRAFTS)
        s >> v.crafts;
    if (v.flags & DETAIL_CARDS)
        s >> v.cards;
    return s;
}

BufferStream& operator>>(BufferStream& s, PlayerSocialInfoDesc& v)
{
    s >> v.playerId >> v.flags;
    // Tested in ascending bit order, which is also the order on the wire. Flags 0x84 are followed
    // by nickname, attribute and the two camp values.
    if (v.flags & SOCIAL_FIRST)
        s >> v.first;
    if (v.flags & SOCIAL_SECOND)
        s >> v.second;
    if (v.flags & SOCIAL_NICKNAME)
        s >> v.nickname >> v.attribute;
    if (v.flags & SOCIAL_WORD)
        s >> v.word;
    if (v.flags & SOCIAL_SHORT)
        s >> v.shortValue;
    if (v.flags & SOCIAL_CAMP)
        s >> v.campFirst >> v.campSecond;
    return s;
}

BufferStream& operator>>(BufferStream& s, P_SC_LoadPlayerNicknameByID_Ack& v)
{
    s >> v.code;
    // A failed answer ends after its code, so reading on would run past its content; the other
    // fields keep their defaults in a fresh record.
    if (v.code == ERROR_OK)
        s >> v.playerId >> v.nickname >> v.attribute;
    return s;
}
BufferStream& operator>>(BufferStream& s, P_SC_QueryPlayerIDByNickname_Ack& v)
{
    s >> v.code;
    // The same short form on failure, which leaves playerId at 0 in a fresh record.
    if (v.code == ERROR_OK)
        s >> v.playerId >> v.nickname;
    return s;
}

} // namespace Proto
