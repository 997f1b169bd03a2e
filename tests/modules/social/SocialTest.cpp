// Friends, invitations, gifts and one-off queries about other players.
#include <gtest/gtest.h>

#include <functional>

#include "modules/frame/ProtoIds.h"
#include "modules/social/Social_Set.h"
#include "support/SocialSupport.h"

using namespace modtest;

namespace {

Social_Set* social() { return Social_Set::getInstance(); }

Bytes friendList(std::vector<std::pair<uint32_t, std::string>> players)
{
    Wire w;
    w.u8(uint8_t(players.size()));
    for (const auto& p : players) friendInfo(w, p.first, p.second);
    return w;
}

// The count is a single byte, so the list must not exceed 255 IDs.
Bytes ids(std::vector<uint32_t> list)
{
    Wire w;
    w.u8(uint8_t(list.size()));
    for (uint32_t id : list) w.u32(id);
    return w;
}

// 203: the friends and the three gift lists.
Bytes friendsAnswer(uint16_t code, std::vector<std::pair<uint32_t, std::string>> friends, std::vector<uint32_t> sent,
                    std::vector<uint32_t> from, std::vector<uint32_t> received)
{
    // All four lists are written even for a failing code; the failure test sends them empty.
    return Wire().u16(code).raw(friendList(friends)).raw(ids(sent)).raw(ids(from)).raw(ids(received));
}

// Copies the bytes out with memcpy because the blob's data need not be aligned for an int. The
// size check catches a blob that holds something other than a 32-bit value.
int blobInt(const Tarvik::TinyBinary& b)
{
    int32_t v = 0;
    EXPECT_EQ(4u, b.getSize());
    memcpy(&v, b.getData(), sizeof v);
    return v;
}

} // namespace

TEST(Social, RequestsCarryTheirIdsAndPayloads)
{
    RecordingFixture f;
    // Each row pairs a call with the request ID and the exact payload it must produce; empty
    // braces stand for a request without a body.
    expectRequests(f.net, {
        {[] { social()->Social_Set_CG_queryFriend_Req(); }, 193, {}},
        {[] { social()->Social_Set_CG_beInviteFriend_Req(); }, 194, {}},
        {[] { social()->Social_Set_CG_inviteFriend_Req(7); }, 201, Wire().u32(7)},
        {[] { social()->Social_Set_CG_addFriend_Req(8); }, 210, Wire().u32(8)},
        {[] { social()->Social_Set_CG_deleteFriend_Req(9); }, 199, Wire().u32(9)},
        {[] { social()->Social_Set_CS_refuseAddFriend_Req(10); }, 211, Wire().u32(10)},
        {[] { social()->Social_Set_CS_QueryCanAddFriend_Req(); }, 217, {}},
        {[] { social()->Social_Set_CS_FriendSend_Req({1, 2}); }, 206, ids({1, 2})},
        {[] { social()->Social_Set_CS_FriendReceive_Req({3}); }, 209, ids({3})},
        {[] { social()->Social_Set_CA_QueryFormation_Req(11, 2); }, 223, Wire().u32(11).u32(2)},
        {[] { social()->Social_Set_CA_QueryPlayerInfo_Req(12, {1, 2}, {4}); }, 231,
         Wire().u32(12).u8(2).u16(1).u16(2).u8(1).u16(4)},
        {[] { social()->Social_Set_LoadPlayerNicknameByID(13); }, 16, Wire().u32(13)},
        {[] { social()->Social_Set_CS_QueryPlayerIDByNickname_Req("Kim"); }, 382, Wire().str("Kim")},
    });
    // More than 255 players cannot be put in one list: nothing is sent.
    f.net.sent.clear();
    // 256 is the first length that the one-byte count cannot hold; it would wrap to 0.
    social()->Social_Set_CS_FriendSend_Req(std::vector<uint32_t>(256, 1));
    EXPECT_TRUE(f.net.sent.empty());
}

