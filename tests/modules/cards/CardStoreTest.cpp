// The card store through the real handler table, over card tables written by
// the table writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/cards/capsules.h"
#include "modules/cards/CardRules.h"
#include "modules/frame/GameEvents.h"
#include "modules/cards/Unit_Set.h"
#include "support/CardTables.h"
#include "support/CardWire.h"
#include "support/ModuleFixture.h"

using namespace modtest;

namespace {

// Feeds server messages, built byte by byte, through the handlers and checks what comes out:
// getter values, raised events, sent messages, message boxes and log lines. The fixture first
// writes a small set of tables for bases 12 and 13, so the expected numbers trace back to those
// rows. Most fixture tests inject 431 to hand over cards and then question the store or the r_
// functions. The notice tests also move time by passing seconds to update(), and the reset tests
// read the answer to message 234.
Bytes update(std::initializer_list<std::tuple<uint64_t, uint32_t, uint8_t, std::vector<Faculty>>> cards)
{
    Wire w;
    w.u8(uint8_t(cards.size()));
    for (const auto& c : cards) carryStatus(w, std::get<0>(c), std::get<1>(c), std::get<2>(c), std::get<3>(c));
    return w;
}

// Base 12 takes its owned generation for its appearance (deploy tag 2), 13 does not.
class CardStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        // evolution point, group, rarity, phase, race, attack, deploy, talent set, talent max,
        // skill set, skill max, max level, trait rule, reserved, attribute template, text
        tables.table("CapsuleInfo.dat", {R"([12,[[0,0,4,1,5,6,2,0,0,21,0,30,0,0,0,"a"],[0,0,7,3,5,6,2,0,0,21,0,60,0,0,0,"b"]]])",
                                         R"([13,[[0,0,2,1,8,9,1,0,0,21,0,20,0,0,0,"c"]]])"});
        // Skill names are reached in steps: base 12 names skill set 21, that set names template
        // 61, and the template names text 9001, which gives "Fire Breath". The stars of base 13
        // lead to template 62 and text 9002 instead.
        tables.table("nakeSkillInfo.dat", {"[21,[[61,1,1]]]"});
        tables.table("SkillGrowthTemplateInfo.dat", {"[61,9001,0,0,[]]", "[62,9002,0,0,[]]"});
        tables.table("StringTableInfo.dat", {R"([9001,["Fire Breath"]])", R"([9002,["Dragon Roar"]])"});
        // Stars 1 and 2 of base 13 point at appearance rows 201 and 202, which carry models 3001
        // and 3002. A star beyond 2 has no entry.
        tables.table("StarsUpgradeInfo.dat", {"[13,[[1,201,62,[0,0,0,0],[]],[2,202,62,[0,0,0,0],[]]]]"});
        tables.table("UnitAppearanceInfo.dat",
                     {R"([201,3001,0,0,0,0,0,"","","",""])", R"([202,3002,0,0,0,0,0,"","","",""])"});
        Unit_Set::getInstance()->Unit_Set_loadPlayerCapsule_Req();
        // Empties the send list after the load request, because the reset test expects nothing
        // there and then reads sent[0] as its own message.
        f.net.sent.clear();
    }
    Unit_Set& cards() { return *Unit_Set::getInstance(); }
    // The overflow lines of the day's log, in order (the warnings' own file repeats them).
    std::vector<std::string> overflowLines()
    {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(f.log.dir)) {
            // A warning is also written to a file whose name starts with Warning_. Reading that
            // file too would count such a line twice.
            if (!e.is_regular_file() || e.path().filename().string().rfind("Warning_", 0) == 0) continue;
            std::ifstream in(e.path());
            for (std::string line; std::getline(in, line);) {
                // Keeps the text from the marker onward, so whatever the log puts in front of it
                // does not enter the comparison.
                const size_t at = line.find(":: >> VarArray");
                if (at != std::string::npos) out.push_back(line.substr(at));
            }
        }
        return out;
    }

    // Members are built in this order and destroyed in reverse, so the table folder exists before
    // the recording fixture and outlives it.
    CardTableFolder tables;
    RecordingFixture f;
};

} // namespace

