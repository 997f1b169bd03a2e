/*
 * Checks how demand, cost and award items are decoded from hand-built bytes, and how award and
 * cost keys compare. The decoding tests build a table with groupTable(), one item per record, and
 * pass it to load(), which writes the file and runs the reader; record ids count from 1, so the
 * first body is found under id 1. Since records follow each other without gaps, a body read at the
 * wrong length would disturb the records after it. The key tests build keys in memory and use no
 * file.
 */
#include "ConfigTestSupport.h"
#include "config/groups.h"

using namespace configtest;
using namespace Config;

namespace {

class Items : public ConfigFixture {
protected:
    // One group per body: a table of records id 1, 2, ... holding one item each.
    static std::string groupTable(const std::vector<std::string>& itemBodies)
    {
        Bytes b;
        b.u32(uint32_t(itemBodies.size()));
        // Each record is its id, the name, a one-byte item count of 1 and the body as given, so a
        // deliberately short or oversized body reaches the reader unchanged.
        for (size_t i = 0; i < itemBodies.size(); ++i) b.u32(uint32_t(i + 1)).str("g").u8(1).raw(itemBodies[i]);
        return b;
    }

    template <class R> R& load(const std::string& bytes)
    {
        writeDat(R::FileName, bytes);
        R& r = *Tarvik::Module<R>::m_instance;
        r.initial();
        return r;
    }
};

std::string bytes(const Bytes& b)
{
    return b.bytes();
}

} // namespace

TEST_F(Items, DemandKindsAndTheirSlots)
{
    struct Case {
        std::string body;
        uint32_t kind, s1, s2, s3, s4;
    };
    // Slots fill in reading order whatever the width on disk: kind 2 has a u32 followed by two
    // single bytes, kinds 4 and 5 start with a 16-bit value, and slots that a kind does not use
    // stay 0.
    const Case cases[] = {
        {bytes(Bytes().u32(0).u32(11).u32(1).u32(9)), 0, 11, 1, 9, 0},
        {bytes(Bytes().u32(1).u32(29).u32(2).u32(5)), 1, 29, 2, 5, 0},
        {bytes(Bytes().u32(2).u32(1001).u8(3).u8(1)), 2, 1001, 3, 1, 0},
        {bytes(Bytes().u32(3).u32(40).u32(2).u32(10).u32(20)), 3, 40, 2, 10, 20},
        {bytes(Bytes().u32(4).u16(0xBEEF).u32(6).u32(7)), 4, 0xBEEF, 6, 7, 0},
        {bytes(Bytes().u32(5).u16(7).u32(100).u32(0xFFFFFFFF)), 5, 7, 100, 0xFFFFFFFF, 0},
        {bytes(Bytes().u32(6).u32(100).u32(200)), 6, 100, 200, 0, 0},
        {bytes(Bytes().u32(9)), 9, 0, 0, 0, 0}, // unknown kind: nothing more is read
    };
    std::vector<std::string> bodies;
    for (const auto& c : cases) bodies.push_back(c.body);
    auto& reader = load<DemandGroupInfoReader>(groupTable(bodies));
    ASSERT_EQ(std::size(cases), reader.size());
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        auto g = reader.getItem(uint32_t(i + 1));
        ASSERT_TRUE(g);
        ASSERT_EQ(1u, g->items.size());
        const DemandItem& d = g->items[0];
        const Case& c = cases[i];
        EXPECT_EQ(c.kind, d.kind);
        EXPECT_EQ((std::vector<uint32_t>{c.s1, c.s2, c.s3, c.s4}), (std::vector<uint32_t>{d.slot1, d.slot2, d.slot3, d.slot4}));
    }
    // An unknown kind is accepted without an error, so the log stays empty with all eight records
    // loaded.
    EXPECT_EQ("", errorLog());
}

TEST_F(Items, CostIdOnlyForFundsAndCooldowns)
{
    // The third body has no id word, so its key stays 0; 0xFFFFFFFB read as a signed 32-bit amount
    // is -5.
    auto& reader = load<ConsumeGroupInfoReader>(groupTable({bytes(Bytes().u32(0).u32(7).u32(300)),
                                                            bytes(Bytes().u32(1).u32(3).u32(60)),
                                                            bytes(Bytes().u32(3).u32(0xFFFFFFFB))}));
    ASSERT_EQ(3u, reader.size());
    const ConsumeItem fund = reader.getItem(1)->items.at(0);
    const ConsumeItem cooldown = reader.getItem(2)->items.at(0);
    const ConsumeItem inert = reader.getItem(3)->items.at(0); // kind word, then directly the amount
    EXPECT_EQ((std::vector<int64_t>{0, 7, 300}), (std::vector<int64_t>{fund.key.kind, fund.key.key, fund.amount}));
    EXPECT_EQ((std::vector<int64_t>{1, 3, 60}), (std::vector<int64_t>{cooldown.key.kind, cooldown.key.key, cooldown.amount}));
    EXPECT_EQ((std::vector<int64_t>{3, 0, -5}), (std::vector<int64_t>{inert.key.kind, inert.key.key, inert.amount}));
}