TEST(Social, ListAnswersReplaceOnSuccessAndKeepOnFailure)
{
    RecordingFixture f;
    ASSERT_TRUE(inject(203, friendsAnswer(0, {{1, "Ann"}, {2, "Bo"}}, {1}, {2}, {})));
    ASSERT_TRUE(inject(195, Wire().u16(0).raw(friendList({{5, "Cy"}, {6, "Di"}}))));
    ASSERT_TRUE(inject(218, Wire().u16(0).raw(friendList({{7, "Ed"}}))));
    EXPECT_EQ(2u, social()->getFriends().size());
    EXPECT_EQ(2u, social()->getInvitedBy().size());
    EXPECT_EQ(1u, social()->getMayInvite().size());

    // Failed answers raise false and change nothing.
    ASSERT_TRUE(inject(203, friendsAnswer(1, {}, {}, {}, {})));
    ASSERT_TRUE(inject(195, Wire().u16(3).u8(0)));
    ASSERT_TRUE(inject(218, Wire().u16(3).u8(0)));
    Wire cy;
    // The three failures from here on name players who are in the lists, so a handler that ignored
    // the code would visibly move or remove someone.
    ASSERT_TRUE(inject(212, Wire().u16(1).raw(friendInfo(cy, 5, "Cy"))));
    ASSERT_TRUE(inject(208, Wire().u16(1).u32(1)));
    ASSERT_TRUE(inject(190, Wire().u16(1).u32(6)));
    EXPECT_EQ(2u, social()->getFriends().size());
    EXPECT_EQ(2u, social()->getInvitedBy().size());
    EXPECT_EQ(1u, social()->getMayInvite().size());
    // Three successes, then the same three lists failing, then accept, delete and refuse. A
    // failure still raises its event, so listeners learn that the request is over.
    EXPECT_EQ((std::vector<uint16_t>{1021, 1017, 1025, 1021, 1017, 1025, 1018, 1019, 1020}), f.sink.types());
    for (size_t i = 0; i < f.sink.events.size(); ++i) {
        EXPECT_EQ(25, f.sink.events[i].space);
        // Only the first three answers succeeded, so they alone carry the value 1.
        EXPECT_EQ(i < 3 ? 1 : 0, f.sink.events[i].value) << i;
    }
}

TEST(Social, AcceptingMovesThePlayerAndRemovalsTakeEveryEntry)
{
    RecordingFixture f;
    // Ann stands in the list twice on purpose, so that a removal which stops at the first match is
    // caught below.
    ASSERT_TRUE(inject(203, friendsAnswer(0, {{1, "Ann"}, {2, "Bo"}, {1, "Ann"}}, {}, {}, {})));
    ASSERT_TRUE(inject(195, Wire().u16(0).raw(friendList({{5, "Cy"}, {6, "Di"}, {5, "Cy"}}))));
    Wire cy;
    ASSERT_TRUE(inject(212, Wire().u16(0).raw(friendInfo(cy, 5, "Cy"))));
    // Three entries plus the accepted player, who is added at the end.
    ASSERT_EQ(4u, social()->getFriends().size());
    EXPECT_EQ(5u, social()->getFriends().back().playerId);
    // Both entries of player 5 leave the invitations, although the accepting answer names the
    // player once.
    ASSERT_EQ(1u, social()->getInvitedBy().size());
    EXPECT_EQ(6u, social()->getInvitedBy()[0].playerId);

    ASSERT_TRUE(inject(208, Wire().u16(0).u32(1)));
    // Deleting player 1 takes both entries: 4 - 2 leaves Bo and Cy.
    ASSERT_EQ(2u, social()->getFriends().size());
    ASSERT_TRUE(inject(190, Wire().u16(0).u32(6)));
    EXPECT_TRUE(social()->getInvitedBy().empty());
    ASSERT_TRUE(inject(192, Wire().u16(0)));
    EXPECT_EQ(1, f.sink.last(1016)->value);

    Proto::FriendInfo info;
    // The cast selects the lookup by player ID. A plain int selects the overload that takes a list
    // index, as the gift test does.
    EXPECT_TRUE(social()->Social_Set_getFriendInfo(uint32_t(5), info));
    EXPECT_STREQ("Cy", info.nickname.c_str());
    EXPECT_FALSE(social()->Social_Set_getFriendInfo(uint32_t(1), info));
}