TEST(CardIds, CompositeFromTenMillionAndOne)
{
    // The smallest composite id is 10000001, which splits into 10, 0 and 1. 10000000 itself is
    // refused, and other tests use it as their example of an id that is not composite.
    Unit_Set::CapsuleIdParts id;
    EXPECT_FALSE(Unit_Set::Unit_Set_parseCapsuleId(10000000, id));
    EXPECT_FALSE(Unit_Set::Unit_Set_parseCapsuleId(1000001, id)); // the reader would split this one
    ASSERT_TRUE(Unit_Set::Unit_Set_parseCapsuleId(10000001, id));
    EXPECT_EQ(10u, id.nake);
    EXPECT_EQ(0u, id.middle);
    EXPECT_EQ(1u, id.low);
}

// A later registration of an id wins, so the order is part of the module.
TEST(CardHandlers, RegisterInTheirOrder)
{
    const std::vector<uint16_t> cardIds {431, 429, 426, 442, 449, 480, 477, 474, 234, 235};
    std::vector<uint16_t> registered;
    // The filter keeps the order of the registry and skips ids of other handlers. An id registered
    // twice would appear twice here and fail the comparison.
    for (const Tarvik::CommandItem& item : Tarvik::CommandStorage::getClassInfo(typeid(NetMessage)))
        if (std::find(cardIds.begin(), cardIds.end(), item.id) != cardIds.end()) registered.push_back(item.id);
    EXPECT_EQ(cardIds, registered);
}

TEST_F(CardStore, InitialLoadGivesNoNoticesLaterCardsDo)
{
    // Cards that arrive before 426 belong to the initial load. 426 then sets the loaded flag, and
    // from there on an unknown card queues a notice.
    ASSERT_TRUE(inject(431, update({{1, 12001001, 1, {}}})));
    ASSERT_TRUE(inject(426, {}));
    EXPECT_TRUE(cards().getCardsLoaded());
    cards().update(1.0f);
    EXPECT_EQ(0, f.sink.count(Ev::GetNewCard));

    // The current new card is read inside the event because both notices come out of one update().
    // Read afterwards, the getter could not show both ids.
    std::vector<uint32_t> newCardAtEvent;
    f.sink.onEvent = [&](const RaisedEvent& e) {
        if (e.type == Ev::GetNewCard) newCardAtEvent.push_back(cards().getCurNewCard());
    };
    ASSERT_TRUE(inject(431, update({{2, 13001001, 1, {}}, {3, 13001002, 1, {}}, {1, 12001001, 1, {}}})));
    cards().update(0.25f);
    // 0.25 is exact in binary floating point, so two steps add up to 0.5 with no rounding. The
    // further 0.01 takes the countdown below zero.
    cards().update(0.25f); // exactly 0.5 s: not yet below zero
    EXPECT_TRUE(newCardAtEvent.empty());
    cards().update(0.01f);
    EXPECT_EQ((std::vector<uint32_t>{13001001, 13001002}), newCardAtEvent);
    cards().update(1.0f);
    // Still 2 after another second: a notice is raised once, and the 12001001 that was sent again,
    // already owned, raised none.
    EXPECT_EQ(2, f.sink.count(Ev::GetNewCard));
    EXPECT_EQ((std::vector<uint32_t>{12001001, 13001001, 13001002}), cards().Unit_Set_getAllCard());
    // Card 12001001 came back under its old server id 1, which is a plain update. The box about a
    // plural card needs a different server id for the same card.
    EXPECT_TRUE(tables.boxes.empty());
}

// A re-login empties the store but keeps the loaded flag, the notices still
// counting down and the last absorb's display values.
TEST_F(CardStore, InitKeepsPendingNoticesAndTheLoadedFlag)
{
    // The loaded flag has to be set before the card arrives, or the card would count as part of
    // the initial load and leave no notice to survive init().
    ASSERT_TRUE(inject(426, {}));
    ASSERT_TRUE(inject(431, update({{2, 13001001, 1, {{1, 0, 3, 0}}}})));
    cards().Unit_Set_processAbsorbeCapsule(13001001, 1, false);
    cards().init();
    EXPECT_TRUE(cards().Unit_Set_getAllCard().empty());
    EXPECT_TRUE(cards().getCardsLoaded());
    EXPECT_EQ(13001001, cards().Unit_Set_getAbsorbeCapsule());
    EXPECT_EQ(13001001, cards().Unit_Set_getAbsorbedCapsule().id);

    // 0.6 s is past the 0.5 s wait, so the notice fires and names the card although the store has
    // been emptied.
    cards().update(0.6f);
    ASSERT_EQ(1, f.sink.count(Ev::GetNewCard));
    EXPECT_EQ(13001001u, cards().getCurNewCard());
}

