// Chat lines, masking, the repeat check and the broadcasts.
#include <gtest/gtest.h>


#include "config/codec/WriteArchive.h"
#include "config/global.h"
#include "config/texts.h"
#include "framework/time/Clock.h"
#include "modules/chat/Chat_Set.h"
#include "support/LogFiles.h"
#include "support/ModuleFixture.h"

using namespace modtest;

namespace {

// Checks the chat module by feeding it encoded server messages and then reading its getters, the
// recorded events and the requests it sent. The fixture puts its own time source under the clock
// and loads a mask table of two words, then takes both away again. The helper here builds the
// content block that sent and received lines share: a count of one text unit, the text and a zero
// byte.
Wire content(const std::string& text)
{
    return Wire().u8(1).str(text).u8(0);
}

// The time source captures this fixture, so the destructor has to remove it before ms is gone. The
// clock is run once before chat->init(), so init already meets the driven time.
struct ChatFixture : RecordingFixture {
    Chat_Set* chat = Chat_Set::getInstance();
    int64_t ms = 1000000;
    ChatFixture()
    {
        Tarvik::Clock::setTimeSource([this] { return ms; });
        Tarvik::Clock::instance().run();
        Config::MaskWordInfo mask;
        mask.id = 1;
        mask.groups.resize(1);
        mask.groups[0].words = {Config::MaskWord{ClientString("bad")}, Config::MaskWord{ClientString("ugly")}};
        loadTable<MaskWordInfoReader>(std::vector<Config::MaskWordInfo>{mask});
        chat->init();
    }
    ~ChatFixture()
    {
        Tarvik::Clock::setTimeSource(nullptr);
        Tarvik::Module<MaskWordInfoReader>::m_instance->clearData();
    }
    // Counts from the fixture's start, not from the previous call: at(30) sets 1030000 ms. The
    // clock is run afterwards to take the new time.
    void at(int seconds)
    {
        ms = 1000000 + int64_t(seconds) * 1000;
        Tarvik::Clock::instance().run();
    }
};

} // namespace

TEST(Chat, RepeatCheckOverTheWindow)
{
    ChatFixture f;
    struct Step {
        int t;
        const char* text;
        int result;
    };
    // Three equal lines pass; the fourth at 30 and the next at 100 are refused with -1. At 281 the
    // text passes again, 181 s after the last refused try. The "hi" at 284 is just the third since
    // then, so it passes whether or not "yo" counts.
    const Step steps[] = {{0, "hi", 0},   {10, "hi", 0},   {20, "hi", 0},  {30, "hi", -1},
                          {100, "hi", -1}, {281, "hi", 0}, {282, "hi", 0}, {283, "yo", 0}, {284, "hi", 0}};
    for (const auto& s : steps) {
        f.at(s.t);
        EXPECT_EQ(s.result, f.chat->Chat_Set_CheckSelfChat(s.text)) << "T+" << s.t << " " << s.text;
    }
}

TEST(Chat, SendLimitsAndTypes)
{
    ChatFixture f;
    f.chat->Chat_Set_SendChatMessage(0, 0, 0, std::string(120, 'a'));
    f.chat->Chat_Set_SendChatMessage(0, 0, 0, std::string(121, 'a'));
    f.chat->Chat_Set_SendChatMessage(1, 0, 0, "g");
    f.chat->Chat_Set_SendChatMessage(2, 9, 0, "w");
    f.chat->Chat_Set_SendChatMessage(3, 9, 0, "x");
    // Five calls give three messages: 120 characters pass and 121 do not, and type 3 sends
    // nothing. The type 2 payload carries the target 9 ahead of the content.
    ASSERT_EQ((std::vector<uint16_t>{186, 56, 187}), f.net.ids());
    EXPECT_EQ(Bytes(content("g")), f.net.sent[1].payload);
    EXPECT_EQ(Bytes(Wire().u32(9).raw(content("w"))), f.net.sent[2].payload);
}

TEST(Chat, WorldLinesAreMaskedAndKeptForty)
{
    ChatFixture f;
    Wire three = Wire().u8(3);
    for (int i = 0; i < 3; ++i) three.u32(uint32_t(i)).str("N").u16(5).raw(content("a bad and ugly bad"));
    ASSERT_TRUE(inject(163, three));
    EXPECT_EQ(3, f.chat->getNewLines());
    EXPECT_EQ(3, f.chat->Chat_Set_getAllChatItemNum(0));
    std::vector<Tarvik::TinyBinary> info;
    f.chat->Chat_Set_getChatItemInfo(0, 2, info);
    // An item is read as seven values; index 0 is the number sent first in the line and index 4
    // its text.
    ASSERT_EQ(7u, info.size());
    std::string text;
    info[4] >> text;
    EXPECT_EQ("a *** and *** bad", text); // the first occurrence of each word
    EXPECT_EQ(25, f.sink.last(1028)->space);

    // Adds 38 lines to the three above, 41 in all, one more than is kept. Index 0 then holds
    // number 1 and index 39 holds number 40.
    for (int i = 3; i < 41; ++i) ASSERT_TRUE(inject(163, Wire().u8(1).u32(uint32_t(i)).str("N").u16(0).u8(0)));
    EXPECT_EQ(40, f.chat->Chat_Set_getAllChatItemNum(0));
    info.clear();
    f.chat->Chat_Set_getChatItemInfo(0, 0, info);
    uint32_t first = 0;
    info[0] >> first;
    EXPECT_EQ(1u, first); // line 0 was pushed out by the 41st
    info.clear();
    f.chat->Chat_Set_getChatItemInfo(0, 39, info);
    info[4] >> text;
    EXPECT_EQ("", text); // a content without units keeps one empty unit
}

