/*
 * Checks the text tables: markup parsing, lookups with arguments, and the names that lead from
 * client shows and hints to their records. A text is cut into segments with argument numbers
 * between them, and a lookup joins them again with the caller's arguments. Several tests reload a
 * table from damaged or missing files, because the readers keep a separate index that may outlive
 * the records. The tables must be loaded through extendedInitial or initial before a lookup.
 */
#include "ConfigTestSupport.h"
#include "config/texts.h"

using namespace configtest;
using Config::StringTableInfo;

namespace {

StringTableInfo text(uint32_t id, const std::string& t)
{
    StringTableInfo r;
    r.id = id;
    r.texts.push_back(ClientString(t.c_str()));
    return r;
}

class Texts : public ConfigFixture {
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        strings = Tarvik::Module<StringTableInfoReader>::m_instance;
        shows = Tarvik::Module<ClientShowInfoReader>::m_instance;
        hints = Tarvik::Module<ClientHintInfoReader>::m_instance;
        // A missing reader ends the setup here, so the tests can use the three pointers without
        // checking them.
        ASSERT_TRUE(strings && shows && hints);
    }
    StringTableInfoReader* strings = nullptr;
    ClientShowInfoReader* shows = nullptr;
    ClientHintInfoReader* hints = nullptr;
};

} // namespace