TEST_F(CardStore, UpdatesReplaceRemovalsFindByServerId)
{
    ASSERT_TRUE(inject(431, update({{7, 12001001, 1, {{1, 0, 5, 40}, {15, 0, 2, 0}}}})));
    // The same card under server id 8 instead of 7 raises the box, yet the new record still takes
    // the place of the old one.
    ASSERT_TRUE(inject(431, update({{8, 12001001, 3, {{1, 0, 6, 0}}}})));
    ASSERT_EQ(1u, tables.boxes.size());
    EXPECT_EQ("Server Created Plural Capsule Of Type[12001001]", tables.boxes[0].first);
    EXPECT_EQ("Capsule Error", tables.boxes[0].second);
    EXPECT_EQ(6, cards().Unit_Set_getCardLv(12001001)); // replaced all the same
    // The new record replaces the faculties as a whole. It has no entry of kind 15, so the star 2
    // of the first record is gone and the getter answers -1.
    EXPECT_EQ(-1, cards().Unit_Set_getCardStar(12001001));
    EXPECT_TRUE(cards().Unit_Set_bHasCard(12001001, 3));
    // The generation must match exactly: a card at generation 3 does not count as one at
    // generation 1.
    EXPECT_FALSE(cards().Unit_Set_bHasCard(12001001, 1));
    EXPECT_FALSE(cards().Unit_Set_bHasCard(99000001, 0));
    ASSERT_TRUE(cards().Unit_Set_findCapsuleCarryStatusByServerID(8));

    // The removal lists 64-bit server ids, low half first. Id 7 lost its card to the replacement
    // and id 8 holds it now, and the list is handled with both in it.
    ASSERT_TRUE(inject(429, Wire().u8(2).u32(7).u32(0).u32(8).u32(0)));
    EXPECT_TRUE(cards().Unit_Set_getAllCard().empty());
}

TEST_F(CardStore, PerCardNumbers)
{
    ASSERT_TRUE(inject(431, update({{1, 12001001, 3, {{1, 0, -2, 9}}}, {2, 13001001, 0, {{15, 0, 2, 0}}},
                                    {3, 13001002, 7, {}}, {4, 13001003, 1, {}}})));
    // A card that is not owned grades 8. The two cards without a star entry grade 6, at
    // generations 7 and 1 alike, and 13001001, at generation 0 with star 2, grades 7.
    struct Grade {
        uint32_t card;
        int grade;
    } grades[] = {{99000001, 8}, {13001002, 6}, {13001003, 6}, {13001001, 7}};
    for (const Grade& g : grades) EXPECT_EQ(g.grade, cards().Unit_Set_getCardGrade(g.card)) << g.card;

    EXPECT_EQ(-2, cards().Unit_Set_getCardLv(12001001)); // levels are signed
    EXPECT_EQ(9, cards().Unit_Set_getCardCurExp(12001001));
    EXPECT_EQ(-1, cards().Unit_Set_getCardLv(99000001));
    // Without a generation argument the owned one counts, here 3, whose row has rarity 7.
    // Generation 1 gives 4, and generation 2 has no row and gives 0.
    EXPECT_EQ(7, cards().Unit_Set_getCardRare(12001001));
    EXPECT_EQ(4, cards().Unit_Set_getCardRare(12001001, 1));
    EXPECT_EQ(0, cards().Unit_Set_getCardRare(12001001, 2));
    EXPECT_EQ(0, cards().Unit_Set_getCardRare(99000001));
    EXPECT_EQ(5, cards().Unit_Set_getCardRace(12001001));
    EXPECT_EQ(6, cards().Unit_Set_getCardAttackType(12001001));
    EXPECT_EQ(-1, cards().Unit_Set_getCardRace(13001001)); // no phase-0 entry
    // The deploy tag depends on the base alone, so 12999999 finds the row of base 12 without being
    // owned. Base 14 has no row and gives -1.
    EXPECT_EQ(2, cards().Unit_Set_getCardFormationDeployTag(12999999));
    EXPECT_EQ(-1, cards().Unit_Set_getCardFormationDeployTag(14001001));
    EXPECT_EQ(60, cards().Unit_Set_getCardMaxLevel(12001001, 3));
    EXPECT_EQ(-1, cards().Unit_Set_getCardMaxLevel(12001001, 2));
    EXPECT_EQ(-1, cards().Unit_Set_getCardMaxLevel(12, 1)); // not composite
}