TEST(Chat, OperatorBroadcastAndSystemNotice)
{
    ChatFixture f;
    ASSERT_TRUE(inject(170, content("maintenance")));
    EXPECT_EQ((std::vector<uint16_t>{1014, 1028, 1028}), f.sink.types());
    EXPECT_EQ(1, f.chat->Chat_Set_getAllChatItemNum(0));
    EXPECT_EQ(1, f.chat->Chat_Set_getAllChatItemNum(1));
    EXPECT_EQ(1, f.chat->Chat_Set_getNoticeType());
    std::vector<std::string> notice;
    f.chat->Chat_Set_getNoticeString(notice);
    // An operator's text arrives in the fifth place with four empty strings before it, while the
    // table broadcast below puts its first parameter in place 0.
    EXPECT_EQ((std::vector<std::string>{"", "", "", "", "maintenance"}), notice);

    // The row ties broadcast 5 to text 8, and its third value is what Chat_Set_getNoticeType
    // returns later.
    SystemBroadcastInfoReader* broadcasts =
        loadTable<SystemBroadcastInfoReader>(std::vector<Config::SystemBroadcastInfo>{{5, 8, 0x10003}});
    Config::StringTableInfo text;
    text.id = 8;
    text.texts = {ClientString("Got #{1001}# from #$1")};
    StringTableInfoReader* strings = Tarvik::Module<StringTableInfoReader>::create();
    std::string bytes = Config::Codec::writeTable(std::vector<Config::StringTableInfo>{text});
    strings->clearData();
    ASSERT_TRUE(strings->load(bytes.data(), bytes.size(), "StringTableInfo.dat"));
    strings->extendedInitial(false); // rebuilds the segment index from the search paths: none here
    // Drops the events of the operator broadcast, so the empty list below speaks for the unknown
    // id 99 alone.
    f.sink.events.clear();
    ASSERT_TRUE(inject(160, Wire().str("Hero").u32(99))); // unknown broadcast: nothing
    EXPECT_TRUE(f.sink.events.empty());
    ASSERT_TRUE(inject(160, Wire().str("Hero").u32(5)));
    EXPECT_EQ((std::vector<uint16_t>{1014}), f.sink.types());
    EXPECT_EQ(0x10003, f.chat->Chat_Set_getNoticeType());
    notice.clear();
    f.chat->Chat_Set_getNoticeString(notice);
    ASSERT_GE(notice.size(), 4u);
    EXPECT_EQ("Hero", notice[0]);
    broadcasts->clearData();
}

TEST(Chat, WhispersOnlyFromFriends)
{
    ChatFixture f;
    // 77 is not a friend yet, so neither the incoming whisper (181) nor the answer with code 0
    // (183) is kept or raises an event; the log line is the one trace.
    ASSERT_TRUE(inject(181, Wire().u32(77).raw(content("psst"))));
    ASSERT_TRUE(inject(183, Wire().u16(0).u32(77).raw(content("psst"))));
    EXPECT_EQ(0, f.chat->Chat_Set_getAllChatItemNum(2));
    EXPECT_TRUE(f.sink.events.empty());
    std::string logged = loggedText(f.log.dir);
    const std::string line = "Chat_Set::P_SC_WhisperChat_Ntf send playerID is not friend!";
    EXPECT_NE(std::string::npos, logged.find(line));
    ASSERT_TRUE(inject(183, Wire().u16(4).u32(77).raw(content("psst"))));
    ASSERT_TRUE(inject(185, Wire().u16(0).u32(1)));
    ASSERT_TRUE(inject(237, Wire().u16(1)));
    std::vector<std::tuple<int, uint16_t, int>> raised;
    for (const auto& e : f.sink.events) raised.push_back({e.space, e.type, e.value});
    // No event had been raised before these three messages, so the list is exactly theirs. A code
    // other than 0 shows as value 0, and code 0 as value 1.
    EXPECT_EQ((std::vector<std::tuple<int, uint16_t, int>>{{25, 1029, 0}, {25, 1030, 1}, {6, 1034, 0}}), raised);

    // Once 77 is a friend (203), the whisper is kept under the friend's nickname.
    ASSERT_TRUE(inject(203, Wire().u16(0).u8(1).u32(77).str("Pal").u16(3).u16(0).u32(0).u32(0).u32(0).u8(0).u8(0).u8(0)));
    ASSERT_TRUE(inject(181, Wire().u32(77).raw(content("psst"))));
    EXPECT_EQ(1, f.chat->Chat_Set_getAllChatItemNum(2));
}