TEST(TextMarkup, Segments)
{
    struct Case {
        const char* text;
        std::vector<std::string> segments;
        std::vector<uint8_t> args;
    };
    // "#$" and one character mark an argument, numbered by the distance from '0', so 'A' gives 65
    // - 48 = 17. The bracketed forms cut the text without adding a number. "$#" becomes a line
    // break in the last segment but stays as it is in an earlier one, as the third row shows.
    const Case cases[] = {
        {"Gain #$1 gold and #$2 wood", {"Gain ", " gold and ", " wood"}, {1, 2}},
        {"Line one$#Line two", {"Line one\nLine two"}, {}},
        {"A$#B #$1 C$#D", {"A$#B ", " C\nD"}, {1}},
        {"Get #{4711}# now", {"Get ", " now"}, {}},
        {"#{5}#x#{6}#", {"", "x", ""}, {}},
        {"a#[e]#b#(f)#c", {"a", "b", "c"}, {}},
        {"ends in #$", {"ends in #$"}, {}},
        {"#$0zero#$Ax", {"", "zero", "x"}, {0, 17}},
        {"", {""}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto info = StringTableInfoReader::parseText(c.text);
        EXPECT_EQ(c.segments, info.segments);
        EXPECT_EQ(c.args, info.argNums);
    }
}

TEST_F(Texts, LookupsWithArguments)
{
    writeTable<StringTableInfo>("StringTableInfo.dat", {text(1, "Gain #$1 gold and #$2 wood"), text(2, "Get #{4711}# now"),
                                                        text(3, "#$0x#$9y"), text(4, "x #(77)# y #[e1]#")});
    ASSERT_TRUE(strings->extendedInitial(false));
    using S = std::vector<std::string>;
    EXPECT_EQ("Gain 5 gold and 7 wood", strings->GetStringInfo(1, S{"5", "7"}));
    // An argument that was not passed leaves its place empty.
    EXPECT_EQ("Gain 5 gold and  wood", strings->GetStringInfo(1, S{"5"}));
    EXPECT_EQ("Gain 5 gold and 7 wood", strings->GetStringInfo(1, std::vector<const char*>{"5", "7"}));
    // Arguments count from 1, so number 0 finds nothing, and neither does 9 in a list of two.
    EXPECT_EQ("xy", strings->GetStringInfo(3, S{"a", "b"}));
    EXPECT_EQ("", strings->GetStringInfo(99, S{"a"}));
    // Arguments go in as they are, never read as markup.
    EXPECT_EQ("Gain #$1 gold and $##{1}# wood", strings->GetStringInfo(1, S{"#$1", "$##{1}#"}));

    // Both pointers are taken before either is compared; a single shared buffer would make the
    // first show the second text.
    const char* a = strings->GetStringInfo(1);
    const char* b = strings->GetStringInfo(2);
    EXPECT_STREQ("Gain  gold and  wood", a); // both results stay valid
    EXPECT_STREQ("Get  now", b);
    EXPECT_STREQ("", strings->GetStringInfo(99));

    // The bracket tells what the id belongs to: "{}" a card, "[]" an equip, "()" a fund. A text
    // without that form gives an empty string.
    EXPECT_EQ("4711", strings->GetCardID(2));
    EXPECT_EQ("", strings->GetShowEquipID(2));
    EXPECT_EQ("", strings->GetFundID(2));
    EXPECT_EQ("77", strings->GetFundID(4));
    EXPECT_EQ("e1", strings->GetShowEquipID(4));
    EXPECT_EQ("", strings->GetCardID(99));

    std::vector<std::string> out{"keep"};
    // Segments are appended, and the unknown id 99 adds nothing.
    strings->GetStringVector(2, out);
    strings->GetStringVector(99, out);
    EXPECT_EQ((S{"keep", "Get ", " now"}), out);
}

TEST_F(Texts, LanguageIndexPastTheList)
{
    StringTableInfo none;
    none.id = 5; // no text at all
    writeTable<StringTableInfo>("StringTableInfo.dat", {none, text(6, "#{1}#")});
    ASSERT_TRUE(strings->extendedInitial(false));
    EXPECT_STREQ("", strings->GetStringInfo(5));
    // No parsed text exists for this record, although the record itself is loaded.
    EXPECT_FALSE(strings->findStringInfo(5));
    EXPECT_EQ("", strings->GetCardID(5));
    EXPECT_TRUE(strings->getItem(5));
}

TEST_F(Texts, FailedReloadKeepsTheOldIndex)
{
    writeTable<StringTableInfo>("StringTableInfo.dat", {text(1, "old")});
    ASSERT_TRUE(strings->extendedInitial(false));
    std::string partial = Config::Codec::writeTable(std::vector<StringTableInfo>{text(2, "#{8}#new"), text(3, "x")});
    // The count stands first with its low byte in front, so 3 replaces the true 2.
    partial[0] = 3; // announces one record more than it holds
    writeDat("StringTableInfo.dat", partial);
    EXPECT_FALSE(strings->extendedInitial(false));
    EXPECT_EQ(0, strings->initial());
    // Texts come from the index of the last good load, while GetCardID reads the current records.
    // After the failed load, id 1 therefore has a text but no record, and id 2 a card id but no
    // text.
    EXPECT_STREQ("old", strings->GetStringInfo(1));
    EXPECT_STREQ("", strings->GetStringInfo(2));
    EXPECT_EQ("8", strings->GetCardID(2)); // the records read before the error are there
    EXPECT_FALSE(strings->getItem(1));
}

TEST_F(Texts, PackagedCopyAtTheEarlyLoad)
{
    writePackaged("StringTableInfo.dat", Config::Codec::writeTable(std::vector<StringTableInfo>{text(1, "packaged")}));
    ::unlink(datPath("StringTableInfo.dat").c_str());
    // Without the flag a missing file is a failure; with it the packaged copy is used.
    EXPECT_FALSE(strings->extendedInitial(false));
    EXPECT_TRUE(strings->extendedInitial(true));
    EXPECT_STREQ("packaged", strings->GetStringInfo(1));
}

TEST_F(Texts, ClientShowAndHintNames)
{
    writeTable<StringTableInfo>("StringTableInfo.dat", {text(10, "#$1 days"), text(11, "eleven")});
    ASSERT_TRUE(strings->extendedInitial(false));
    // Records 3 and 8 share a name but point at different texts. If 3 won, the lookup below would
    // give "eleven" and not "3 days".
    writeTable<Config::ClientShowInfo>("ClientShowInfo.dat", {{3, ClientString("format_day"), 11},
                                                              {8, ClientString("format_day"), 10},
                                                              {9, ClientString("touch_exit"), 11}});
    ASSERT_TRUE(shows->extendedInitial(false));
    EXPECT_EQ(8u, shows->getItemFromName("format_day")->id); // the higher id wins
    EXPECT_EQ("3 days", shows->getClientShowStr("format_day", {"3"}));
    // Names are matched with their case.
    EXPECT_EQ("", shows->getClientShowStr("Format_day", {"3"}));
    EXPECT_FALSE(shows->getItemFromName(nullptr));

    writeTable<Config::ClientHintInfo>("ClientHintInfo.dat", {{1, ClientString("no_gold"), 11, {4, 5}}});
    hints->initial();
    auto h = hints->getItemFromName("no_gold");
    ASSERT_TRUE(h);
    EXPECT_EQ((std::vector<uint32_t>{4, 5}), h->values);
    EXPECT_FALSE(hints->getItemFromName("unknown"));

    // The client-show name index survives a failed reload; the hint index follows the records.
    writeDat("ClientShowInfo.dat", "xx");
    EXPECT_FALSE(shows->extendedInitial(false));
    EXPECT_TRUE(shows->getItemFromName("touch_exit"));
    writeDat("ClientHintInfo.dat", "xx");
    hints->initial();
    EXPECT_FALSE(hints->getItemFromName("no_gold"));
}

// Record 1 is written after record 2 but its word comes first, so the walk follows the ids and not
// the file. Its empty first group adds no word.
TEST_F(Texts, MaskWordsWalkInOrder)
{
    Config::MaskWordInfo a, b;
    a.id = 2;
    a.groups = {{{{ClientString("bad")}, {ClientString("worse")}}}};
    b.id = 1;
    b.groups = {{{}}, {{{ClientString("x")}}}};
    writeTable<Config::MaskWordInfo>("MaskWordInfo.dat", {a, b});
    auto* masks = Tarvik::Module<MaskWordInfoReader>::m_instance;
    masks->initial();
    std::vector<std::string> words;
    for (const auto& rec : masks->records())
        for (const auto& g : rec.groups)
            for (const auto& w : g.words) words.push_back(w.word.str());
    EXPECT_EQ((std::vector<std::string>{"x", "bad", "worse"}), words);
}