TEST(Social, GiftEventsNameEachFriendIndex)
{
    RecordingFixture f;
    ASSERT_TRUE(inject(203, friendsAnswer(0, {{1, "Ann"}, {2, "Bo"}, {1, "Ann"}}, {}, {2}, {})));
    std::vector<int> indexes;
    // The index is read while the event is being raised, because each event sets its own and a
    // later one replaces it. Adding 100 keeps receive indexes apart from send indexes.
    f.sink.onEvent = [&](const RaisedEvent& e) {
        if (e.type == 1022) indexes.push_back(social()->getSendActionPlayerIndex());
        if (e.type == 1023) indexes.push_back(100 + social()->getReceivalActionPlayerIndex());
    };
    // A player standing twice in the friend list gets two events.
    ASSERT_TRUE(inject(207, Wire().u16(0).raw(ids({1})).u8(0)));
    // Player 1 stands at indexes 0 and 2, so one gift gives two events, while the sent list gains
    // the player only once.
    EXPECT_EQ((std::vector<int>{0, 2}), indexes);
    EXPECT_EQ((std::vector<uint32_t>{1}), social()->getGiftSent());
    // Failure: one false event per friend index of each refusal; the lists stay.
    indexes.clear();
    // A refusal is a code and a player. Player 2 is at index 1 and is recorded as 101; player 99
    // is no friend, so that refusal raises nothing.
    ASSERT_TRUE(inject(197, Wire().u16(4).u8(0).u8(2).u16(4).u32(2).u16(4).u32(99)));
    EXPECT_EQ((std::vector<int>{101}), indexes);
    EXPECT_EQ(0, f.sink.last(1023)->value);
    EXPECT_TRUE(social()->getGiftReceived().empty());

    // Can send: not in gift-sent. Can receive: sent to us and not collected yet.
    std::vector<Tarvik::TinyBinary> out;
    // Index 1 is player 2, whose gift is waiting and to whom nothing was sent, so both flags at
    // the end, can send and can receive, are 1.
    social()->Social_Set_getFriendInfo(1, out);
    ASSERT_EQ(9u, out.size());
    EXPECT_EQ(2, blobInt(out[0]));
    EXPECT_EQ(-5, blobInt(out[6]));
    EXPECT_EQ(1, blobInt(out[7]));
    EXPECT_EQ(1, blobInt(out[8]));
    ASSERT_TRUE(inject(197, Wire().u16(0).raw(ids({2})).u8(0)));
    out.clear();
    social()->Social_Set_getFriendInfo(1, out);
    EXPECT_EQ(0, blobInt(out[8])); // already collected
    out.clear();
    // Index 0 is player 1, the receiver of the gift confirmed by 207 above.
    social()->Social_Set_getFriendInfo(0, out);
    EXPECT_EQ(0, blobInt(out[7])); // already sent
    // Three friends occupy indexes 0 to 2, so -1 and 3 lie just outside either end. The other two
    // lists are empty, so both values are out of range there too.
    for (int bad : {-1, 3}) {
        out.clear();
        social()->Social_Set_getFriendInfo(bad, out);
        social()->Social_Set_getBeInviteFriendInfo(bad, out);
        social()->Social_Set_getFriendMayBeInviteInfo(bad, out);
        EXPECT_TRUE(out.empty()) << bad;
    }
}