TEST_F(Items, AwardKindsAndTheirBodies)
{
    // Kind 2, id 1001, phase 3, then a 16-bit count of two pairs, each a one-byte category and a
    // 16-bit value. uint16_t(-4) is written as 0xFFFC and must read back as -4.
    Bytes capsule = Bytes().u8(2).u32(1001).u8(3).u16(2).u8(1).u16(uint16_t(-4)).u8(15).u16(9);
    // Award kinds take one byte, unlike the u32 kinds of demands and costs, and each body is
    // followed by the u32 count that the last check compares.
    auto& reader = load<AwardGroupInfoReader>(groupTable({
        bytes(Bytes().u8(0).u16(7).u32(100)),
        bytes(Bytes().u8(1).u16(29).u32(1)),
        bytes(Bytes(capsule).u32(2)),
        bytes(Bytes().u8(3).u32(40).u32(2).u32(3)),
        bytes(Bytes().u8(4).u32(5).u32(60)),
        bytes(Bytes().u8(5).u32(77).u16(3).raw("xyz").u32(4)),
        bytes(Bytes().u8(6).u32(8).u32(5)),
        bytes(Bytes().u8(7).u32(9).u32(10).u32(6)),
        bytes(Bytes().u8(200).u32(7)), // unknown kind: no body, the count still follows
    }));
    ASSERT_EQ(9u, reader.size());
    auto item = [&](uint32_t id) { return reader.getItem(id)->items.at(0); };
    EXPECT_EQ(7, item(1).key.body.fund);
    EXPECT_EQ(29, item(2).key.body.craft);
    // item() returns a copy, and binding a reference to a part of that temporary keeps the whole
    // copy alive for the checks below.
    const auto& c = item(3).key.body.capsule;
    EXPECT_EQ(1001u, c.id);
    EXPECT_EQ(3, c.phase);
    ASSERT_EQ(2u, c.faculties.size());
    EXPECT_EQ((FacultyCategoryPair{1, -4}), c.faculties[0]);
    EXPECT_EQ((FacultyCategoryPair{15, 9}), c.faculties[1]);
    EXPECT_EQ((QuestAchievementKey{40, 2}), item(4).key.body.quest);
    EXPECT_EQ(5u, item(5).key.body.cooldown);
    EXPECT_EQ(77u, item(6).key.body.custom.id);
    EXPECT_EQ("xyz", std::string(reinterpret_cast<const char*>(item(6).key.body.custom.data.data()), 3));
    EXPECT_EQ(8u, item(7).key.body.value);
    EXPECT_EQ(9u, item(8).key.body.pair.first);
    EXPECT_EQ(10u, item(8).key.body.pair.second);
    EXPECT_EQ(200, item(9).key.kind);
    std::vector<uint32_t> counts;
    for (uint32_t id = 1; id <= 9; ++id) counts.push_back(item(id).count);
    EXPECT_EQ((std::vector<uint32_t>{100, 1, 2, 3, 60, 4, 5, 6, 7}), counts);
}

