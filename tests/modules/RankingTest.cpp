// Fund rankings in pages completed with the players' names, and the daily lists.
#include <gtest/gtest.h>

#include "modules/frame/ProtoIds.h"
#include "modules/login/Login_Set.h"
#include "modules/ranking/Ranking_Set.h"
#include "support/SocialSupport.h"

using namespace modtest;

namespace {

// A load splits its rank range into 137 requests, answered by 131, and then asks for the player's
// own ranking with 133, answered by 134. After that the listed players' names and details are
// prepared, and event 1087 reports the end to the scripts. The waiting steps move on only when the
// driven clocks tick, so the order of ticks and injected answers matters. The daily lists work
// without this chain: 225 and 229 are answered by 226 and 230, which raise their events directly.
// All state sits in the Ranking_Set singleton.
Ranking_Set* ranking() { return Ranking_Set::getInstance(); }

// Builds a successful 131 answer: code 0, the count, then consecutive player ids with falling
// values, closed by a zero. For example page(6000, 2) lists 6000 with 1000 and 6001 with 999. The
// count is a single byte, so n must stay below 256.
Bytes page(uint32_t firstPlayer, size_t n)
{
    Wire w;
    w.u16(0).u8(uint8_t(n));
    for (size_t i = 0; i < n; ++i) w.u32(firstPlayer + uint32_t(i)).u32(uint32_t(1000 - i));
    return w.u32(0);
}

} // namespace

TEST(Ranking, LoadingSendsPagesThenTheOwnRankingAndPreparesTheNames)
{
    RecordingFixture f;
    DrivenClocks clocks;
    // 450 ranks are cut into pages of at most 200: 200 from 0, 200 from 200 and the remaining 50
    // from 400.
    ranking()->Ranking_Set_doLoadFundRankingForTrigger(3, 0, 450);
    ASSERT_EQ((std::vector<uint16_t>{137, 137, 137, 133}), f.net.ids());
    EXPECT_EQ(Bytes(Wire().u16(3).u32(0).u8(200)), f.net.sent[0].payload);
    EXPECT_EQ(Bytes(Wire().u16(3).u32(200).u8(200)), f.net.sent[1].payload);
    EXPECT_EQ(Bytes(Wire().u16(3).u32(400).u8(50)), f.net.sent[2].payload);
    EXPECT_EQ(Bytes(Wire().u16(3)), f.net.sent[3].payload);
    // The answers 131 and 134 do not name a fund type, so the pending type is what assigns them to
    // a list.
    EXPECT_EQ(3, ranking()->getPendingFundType());

    f.net.sent.clear();
    clocks.tick();
    ASSERT_TRUE(inject(131, page(6000, 2)));
    ASSERT_TRUE(inject(131, Wire().u16(9))); // a failed page adds nothing
    // Only two of the three pages were answered, one of them with a failure, yet the own ranking's
    // answer ends the listing and frees the pending type.
    ASSERT_TRUE(inject(134, Wire().u16(0).u32(17)));
    EXPECT_EQ(-1, ranking()->getPendingFundType());
    EXPECT_EQ(17, ranking()->Ranking_Set_getSelfFundRanking(3));
    clocks.tick();
    // The listing went on to the preparation: the two players' names and details.
    EXPECT_EQ((std::vector<uint16_t>{15, 20}), f.net.ids());
    EXPECT_EQ(0, f.sink.count(1087));
    // 380 brings the names and 19 the details; 1087 is held back until the preparation has them.
    ASSERT_TRUE(inject(380, Wire().u8(2).u32(6000).u8(0x04).str("Oz").u8(0).u32(6001).u8(0x04).str("Pia").u8(0)));
    ASSERT_TRUE(inject(19, Wire().u8(2).u32(6000).u8(0x02).u8(0).u32(6001).u8(0x02).u8(0)));
    clocks.tick();
    clocks.tick();
    ASSERT_EQ(1, f.sink.count(1087));
    EXPECT_EQ(15, f.sink.last(1087)->space);

    // Positions count from 0, so 1 is the second player; positions outside the kept list give
    // null.
    EXPECT_EQ(6001u, ranking()->Ranking_Set_getStatusInRanking(3, 1)->playerId);
    EXPECT_EQ(nullptr, ranking()->Ranking_Set_getStatusInRanking(3, 2));
    EXPECT_EQ(nullptr, ranking()->Ranking_Set_getStatusInRanking(3, -1));
    std::vector<uint32_t> players;
    ranking()->Ranking_Set_storeFundRankingPlayers(3, 1, 0, players);
    EXPECT_EQ((std::vector<uint32_t>{6001}), players);
    // -1 means no ranking is known, since 0 is a valid first place.
    EXPECT_EQ(-1, ranking()->Ranking_Set_getSelfFundRanking(4));
}

