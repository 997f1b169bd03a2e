// The chat screen's functions from a real UI space, over the chat module fed
// through its gateway handlers; the notice and chapter-challenge functions.
#include "support/ApiTest.h"
#include "support/TableRows.h"

#include "config/global.h"
#include "config/groups.h"
#include "config/texts.h"
#include "framework/time/Clock.h"
#include "modules/chat/Chat_Set.h"
#include "modules/quest/Quest_Set.h"
#include "modules/support/ModuleFixture.h"

using namespace modtest;

namespace {

// One chat line in the field order of message 163, which starts with a count byte. The count isn't
// written here, so a caller must put it before the lines it appends.
Wire line(uint32_t player, const std::string& name, const std::string& text)
{
    return Wire().u32(player).str(name).u16(3).u8(1).str(text).u8(0);
}

// Runs the chat functions in a UI space with a recording network, so a test can check both what a
// script reads and which messages it sends.
class ChatFunctions : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        // The clock reads this fixture's ms through a lambda that captures this, so TearDown has
        // to remove it before the fixture is destroyed.
        Tarvik::Clock::setTimeSource([this] { return ms; });
        Tarvik::Clock::instance().run();
        modules = std::make_unique<RecordingFixture>();
        Chat_Set::getInstance()->init();
        ui = space(0, "chatUI");
    }
    void TearDown() override
    {
        modules.reset();
        Tarvik::Clock::setTimeSource(nullptr);
        // Each reader is checked for null, so the clean-up works whether or not it exists by now.
        if (auto* g = Tarvik::Module<GlobalConfigInfoReader>::m_instance) g->clearData();
        if (auto* d = Tarvik::Module<DemandGroupInfoReader>::m_instance) d->clearData();
        if (auto* c = Tarvik::Module<ConsumeGroupInfoReader>::m_instance) c->clearData();
        if (auto* b = Tarvik::Module<SystemBroadcastInfoReader>::m_instance) b->clearData();
        ApiTest::TearDown();
    }
    std::vector<uint16_t> sentIds() const { return modules->net.ids(); }

    // No test moves this on, so the repeat guard below is exercised at a single moment.
    int64_t ms = 5000000;
    std::unique_ptr<RecordingFixture> modules;
    QuiraSpace* ui = nullptr;
};

} // namespace

TEST_F(ChatFunctions, ChannelsAndTheirItems)
{
    EXPECT_EQ(number(ui, "GetReceiveMessageNum()"), 0);
    ASSERT_TRUE(inject(163, Wire().u8(2).raw(line(7, "Ann", "hi")).raw(line(8, "Bob", "yo"))));
    EXPECT_EQ(number(ui, "GetAllChatItemNum(0)"), 2);
    EXPECT_EQ(number(ui, "GetAllChatItemNum(2)"), 0);
    EXPECT_EQ(number(ui, "GetReceiveMessageNum()"), 2);
    EXPECT_EQ(number(ui, "#GetChatItemInfo(0, 0)"), 7);
    EXPECT_EQ(number(ui, "#GetChatItemInfo(0, 2)"), 0); // the item count itself
    EXPECT_EQ(number(ui, "#GetChatItemInfo(9, 0)"), 0);
    EXPECT_EQ(eval(ui, "tostring(GetChatItemInfo(0, 65536)[2] == GetChatItemInfo(0, 0)[2])"), "true"); // cut to 16 bits
    // The comparison with item 0 matters: without it, the check would also pass if every index
    // gave the same line.
    EXPECT_EQ(eval(ui, "tostring(GetChatItemInfo(0, 65537)[2] == GetChatItemInfo(0, 1)[2] and "
                       "GetChatItemInfo(0, 1)[2] ~= GetChatItemInfo(0, 0)[2])"),
              "true");
    // A negative index finds nothing; taken as 16 bits it would be 65535, still past the two
    // lines.
    EXPECT_EQ(number(ui, "#GetChatItemInfo(0, -1)"), 0);
}