// Each bad record fails with the stream's text behind the table and record;
// the records before it stay.
TEST_F(Items, DecodingFailuresNameTableAndRecord)
{
    // Builds a kind 2 body with n pairs; the limit is 12, so 12 must load and 13 must fail.
    auto faculties = [](uint16_t n) {
        Bytes b = Bytes().u8(2).u32(1).u8(0).u16(n);
        for (uint16_t i = 0; i < n; ++i) b.u8(1).u16(1);
        return b.u32(1);
    };
    std::string bin121(121, 'b');
    struct Case {
        std::string badBody;
        const char* text;
    };
    // Two bodies exceed a limit by one, 13 over 12 and 121 over 120. The other two end early: 5
    // bytes where 100 were announced, and a kind 3 body that stops after its first word.
    const Case cases[] = {
        {bytes(faculties(13)), ":: >> VarArray size(13) larger than 12"},
        {bytes(Bytes().u8(5).u32(1).u16(121).raw(bin121).u32(1)), ":: >> Binary size(121) larger than 120"},
        {bytes(Bytes().u8(5).u32(1).u16(100).raw("short")), "::ReadData > getRemainingRData()"},
        {bytes(Bytes().u8(3).u32(1)), "Read Data > Valid Size !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The log grows from case to case, so only the text added by this load is searched.
        std::string before = errorLog();
        auto& reader = load<AwardGroupInfoReader>(groupTable({bytes(faculties(12)), c.badBody}));
        EXPECT_EQ(1u, reader.size());
        EXPECT_EQ(12u, reader.getItem(1)->items.at(0).key.body.capsule.faculties.size());
        std::string logged = errorLog().substr(before.size());
        // The position in (1/2) starts at zero, so it points to the second of two records, the bad
        // one.
        EXPECT_NE(std::string::npos, logged.find("AwardGroupInfo.dat\"(1/2):" + std::string(c.text))) << logged;
    }
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ("Failed to read \nAwardGroupInfo.dat", host.boxes.back().first);
}

TEST(ItemKeys, AwardKeyEquality)
{
    auto key = [](uint8_t kind) {
        AwardItemKey k;
        k.kind = kind;
        return k;
    };
    // Each variant below copies a base key and changes one detail, so an unequal result can only
    // come from that detail.
    AwardItemKey custom = key(AWARD_CUSTOM);
    custom.body.custom.id = 5;
    custom.body.custom.data.setData("abc", 3);
    AwardItemKey customByte = custom;
    customByte.body.custom.data.data()[2] = 'd';
    AwardItemKey customShort = custom;
    customShort.body.custom.data.setSize(2);

    AwardItemKey card = key(AWARD_CAPSULE);
    card.body.capsule.id = 1001;
    card.body.capsule.phase = 2;
    card.body.capsule.faculties.push_back({1, 5});
    AwardItemKey cardValue = card;
    cardValue.body.capsule.faculties[0].value = 6;
    AwardItemKey cardMore = card;
    // The added pair repeats the first, so the pairs both keys have are equal and only the count
    // differs.
    cardMore.body.capsule.faculties.push_back({1, 5});
    AwardItemKey cardPhase = card;
    cardPhase.body.capsule.phase = 3;

    AwardItemKey fund7 = key(AWARD_FUND);
    fund7.body.fund = 7;
    AwardItemKey fund7Other = fund7;
    fund7Other.body.craft = 99; // another kind's alternative is not compared
    AwardItemKey craft7 = key(AWARD_CRAFT);
    craft7.body.craft = 7;
    AwardItemKey kind7 = key(AWARD_KIND7);
    kind7.body.pair = {1, 2};
    AwardItemKey kind7b = kind7;
    kind7b.body.pair.second = 3;
    // For a kind without a known body only the kind is compared, so the differing fund values do
    // not matter.
    AwardItemKey unknownA = key(9), unknownB = key(9);
    unknownB.body.fund = 4;

    struct Case {
        const char* what;
        AwardItemKey a, b;
        bool equal;
    };
    const Case cases[] = {
        {"same custom", custom, custom, true},
        {"custom data byte", custom, customByte, false},
        {"custom length", custom, customShort, false},
        {"same card", card, card, true},
        {"card faculty value", card, cardValue, false},
        {"card faculty count", card, cardMore, false},
        {"card phase", card, cardPhase, false},
        {"fund, other alternative", fund7, fund7Other, true},
        {"kinds differ", fund7, craft7, false},
        {"kind 7 second", kind7, kind7b, false},
        {"unknown kind", unknownA, unknownB, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.equal, c.a == c.b) << c.what;
        EXPECT_EQ(!c.equal, c.a != c.b) << c.what;
    }
}

TEST(ItemKeys, CostKeyOrder)
{
    struct Case {
        ConsumeItemKey a, b;
        bool less, greater;
    };
    // Kinds above 1 ignore the id, so {2, 1} and {2, 9} would share a single entry in a std::map
    // ordered by this key.
    const Case cases[] = {
        {{0, 9}, {1, 1}, true, false},   // kind first
        {{0, 3}, {0, 7}, true, false},   // then the fund id
        {{1, 2}, {1, 2}, false, false},  // equal
        {{0, 0x80000000u}, {0, 1}, false, true}, // unsigned ids
        {{2, 1}, {2, 9}, false, false},  // kinds above 1: equivalent
        {{1, 9}, {2, 0}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a.kind) + "/" + std::to_string(c.a.key) + " vs " + std::to_string(c.b.kind) + "/" +
                     std::to_string(c.b.key));
        // Both directions are tested because one false result alone does not tell equal keys from
        // a greater one.
        EXPECT_EQ(c.less, c.a < c.b);
        EXPECT_EQ(c.greater, c.b < c.a);
    }
}
