// Other players' nickname, detail and social caches: batching, freshness,
// the transactions callers wait on, and late answers.
#include <gtest/gtest.h>

#include "modules/frame/ProtoIds.h"
#include "modules/social/Social_Set.h"
#include "support/SocialSupport.h"

using namespace modtest;

namespace {

Social_Set* social() { return Social_Set::getInstance(); }

// 19 with the crafts of each player.
Bytes details(std::vector<std::pair<uint32_t, uint16_t>> playerLevels)
{
    // The player count goes out as one byte, so a list must stay within 255 players.
    Wire w;
    w.u8(uint8_t(playerLevels.size()));
    // Each player carries only the craft part (flag 0x02) with one pair of kind 1. {1001, 7}
    // therefore reads back as kind 1, level 7, and any other kind is absent.
    for (const auto& p : playerLevels) w.u32(p.first).u8(0x02).u8(1).u16(1).u16(p.second);
    return w;
}

// 380 with a camp description (0x80) and, when given, a nickname (0x04).
Bytes socialDesc(uint32_t player, const char* nickname, uint32_t camp)
{
    Wire w;
    // The flag byte decides which fields follow, so it has to agree with what is written below:
    // 0x84 with a nickname, 0x80 without.
    w.u8(1).u32(player).u8(uint8_t(0x80 | (nickname ? 0x04 : 0)));
    if (nickname) w.str(nickname).u8(1);
    // The camp is the second of the two values under 0x80, which is why the tests read it back
    // through second.
    return w.u32(11).u32(camp);
}

} // namespace

TEST(SocialCaches, OneRequestForTwoLoadsAndOneAnswerForBoth)
{
    RecordingFixture f;
    DrivenClocks clocks;
    Social_Set::Requires first = social()->Social_Set_loadForDetail({1001, 1002}, 0x02);
    // 1001 is already in flight here. The caller still gets a transaction of its own to wait on,
    // but no second request goes out.
    Social_Set::Requires second = social()->Social_Set_loadForDetail({1001}, 0x02);
    ASSERT_EQ(2u, first.size());
    ASSERT_EQ(1u, second.size());
    auto requests = sentWithId(f.net, 20);
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint8_t>>{{1001, 2}, {1002, 2}}), playersWithMask(requests[0]->payload));

    int firstRuns = 0, secondRuns = 0;
    waitFor(first, 10, firstRuns);
    waitFor(second, 10, secondRuns);
    clocks.tick(0.1f);
    ASSERT_TRUE(inject(19, details({{1001, 7}})));
    clocks.tick(0.1f);
    EXPECT_EQ(0, firstRuns); // 1002 is still awaited
    EXPECT_EQ(1, secondRuns);
    // This completes the first load, which needed both players: 1001 came with the earlier answer
    // and 1002 comes with this one.
    ASSERT_TRUE(inject(19, details({{1002, 3}, {9999, 1}}))); // 9999 has no entry: ignored
    clocks.tick(0.1f);
    EXPECT_EQ(1, firstRuns);
    EXPECT_EQ(7, social()->Social_Set_findCraftPair(1001, 1)->level);
    // The answer held only kind 1, so a kind it did not list gives null although the player has an
    // entry.
    EXPECT_EQ(nullptr, social()->Social_Set_findCraftPair(1001, 2));
    EXPECT_EQ(nullptr, social()->Social_Set_findCraftPairs(9999));
    // A mask without the craft part loads nothing.
    EXPECT_TRUE(social()->Social_Set_loadForDetail({1003}, 0x01).empty());
}

TEST(SocialCaches, FreshForTwentyNineSeconds)
{
    RecordingFixture f;
    DrivenClocks clocks;
    ASSERT_EQ(1u, social()->Social_Set_loadForSocail({2001}, 0x80).size());
    // The answer arrives before the clock moves, so the entry's age is counted from zero here.
    ASSERT_TRUE(inject(380, socialDesc(2001, nullptr, 4)));
    EXPECT_EQ(4u, social()->Social_Set_findPlayerSocialInfo(2001)->second);
    // Cleared so that the check after 29 seconds sees only requests made by the second load.
    f.net.sent.clear();
    clocks.advanceSeconds(29);
    // Fresh and nothing in flight: no transaction, the cache can be read at once.
    EXPECT_TRUE(social()->Social_Set_loadForSocail({2001}, 0x80).empty());
    EXPECT_TRUE(f.net.sent.empty());
    // 29 + 1 makes 30 seconds, the first age at which the entry is stale and asked for again.
    clocks.advanceSeconds(1);
    EXPECT_EQ(1u, social()->Social_Set_loadForSocail({2001}, 0x80).size());
    auto requests = sentWithId(f.net, 15);
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint8_t>>{{2001, 0x80}}), playersWithMask(requests[0]->payload));
}