TEST_F(CardStore, CardRulesWithoutAScriptState)
{
    // Deploy tag 2: the owned generation counts (-1 when not owned), not the one passed.
    EXPECT_EQ(512, r_GetCardGenerationUnitAppearance(12001001, 3));
    ASSERT_TRUE(inject(431, update({{1, 12001001, 3, {}}, {2, 13001001, 1, {{15, 0, 2, 0}}}})));
    // The owned generation 3 wins over the passed 1. Going from -1 to 3 raised the result by 400,
    // from 512 to 912.
    EXPECT_EQ(912, r_GetCardGenerationUnitAppearance(12001001, 1));
    // With deploy tag 1 the passed generation counts: 13 * 1000 + 4 = 13004.
    EXPECT_EQ(13004, r_GetCardGenerationUnitAppearance(13001001, 4));
    EXPECT_EQ(13004, r_GetCardGenerationUnitAppearance(13001002, 4)); // owned or not
    EXPECT_EQ(-1, r_GetCardGenerationUnitAppearance(10000000, 4));
    EXPECT_EQ(912, cards().Unit_Set_getCardUnitAppearance(12001001));
    EXPECT_EQ(0, cards().Unit_Set_getCardUnitAppearance(13001009));
    EXPECT_EQ(1, cards().Unit_Set_getUnitAppearanceNum(912));

    EXPECT_EQ(3002, r_GetCardUnitAppearanceByStar(13001001, 2));
    EXPECT_EQ(-1, r_GetCardUnitAppearanceByStar(13001001, 5));
    EXPECT_EQ(3002, cards().Unit_Set_getCardModelId(13001001)); // at its star 2
    EXPECT_EQ(0, cards().Unit_Set_getCardModelId(13001009));

    EXPECT_STREQ("Fire Breath", r_GetCardGenerateSkillName(12001001, 1));
    EXPECT_STREQ("", r_GetCardGenerateSkillName(12001002, 1)); // no skill key 2
    // Both rows of base 12 have talent set 0, so there is no talent to name. The answer is an
    // empty string, not null, which EXPECT_STREQ would tell apart.
    EXPECT_STREQ("", r_GetCardGenerateTalentName(12001001, 1));
    EXPECT_STREQ("Dragon Roar", r_GetCardStarSkillName(13001001, 1));
    EXPECT_STREQ("Dragon Roar", cards().Unit_Set_getCardSkillNameByStar(13001001));
    EXPECT_STREQ("", r_GetCardStarSkillName(10000000, 1));
}

TEST_F(CardStore, ResetOnlyForOwnedCards)
{
    cards().Unit_Set_CZ_ResetCapsule_Req(12001001, 2);
    EXPECT_TRUE(f.net.sent.empty());
    ASSERT_TRUE(inject(431, update({{0x100000002ull, 12001001, 1, {}}})));
    cards().Unit_Set_CZ_ResetCapsule_Req(12001001, 2);
    ASSERT_EQ(1u, f.net.sent.size());
    EXPECT_EQ(233, f.net.sent[0].id);
    // The server id 0x100000002 goes out as two little-endian halves, 2 and then 1, followed by
    // the requested value 2 in one byte.
    EXPECT_EQ((Bytes{2, 0, 0, 0, 1, 0, 0, 0, 2}), f.net.sent[0].payload);

    // Two items: a fund (type 0) and a card (type 2); only type, first key and amount are kept.
    Bytes items = Wire().u16(0).u8(2).u8(0).u16(7).u32(50).u8(2).u32(13001001).u8(1).u8(0).u32(1);
    ASSERT_TRUE(inject(234, items));
    ASSERT_EQ(2u, cards().getResetResults().size());
    EXPECT_EQ(7, cards().getResetResults()[0].key);
    EXPECT_EQ(50u, cards().getResetResults()[0].amount);
    EXPECT_EQ(2, cards().getResetResults()[1].type);
    // A result code other than 0 still raises the event, with value 0, so the screen hears of the
    // failure.
    ASSERT_TRUE(inject(234, Wire().u16(5).u8(0)));
    EXPECT_EQ(2u, cards().getResetResults().size()); // a failure keeps the last results
    ASSERT_EQ(2, f.sink.count(Ev::ResetCapsuleResult));
    EXPECT_EQ(0, f.sink.last(Ev::ResetCapsuleResult)->value);
}