TEST(Ranking, AKeptListIsUsedForThirtySeconds)
{
    RecordingFixture f;
    DrivenClocks clocks;
    ranking()->Ranking_Set_doLoadFundRankingForTrigger(2, 0, 2);
    ASSERT_TRUE(inject(131, page(6100, 2)));
    ASSERT_TRUE(inject(134, Wire().u16(0).u32(1)));
    clocks.tick();
    clocks.tick();
    clocks.tick(6); // names not answered: the preparation times out
    clocks.tick();
    ASSERT_EQ(1, f.sink.count(1087));

    f.net.sent.clear();
    // The limit is inclusive: an age of 30 seconds still counts as fresh, 31 further down does
    // not.
    clocks.advanceSeconds(30);
    // Same range within 30 s: nothing sent, prepared at once (names already in flight).
    ranking()->Ranking_Set_doLoadFundRankingForTrigger(2, 0, 2);
    EXPECT_TRUE(sentWithId(f.net, 137).empty());
    // More ranks than kept: a reload, even within 30 s.
    EXPECT_NE(nullptr, ranking()->Ranking_Set_listPlayerRankingTranscation(2, 0, 3));
    EXPECT_EQ(1u, sentWithId(f.net, 137).size());
    // The 134 releases the pending type; otherwise the next call could not load, whatever the age
    // of the list.
    ASSERT_TRUE(inject(131, page(6100, 2)));
    ASSERT_TRUE(inject(134, Wire().u16(0).u32(1)));
    f.net.sent.clear();
    clocks.advanceSeconds(31);
    // The two ranks asked for are kept, so only the age causes this reload.
    EXPECT_NE(nullptr, ranking()->Ranking_Set_listPlayerRankingTranscation(2, 0, 2));
    EXPECT_EQ(1u, sentWithId(f.net, 137).size());
}

TEST(Ranking, OnePendingTypeAtATime)
{
    RecordingFixture f;
    DrivenClocks clocks;
    // The player's own id goes first into the page below, so that the ranking can be found from
    // the list alone.
    uint32_t self = uint32_t(Login_Set::getInstance()->Login_Set_getPlayerID());
    ranking()->Ranking_Set_doLoadFundRankingForTrigger(5, 0, 10);
    f.net.sent.clear();
    // Another type while 5 is pending: nothing sent, the preparation runs on what is kept.
    ranking()->Ranking_Set_doLoadFundRankingForTrigger(6, 0, 10);
    EXPECT_TRUE(sentWithId(f.net, 137).empty());
    EXPECT_EQ(nullptr, ranking()->Ranking_Set_findFundRanking(6));
    clocks.tick();
    // The call for type 6 still ends with its event, although there was nothing to prepare.
    EXPECT_EQ(1, f.sink.count(1087));

    // A failed own ranking fails the waiter (the load goes on) and keeps the type pending.
    Wire w;
    w.u16(0).u8(2).u32(self).u32(9).u32(6201).u32(8).u32(0);
    ASSERT_TRUE(inject(131, w));
    ASSERT_TRUE(inject(134, Wire().u16(7)));
    EXPECT_EQ(5, ranking()->getPendingFundType());
    clocks.tick();
    EXPECT_EQ(0, ranking()->Ranking_Set_getSelfFundRanking(5)); // found in the pages
    // Only init releases the type here, because the failed 134 left it pending; the kept lists go
    // with it.
    ranking()->init();
    EXPECT_EQ(-1, ranking()->getPendingFundType());
    EXPECT_EQ(nullptr, ranking()->Ranking_Set_findFundRanking(5));
}