TEST(Social, QueriedPlayerAndFormations)
{
    RecordingFixture f;
    // -1 means that no such formation is stored, which keeps it apart from a stored formation with
    // no cards.
    EXPECT_EQ(-1, social()->Social_Set_getPlayerFormationInfoSize(40, 1));
    // Two cards, each an ID followed by four one-byte values; they come back as five ints in the
    // same order.
    ASSERT_TRUE(inject(222, Wire().u16(0).u32(40).u32(1).u8(2).u32(12001001).u8(1).u8(2).u8(3).u8(4).u32(7).u8(0).u8(0)
                                .u8(0).u8(9)));
    EXPECT_EQ(2, social()->Social_Set_getPlayerFormationInfoSize(40, 1));
    EXPECT_EQ(-1, social()->Social_Set_getPlayerFormationInfoSize(40, 2));
    std::vector<int> card;
    social()->Social_Set_getPlayerFormationInfo(40, 1, 0, card);
    EXPECT_EQ((std::vector<int>{12001001, 1, 2, 3, 4}), card);
    card.clear();
    // Valid indexes are 0 and 1. An index past the end and an unknown formation both leave the
    // output as it was.
    social()->Social_Set_getPlayerFormationInfo(40, 1, 2, card);
    social()->Social_Set_getPlayerFormationInfo(40, 2, 0, card);
    EXPECT_TRUE(card.empty());
    // The failed answer stores nothing for formation 2, but it still raises 1024, which is why
    // that event appears twice at the end.
    ASSERT_TRUE(inject(222, Wire().u16(5).u32(40).u32(2).u8(0)));
    EXPECT_EQ(-1, social()->Social_Set_getPlayerFormationInfoSize(40, 2));

    // Kind 1 appears twice, with 5 and then 9, to show which pair the lookup takes. The fund list
    // has the single pair of 3 and 700.
    ASSERT_TRUE(inject(232, Wire().u16(0).u32(41).str("Gus").u8(2).u16(1).u16(5).u16(1).u16(9).u8(1).u16(3).u32(700)));
    EXPECT_EQ(41u, social()->getOccupyPlayerID());
    EXPECT_STREQ("Gus", social()->Social_Set_getOccupyPlayerNickName());
    EXPECT_EQ(5, social()->Social_Set_getOccupyPlayerCraftPairs(1)); // the first pair of the kind
    EXPECT_EQ(-1, social()->Social_Set_getOccupyPlayerCraftPairs(2));
    EXPECT_EQ(700, social()->Social_Set_getOccupyPlayerFundPairs(3));
    EXPECT_EQ(-1, social()->Social_Set_getOccupyPlayerFundPairs(4));
    EXPECT_EQ((std::vector<uint16_t>{1024, 1024, 1027}), f.sink.types());
}

TEST(Social, InitEmptiesTheListsAndKeepsTheNames)
{
    RecordingFixture f;
    DrivenClocks clocks;
    ASSERT_TRUE(inject(203, friendsAnswer(0, {{1, "Ann"}}, {1}, {1}, {1})));
    ASSERT_TRUE(inject(222, Wire().u16(0).u32(40).u32(1).u8(0)));
    ASSERT_TRUE(inject(17, Wire().u16(0).u32(501).str("Hal").u8(3)));
    // Set to something other than -1, so that the check after init proves a reset and not merely
    // the starting value.
    social()->setSendActionPlayerIndex(4);
    social()->init();
    EXPECT_TRUE(social()->getFriends().empty());
    EXPECT_TRUE(social()->getGiftSent().empty());
    EXPECT_EQ(-1, social()->Social_Set_getPlayerFormationInfoSize(40, 1));
    EXPECT_EQ(-1, social()->getSendActionPlayerIndex());
    EXPECT_EQ("", social()->Social_Set_getGuildName());
    // The nickname cache outlives init, unlike the friend, gift and formation data checked above.
    EXPECT_STREQ("Hal", social()->Social_Set_findNickName(501));
}