// A reward key holds 13 faculty pairs and 120 custom bytes; the server may send
// more, and the items after the long one still count. Each array sent longer than
// it holds writes the stream's overflow line once, with the count and the cap.
TEST_F(CardStore, ResetResultsReadPastWhatAKeyHolds)
{
    const struct {
        int pairs, bytes;
        std::vector<std::string> lines;
    } cases[] = {{13, 120, {}},
                 {14, 121, {":: >> VarArray size(14) larger than 13", ":: >> VarArray size(121) larger than 120"}},
                 {255, 255, {":: >> VarArray size(255) larger than 13", ":: >> VarArray size(255) larger than 120"}}};
    for (const auto& c : cases) {
        // The log grows across the cases, so each case compares just the lines added after this
        // count.
        const size_t linesBefore = overflowLines().size();
        Wire items;
        items.u8(3).u8(2).u32(12001001).u8(1).u8(uint8_t(c.pairs));
        for (int i = 0; i < c.pairs; ++i) items.u8(uint8_t(i)).u16(uint16_t(100 + i)).u16(uint16_t(i));
        items.u32(1).u8(5).u32(9).u8(uint8_t(c.bytes));
        for (int i = 0; i < c.bytes; ++i) items.u8(uint8_t(i));
        // The fund at the end works as a probe. If the surplus pairs or bytes before it were left
        // unread, its type, key and amount would be taken from the wrong place.
        items.u32(2).u8(0).u16(7).u32(50);
        f.sink.events.clear();
        ASSERT_TRUE(inject(234, Wire().u16(0).raw(items))) << c.pairs;

        ASSERT_EQ(3u, cards().getResetResults().size()) << c.pairs;
        EXPECT_EQ(7, cards().getResetResults()[2].key) << c.pairs;
        EXPECT_EQ(50u, cards().getResetResults()[2].amount) << c.pairs;
        ASSERT_EQ(1, f.sink.count(Ev::ResetCapsuleResult)) << c.pairs;
        EXPECT_EQ(1, f.sink.last(Ev::ResetCapsuleResult)->value) << c.pairs;
        const std::vector<std::string> lines = overflowLines();
        EXPECT_EQ(c.lines, std::vector<std::string>(lines.begin() + long(linesBefore), lines.end())) << c.pairs;

        std::vector<Proto::AwardItem> decoded;
        Tarvik::BufferStream s;
        // Decodes the same items directly, to look at the keys that the reset results drop. It
        // comes after the log check, so any lines it writes are already counted when the next case
        // starts.
        s.resetForReadOnly(items.b.data(), items.b.data() + items.b.size());
        s >> decoded;
        EXPECT_EQ(0u, s.getRemainingReadSize()) << c.pairs;
        ASSERT_EQ(3u, decoded.size()) << c.pairs;
        ASSERT_EQ(13u, decoded[0].key.faculties.size()) << c.pairs;
        // The first 13 pairs are kept and the later ones dropped. Index 12 was written as 12, 100
        // + 12 and 12.
        EXPECT_EQ((Proto::FacultyCategoryPair {12, 112, 12}), decoded[0].key.faculties[12]) << c.pairs;
        ASSERT_EQ(120u, decoded[1].key.bytes.size()) << c.pairs;
        EXPECT_EQ(119, decoded[1].key.bytes[119]) << c.pairs;
        EXPECT_EQ(2u, decoded[1].value) << c.pairs;
    }
}