// A late 134, after its task timed out and after init, reaches nothing freed.
TEST(Ranking, LateOwnRankingAnswers)
{
    RecordingFixture f;
    DrivenClocks clocks;
    ranking()->Ranking_Set_doLoadFundRankingForTrigger(7, 0, 50); // time-out 6 s
    clocks.tick();
    // Seven seconds pass the limit of six, and the load then ends with its one 1087 as if it had
    // been answered.
    clocks.tick(7);
    clocks.tick();
    clocks.tick();
    EXPECT_EQ(1, f.sink.count(1087));
    // The time-out did not release type 7, so the late ranking is still stored under it, but no
    // second event follows.
    ASSERT_TRUE(inject(134, Wire().u16(0).u32(3)));
    EXPECT_EQ(3, ranking()->Ranking_Set_getSelfFundRanking(7));
    clocks.tick();
    EXPECT_EQ(1, f.sink.count(1087));

    // Moves past the thirty seconds, so that age cannot keep the second call from loading.
    clocks.advanceSeconds(60);
    ranking()->Ranking_Set_doLoadFundRankingForTrigger(7, 0, 50);
    clocks.tick();
    // With the pending type gone, the two answers below belong to no list: the ranking stays -1
    // instead of 4. The interrupted call still raises its own 1087, which makes two in all.
    ranking()->init();
    clocks.tick();
    ASSERT_TRUE(inject(134, Wire().u16(0).u32(4)));
    ASSERT_TRUE(inject(131, page(6300, 1)));
    clocks.tick();
    clocks.tick();
    EXPECT_EQ(-1, ranking()->Ranking_Set_getSelfFundRanking(7));
    EXPECT_EQ(2, f.sink.count(1087));
}

TEST(Ranking, DailyLists)
{
    RecordingFixture f;
    // Both requests go out at once, each with the rank type as its only byte; neither waits for
    // the other.
    ranking()->Ranking_Set_CA_QueryRankListDaily_Req(2);
    ranking()->Ranking_Set_CG_QuerySelfRankListDaily_Req(2);
    EXPECT_EQ((std::vector<uint16_t>{225, 229}), f.net.ids());
    EXPECT_EQ(Bytes {2}, f.net.sent[0].payload);
    EXPECT_EQ(Bytes {2}, f.net.sent[1].payload);

    ASSERT_TRUE(inject(226, Wire().u16(0).u8(2).u8(1).u32(77).str("Quin").u32(5).u8(6).u16(700).u8(8)));
    EXPECT_EQ(1, f.sink.last(1031)->value);
    EXPECT_EQ(23, f.sink.last(1031)->space);
    std::vector<Tarvik::TinyBinary> out;
    // An entry is flattened into six values appended to the vector. An index past the end or an
    // unknown type appends nothing and does not clear what is there, so the size stays 6.
    ranking()->Ranking_Set_getQueryRankListDailyByRankType(2, 0, out);
    ASSERT_EQ(6u, out.size());
    EXPECT_EQ(4u, out[4].getSize());
    ranking()->Ranking_Set_getQueryRankListDailyByRankType(2, 1, out);
    ranking()->Ranking_Set_getQueryRankListDailyByRankType(3, 0, out);
    EXPECT_EQ(6u, out.size());
    // A failed answer raises 1031 with value 0 but leaves the earlier list in place.
    ASSERT_TRUE(inject(226, Wire().u16(4).u8(2).u8(0)));
    EXPECT_EQ(0, f.sink.last(1031)->value);
    EXPECT_EQ(1u, ranking()->findRankListDaily(2)->list.size());

    EXPECT_EQ(0u, ranking()->Ranking_Set_getSelfRankDailyByRankType(2));
    ASSERT_TRUE(inject(230, Wire().u16(0).u8(2).u32(41)));
    // The failed answer's 99 is ignored and 41 stays, yet 1032 is raised for it as well.
    ASSERT_TRUE(inject(230, Wire().u16(1).u8(2).u32(99)));
    EXPECT_EQ(41u, ranking()->Ranking_Set_getSelfRankDailyByRankType(2));
    EXPECT_EQ((std::vector<uint16_t>{1031, 1031, 1032, 1032}), f.sink.types());
}