TEST(SocialCaches, LongListsGoOutInBatches)
{
    RecordingFixture f;
    DrivenClocks clocks;
    std::vector<uint32_t> players;
    for (uint32_t i = 0; i < 250; ++i) players.push_back(300000 + i);
    social()->Social_Set_QueryPlayerSocialDesc_Req(players, 0x80);
    std::vector<size_t> sizes;
    for (const Sent& s : f.net.sent) sizes.push_back(playersWithMask(s.payload).size());
    // 250 players split into a full batch of 200 and the remaining 50.
    EXPECT_EQ((std::vector<size_t>{200, 50}), sizes);
    // The second batch starts at 300000 + 200, so batches keep the caller's order and neither skip
    // nor repeat a player at the seam.
    EXPECT_EQ(300200u, playersWithMask(f.net.sent[1].payload)[0].first);

    f.net.sent.clear();
    // Detail requests use a smaller batch of 50, so 120 players go out as 50, 50 and 20, while the
    // caller still gets one transaction per player.
    players.resize(120);
    EXPECT_EQ(120u, social()->Social_Set_loadForDetail(players, 0x02).size());
    sizes.clear();
    for (const Sent& s : f.net.sent) {
        EXPECT_EQ(20, s.id);
        sizes.push_back(playersWithMask(s.payload).size());
    }
    EXPECT_EQ((std::vector<size_t>{50, 50, 20}), sizes);
    f.net.sent.clear();
    // An empty list must produce no request at all, rather than one with a count of zero.
    social()->Social_Set_QueryPlayerSocialDesc_Req({}, 0x80);
    EXPECT_TRUE(f.net.sent.empty());
}

TEST(SocialCaches, NicknamesSettleTheirWaitersAndAskForWhatFollows)
{
    RecordingFixture f;
    DrivenClocks clocks;
    Social_Set::Requires names = social()->Social_Set_loadForNickName({3001, 3002, 3001});
    // The repeated 3001 gets a transaction for each mention, but the request below names the
    // player once. Mask 5 is the nickname bit 0x04 together with 0x01.
    ASSERT_EQ(3u, names.size());
    auto requests = sentWithId(f.net, 15);
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint8_t>>{{3001, 5}, {3002, 5}}), playersWithMask(requests[0]->payload));
    // Leaves a detail load open for 3001, so that the nickname answer below has something to ask
    // for again.
    EXPECT_EQ(1u, social()->Social_Set_loadForDetail({3001}, 0x02).size());
    int runs = 0;
    waitFor(names, 30, runs);
    clocks.tick();

    f.net.sent.clear();
    ASSERT_TRUE(inject(380, socialDesc(3001, "Ivy", 2)));
    // One answer settles both transactions of 3001, so no waiter is left behind for the duplicate.
    EXPECT_EQ(0u, social()->nicknameWaiterCount(3001));
    EXPECT_STREQ("Ivy", social()->Social_Set_findNickName(3001));
    EXPECT_EQ(3001u, social()->Social_Set_findPlayerID("Ivy"));
    // An unknown nickname gives player ID 0, so 0 cannot stand for a real player.
    EXPECT_EQ(0u, social()->Social_Set_findPlayerID("Nobody"));
    // The settled player's detail is still awaited: 20 again, then 15 for the camp.
    EXPECT_EQ((std::vector<uint16_t>{20, 15}), f.net.ids());
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint8_t>>{{3001, 0x80}}), playersWithMask(f.net.sent[1].payload));

    // 17 learns the other one; a failed 17 changes nothing.
    ASSERT_TRUE(inject(17, Wire().u16(3)));
    EXPECT_EQ(nullptr, social()->Social_Set_findNickName(3002));
    // 3002 was asked for with 15 but is settled by 17: waiters belong to the player, not to the
    // request that was sent.
    ASSERT_TRUE(inject(17, Wire().u16(0).u32(3002).str("Jo").u8(6)));
    EXPECT_EQ(6, social()->findNicknameEntry(3002)->attribute);
    clocks.tick();
    // The action runs once for the whole group, after the two waits on 3001 and the one on 3002
    // are over.
    EXPECT_EQ(1, runs);
    // Cached now: nothing to wait for.
    EXPECT_TRUE(social()->Social_Set_loadForNickName({3001, 3002}).empty());

    // 18 and 14 ask for each listed nickname with 16.
    f.net.sent.clear();
    ASSERT_TRUE(inject(18, Wire().u8(2).u32(1).u32(2)));
    ASSERT_TRUE(inject(14, Wire().u8(1).u32(3)));
    EXPECT_EQ((std::vector<uint16_t>{16, 16, 16}), f.net.ids());
}

