/*
 * Checks lookups in a card's list of stars: skills, appearances, consumed items, passive slots and
 * pictures. The fixture gives card 12 an unsorted list with star 2 twice, because the methods
 * differ in how they treat such entries: some stop at the first match, some gather from all, and
 * the picture lookups pass over entries without an appearance. Cards 13 and 16 cover an empty list
 * and a list without a usable entry, and card 99 is unknown.
 */
#include "CardTablesSupport.h"
#include "config/cards/stars.h"

using namespace configtest;

namespace {

// Card 12's stars, not sorted: star 2 twice (the first names a missing
// appearance, its slot 1 has all bits set and slot 4 opens), then 4 and 3.
class Stars : public CardTables {
protected:
    void SetUp() override
    {
        CardTables::SetUp();
        // An entry holds the star, the appearance, the active skill, the four passive slots and
        // the consumed items.
        table("StarsUpgradeInfo.dat", {R"([12,[[1,201,61,[0,1,1,1],[301]],[2,299,62,[4294967295,1,1,70],[302]],
                                            [2,202,63,[1,1,1,1],[303,304]],[4,203,64,[0,68,0,0],[]],
                                            [3,204,65,[0,0,69,0],[]]]])",
                                       "[13,[]]", "[16,[[1,299,61,[0,0,0,0],[]]]]"});
        // Appearances 299, 203 and 204 are named by stars but left out here, which the picture
        // test needs.
        table("UnitAppearanceInfo.dat", {R"([201,3001,1001,1,1,1,1,"icon_1","big_1","small_1","battle_1"])",
                                         R"([202,3002,1002,2,3,4,5,"icon_2","big_2","small_2","battle_2"])"});
    }
    StarsUpgradeInfoReader& stars() { return *Tarvik::Module<StarsUpgradeInfoReader>::m_instance; }
};

} // namespace

TEST_F(Stars, StarLookupsTakeTheFirstEntryOfTheStar)
{
    EXPECT_EQ(62, stars().getActiveSkill(12, 2));
    EXPECT_EQ(299, stars().getOutlook(12, 2));
    EXPECT_EQ(-1, stars().getOutlook(12, 7));
    EXPECT_EQ(-1, stars().getActiveSkill(99, 1));
    EXPECT_EQ(3, stars().getHighestStar(12)); // the last entry, not the largest star
    EXPECT_EQ(-1, stars().getHighestStar(13));
    EXPECT_EQ(-1, stars().getHighestStar(99));

    std::vector<uint32_t> consumes = {9};
    // Unlike the lookups above, this gathers from both entries of star 2: 302 from the first, then
    // 303 and 304 from the second. An unknown card adds nothing.
    stars().GetStarUpConumes(12, 2, consumes);
    EXPECT_EQ((std::vector<uint32_t>{9, 302, 303, 304}), consumes);
    stars().GetStarUpConumes(99, 2, consumes);
    EXPECT_EQ(4u, consumes.size());

    std::vector<int> slots = {7};
    stars().getAllPassiveSkill(12, 2, slots);
    // The slots are appended as stored, from the first entry of star 2 alone; 4294967295 becomes
    // -1 as an int.
    EXPECT_EQ((std::vector<int>{7, -1, 1, 1, 70}), slots);
    stars().getAllPassiveSkill(12, 9, slots);
    EXPECT_EQ(5u, slots.size());
}

TEST_F(Stars, PassiveSlotsFromAMinimumStar)
{
    // With a minimum of 3 the first three entries are passed over: star 4 gives 68 to slot 2 and
    // star 3 gives 69 to slot 3, while slots 1 and 4 keep the default 1.
    struct Case {
        int card, minStar;
        std::vector<int> slots;
    } cases[] = {
        {12, 0, {-1, 1, 1, 70}}, // slot 4 opens at star 2 and ends the walk: slot 2 keeps 1
        {12, 3, {1, 68, 69, 1}},
        {12, 5, {1, 1, 1, 1}},
        {99, 0, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minStar);
        // Six old values go in and four come out, so the list is replaced, not appended to.
        std::vector<int> out = {4, 4, 4, 4, 4, 4};
        stars().getFullStarsAllPassiveSkill(c.card, c.minStar, out);
        EXPECT_EQ(c.slots, out);
    }
}

TEST_F(Stars, PassiveSlotOpeningStar)
{
    struct Case {
        // The first entry in stored order that opens the slot counts. A position outside 1 to 4
        // gives 0 even for an unknown card; a valid position that no entry opens gives -1.
        int card, position, star;
    } cases[] = {{12, 1, 2}, {12, 2, 4}, {12, 3, 3}, {12, 4, 2}, {12, 0, 0},
                 {12, 5, 0}, {99, 0, 0}, {99, 5, 0}, {99, 1, -1}, {16, 1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.card << "/" << c.position);
        EXPECT_EQ(c.star, stars().GetThePassiveSkillOpenTimeByCardIDandPosition(c.card, c.position));
    }
    EXPECT_TRUE(StarsUpgradeInfoReader::isPassiveSlotOpen(4294967295u));
    EXPECT_FALSE(StarsUpgradeInfoReader::isPassiveSlotOpen(1));
    EXPECT_FALSE(StarsUpgradeInfoReader::isPassiveSlotOpen(0));
}

TEST_F(Stars, PicturesSkipMissingAppearancesOfTheStar)
{
    // The first entry of star 2 names the missing appearance 299, so the pictures come from 202 in
    // the second, although getOutlook returns 299.
    EXPECT_STREQ("icon_2", stars().getIcon(12, 2));
    EXPECT_STREQ("big_2", stars().getBigStarBorder(12, 2));
    EXPECT_STREQ("small_2", stars().getSmallStarBorder(12, 2));
    EXPECT_STREQ("battle_2", stars().getBattleBorder(12, 2));
    EXPECT_STREQ("icon_1", stars().getIcon(12, 1));
    // Star 4 exists but its appearance does not; star 9 has no entry at all.
    for (int star : {4, 9}) EXPECT_STREQ("", stars().getIcon(12, star));
    EXPECT_STREQ("", stars().getBattleBorder(16, 1)); // names only a missing appearance
    EXPECT_STREQ("", stars().getIcon(99, 1));

    auto& looks = *Tarvik::Module<UnitAppearanceInfoReader>::m_instance;
    EXPECT_EQ(3, looks.getCardGeneration(202));
    EXPECT_EQ(4, looks.getCardRace(202));
    EXPECT_EQ(5, looks.getCardRarity(202));
    EXPECT_EQ(-1, looks.getCardGeneration(299));
    EXPECT_EQ(-1, looks.getCardRace(299));
    EXPECT_EQ(-1, looks.getCardRarity(299));
    EXPECT_EQ(3002u, looks.getItem(202)->model);
}