TEST_F(ChatFunctions, RepeatGuardAndSending)
{
    // The same text passes three times in a row and is refused with -1 on the fourth.
    EXPECT_EQ(eval(ui, "table.concat({CheckChatMessage('a'), CheckChatMessage('a'), CheckChatMessage('a'), "
                       "CheckChatMessage('a')}, ',')"),
              "0,0,0,-1");
    // A different text breaks the run, so "a", refused just before, is accepted again.
    EXPECT_EQ(eval(ui, "table.concat({CheckChatMessage('b'), CheckChatMessage('a')}, ',')"), "0,0");

    std::string fits(120, 'x'), over(121, 'x');
    ASSERT_EQ(run(ui, "SendChatMessage(0, 0, 0, '" + fits + "') SendChatMessage(0, 0, 0, '" + over + "') "
                      "SendChatMessage(0, 0, 0, '') SendChatMessage(0, 0, 0, string.rep('x', 65535)) "
                      "SendChatMessage(7, 0, 0, 'x') SendChatMessage(2, 4000000000, 0, 'w') IsPlayerOnline(77)"),
              "");
    // Six sends and one online query leave four messages, so three sends are dropped, and without
    // a script error. The send on channel 2 goes out as 187 and the query as 184.
    std::vector<uint16_t> want = {186, 186, 187, 184};
    ASSERT_EQ(sentIds(), want);
    const auto& sent = modules->net.sent;
    // 4000000000 doesn't fit a signed 32-bit integer, so this shows that the player id reaches the
    // wire unsigned. Only the first four bytes are compared.
    EXPECT_EQ(Bytes(sent[2].payload.begin(), sent[2].payload.begin() + 4), Bytes(Wire().u32(4000000000u)));
    EXPECT_EQ(sent[3].payload, Bytes(Wire().u32(77)));
    // The repeat guard doesn't judge length: even 65535 characters pass it.
    EXPECT_EQ(number(ui, "CheckChatMessage(string.rep('y', 65535))"), 0);
    EXPECT_NE(run(ui, "SendChatMessage(0, 0, 0)"), ""); // a missing argument is the binding's error
}

TEST_F(ChatFunctions, WhatChattingDemandsAndCosts)
{
    EXPECT_EQ(number(ui, "#GetChatDemandGroup(5)"), 0); // no settings record
    Config::GlobalConfigInfo settings;
    settings.id = 1;
    // Each row pairs demand groups with consume groups. Group 99 doesn't exist and group 5 is
    // named in both rows.
    settings.chat = {{{1, 99}, {5}}, {{2}, {5, 6}}};
    loadRows<GlobalConfigInfoReader>(std::vector<Config::GlobalConfigInfo>{settings});
    loadRows<DemandGroupInfoReader>(std::vector<Config::DemandGroupInfo>{
        {1, "lv", {Config::DemandItem{Config::DEMAND_PROPERTY, 12, 3, 99, 0}}},
        {2, "gold", {Config::DemandItem{Config::DEMAND_FUND, 7, 10, 0, 0}}}});
    loadRows<ConsumeGroupInfoReader>(std::vector<Config::ConsumeGroupInfo>{
        {5, "gold", {Config::ConsumeItem{{0, 7}, 4}}}, {6, "more", {Config::ConsumeItem{{0, 8}, 2}}}});
    // Rows in order, groups in order, a missing group skipped; only the asked type.
    EXPECT_EQ(number(ui, "#GetChatDemandGroup(5)"), 2);
    // Type 0 keeps the fund demand, 3 the property demand, 5 both, and 6 matches neither.
    EXPECT_EQ(number(ui, "#GetChatDemandGroup(0)"), 1);
    EXPECT_EQ(number(ui, "GetChatDemandGroup(3)[1].key1"), 12);
    EXPECT_EQ(number(ui, "#GetChatDemandGroup(6)"), 0);
    // Group 5 counts once for each row that names it, so the items are 5, 5 and 6, with no merging
    // of duplicates.
    EXPECT_EQ(number(ui, "#GetChatConsumeGroup(5)"), 3);
    EXPECT_EQ(number(ui, "#GetChatConsumeGroup(3)"), 0);
}

TEST_F(ChatFunctions, NoticesAndTheChapterChallenge)
{
    EXPECT_EQ(number(ui, "#GetNotice()"), 0);
    EXPECT_EQ(number(ui, "GetNoticeType()"), 0);
    // The kind 70000 is chosen to exceed 16 bits, so the script sees 4464.
    loadRows<SystemBroadcastInfoReader>(std::vector<Config::SystemBroadcastInfo>{{5, 0, 70000}});
    ASSERT_TRUE(inject(160, Wire().str("Hero").u32(5)));
    EXPECT_EQ(number(ui, "GetNoticeType()"), 70000 - 65536); // the low 16 bits of the module's kind
    EXPECT_EQ(eval(ui, "GetNotice()[1]"), "Hero");

    Quest_Set::getInstance()->init();
    // No answer to the first challenge arrives between the two calls, so the second sends nothing
    // and the only 446 carries 12.
    ASSERT_EQ(run(ui, "fighttest(12) fighttest(13)"), "");
    ASSERT_EQ(sentIds(), (std::vector<uint16_t>{446}));
    EXPECT_EQ(modules->net.sent[0].payload, Bytes(Wire().u32(12).u8(0)));
    Quest_Set::getInstance()->init();
}