TEST(SocialCaches, NicknameSearches)
{
    RecordingFixture f;
    social()->Social_Set_CS_QueryPlayerIDByNickname_Req("Kai");
    // Code 0 with player ID 0 counts as not found: the event is false and the search stays
    // pending.
    ASSERT_TRUE(inject(392, Wire().u16(0).u32(0).str("Kai")));
    EXPECT_EQ(0, f.sink.last(1026)->value);
    EXPECT_TRUE(social()->isNicknameSearchPending("Kai"));
    // A failure carries only its code and no nickname, so it cannot close a particular search.
    ASSERT_TRUE(inject(392, Wire().u16(12)));
    EXPECT_EQ(0, f.sink.last(1026)->value);
    ASSERT_TRUE(inject(392, Wire().u16(0).u32(4001).str("Kai")));
    EXPECT_EQ(1, f.sink.last(1026)->value);
    EXPECT_EQ(25, f.sink.last(1026)->space);
    EXPECT_FALSE(social()->isNicknameSearchPending("Kai"));
    // 392 has no attribute field, yet the entry it creates holds attribute 2.
    EXPECT_EQ(2, social()->findNicknameEntry(4001)->attribute);
    EXPECT_EQ(4001u, social()->Social_Set_findPlayerID("Kai"));

    social()->Social_Set_CS_QueryPlayerIDByNickname_Req("Lou");
    social()->Social_Set_onChangingLoginServer();
    EXPECT_FALSE(social()->isNicknameSearchPending("Lou"));
}

// A late answer finds its task gone (timed out, or settled by init) and
// touches nothing freed; run under the sanitizer build.
TEST(SocialCaches, LateAnswersAfterTimeOutAndInit)
{
    RecordingFixture f;
    DrivenClocks clocks;
    int runs = 0;
    // One wait for each of the three caches, all limited to 1 second, so the 1.5 second tick below
    // passes every limit.
    waitFor(social()->Social_Set_loadForDetail({5001}, 0x02), 1, runs);
    waitFor(social()->Social_Set_loadForNickName({5002}), 1, runs);
    waitFor(social()->Social_Set_loadForSocail({5003}, 0x80), 1, runs);
    clocks.tick();
    clocks.tick(1.5f);
    EXPECT_EQ(3, runs); // timed out: the actions still run
    clocks.tick();
    // The groups must be gone before the answers are injected, otherwise the late path would not
    // be exercised.
    EXPECT_EQ(0u, DelayTaskGroupManage::getInstance()->groupCount());
    ASSERT_TRUE(inject(19, details({{5001, 2}})));
    ASSERT_TRUE(inject(380, socialDesc(5002, "Max", 1)));
    ASSERT_TRUE(inject(380, socialDesc(5003, nullptr, 1)));
    clocks.tick();
    EXPECT_EQ(3, runs);

    // init fails the nickname waiters (their task runs at once) and empties
    // the detail cache (its waiter leaves the task).
    int afterInit = 0;
    Social_Set::Requires waits = social()->Social_Set_loadForNickName({5004});
    Social_Set::Requires more = social()->Social_Set_loadForDetail({5005}, 0x02);
    // Joined into one task, so the action can run only when init has released both the nickname
    // wait and the detail wait.
    waits.insert(waits.end(), more.begin(), more.end());
    waitFor(waits, 60, afterInit);
    clocks.tick();
    f.net.sent.clear();
    social()->init();
    EXPECT_EQ((std::vector<uint16_t>{15}), f.net.ids()); // the camp of the settled player
    clocks.tick();
    EXPECT_EQ(1, afterInit);
    ASSERT_TRUE(inject(380, socialDesc(5004, "Ned", 1)));
    ASSERT_TRUE(inject(19, details({{5005, 2}})));
    clocks.tick();
    EXPECT_EQ(1, afterInit);
    // init dropped the entry of 5005, so its late answer is ignored like that of any player
    // without an entry.
    EXPECT_EQ(nullptr, social()->Social_Set_findCraftPairs(5005));
}
