#include "CardTablesSupport.h"
#include "config/cards/capsules.h"

using namespace configtest;

namespace {

// Base 12: two phase-1 entries (the second with other sets) and a phase 2;
// base 13 never evolves; base 14 shares group 7; base 15 names a missing set
// and an empty one.
class Capsules : public CardTables {
protected:
    void SetUp() override
    {
        CardTables::SetUp();
        // evolution point, group, rarity, phase, race, attack, deploy, talent set, talent max,
        // skill set, skill max, max level, trait rule, reserved, attribute template, text
        table("CapsuleInfo.dat",
              {R"([12,[[5,7,1,1,1,1,2,11,10,21,10,30,41,0,51,"young"],[9,7,1,1,1,1,2,12,10,22,10,30,41,0,51,"other"],
                       [0,8,2,2,1,1,2,11,20,21,20,60,41,0,51,"grown"]]])",
               R"([13,[[0,7,1,1,1,1,1,11,10,21,10,30,41,0,51,""]]])",
               R"([14,[[3,7,1,1,1,1,1,11,10,21,10,30,41,0,51,""]]])",
               R"([15,[[0,0,1,1,1,1,1,99,10,21,10,30,41,0,51,""],[0,0,1,2,1,1,1,13,10,21,10,30,41,0,51,""]]])"});
        table("nakeSkillInfo.dat", {"[21,[[61,3,1],[62,4,2]]]", "[22,[[63,5,3]]]"});
        table("nakeTalentInfo.dat", {"[11,[[[[1,31],[1,32]],1]]]", "[12,[[[[2,32]],2]]]", "[13,[]]"});
        table("FacultyTrendGroupInfo.dat", {"[32,[[1,65,4],[3,66,1]]]", "[31,[[1,64,2],[2,0,3]]]"});
    }
    CapsuleInfoReader& capsules() { return *Tarvik::Module<CapsuleInfoReader>::m_instance; }
    nakeSkillInfoReader& skills() { return *Tarvik::Module<nakeSkillInfoReader>::m_instance; }
    nakeTalentInfoReader& talents() { return *Tarvik::Module<nakeTalentInfoReader>::m_instance; }
};

} // namespace

TEST(CapsuleIds, CompositeIdsSplitAboveOneMillion)
{
    struct Case {
        uint32_t id;
        bool composite;
        uint32_t nake, middle, low;
    } cases[] = {{1000000, false, 7, 7, 7}, {1000001, true, 1, 0, 1}, {123456789, true, 123, 456, 789},
                 {4294967295u, true, 4294, 967, 295}, {0, false, 7, 7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        uint32_t nake = 7, middle = 7, low = 7;
        EXPECT_EQ(c.composite, CapsuleInfoReader::parseToNakeId(c.id, 3, nake, middle, low));
        EXPECT_EQ(c.nake, nake);
        EXPECT_EQ(c.middle, middle);
        EXPECT_EQ(c.low, low);
    }
}

TEST_F(Capsules, PhaseQueriesTakeTheFirstMatchingEntry)
{
    EXPECT_EQ(5, capsules().getCapsuleEvolutionPoint(12, 1));
    EXPECT_EQ(0, capsules().getCapsuleEvolutionPoint(12, 3));
    EXPECT_EQ(0, capsules().getCapsuleEvolutionPoint(99, 1));
    const Config::nakeCapsulePhaseInfo* grown = capsules().getNakePhaseInfo(12, 2);
    ASSERT_TRUE(grown);
    EXPECT_EQ("grown", grown->introduction.str());
    EXPECT_EQ(60u, grown->maxLevel);
    EXPECT_EQ(nullptr, capsules().getNakePhaseInfo(12, 4));
    // 257 would wrap to phase 1 if it were cut to a byte.
    EXPECT_EQ(-1, skills().getGrade(12, 257, 1));
    EXPECT_EQ(0, capsules().getCapsuleEvolutionPoint(12, 257));
}

TEST_F(Capsules, SkillAndTalentQueriesFallThroughToTheNextEntryOfThePhase)
{
    EXPECT_EQ(3, skills().getGrade(12, 1, 1));
    EXPECT_EQ(61, skills().getSkillGrowthTemplateId(12, 1, 1));
    EXPECT_EQ(5, skills().getGrade(12, 1, 3)); // only the second phase-1 entry's set has key 3
    EXPECT_EQ(63, skills().getSkillGrowthTemplateId(12, 1, 3));
    EXPECT_EQ(-1, skills().getGrade(12, 2, 3));
    EXPECT_EQ(-1, skills().getSkillGrowthTemplateId(99, 1, 1));

    const Config::nakeTalentInfoItem* item = talents().getSkillCategoryConfig(12, 1, 2);
    ASSERT_TRUE(item);
    EXPECT_EQ(2u, item->talentKey);
    EXPECT_EQ(65, talents().getSkillGrowthTemplateId(12, 1, 2, 1, 2));
    EXPECT_EQ(4, talents().getGrade(12, 1, 2, 1, 2));
    // Category 1 appears twice in talent key 1: the first (group 31) answers.
    EXPECT_EQ(64, talents().getSkillGrowthTemplateId(12, 1, 1, 1, 1));
    EXPECT_EQ(2, talents().getGrade(12, 1, 1, 1, 1));
    // Trend 2 of group 31 names no talent: -1 for both, though its grade is set.
    EXPECT_EQ(-1, talents().getSkillGrowthTemplateId(12, 1, 1, 2, 1));
    EXPECT_EQ(-1, talents().getGrade(12, 1, 1, 2, 1));
    // Missing links: category, trend, talent key, capsule.
    EXPECT_EQ(-1, talents().getSkillGrowthTemplateId(12, 1, 9, 1, 1));
    EXPECT_EQ(-1, talents().getSkillGrowthTemplateId(12, 1, 1, 9, 1));
    EXPECT_EQ(-1, talents().getSkillGrowthTemplateId(12, 1, 1, 1, 9));
    EXPECT_EQ(nullptr, talents().getSkillCategoryConfig(99, 1, 1));
}

TEST_F(Capsules, PossibleIdsAndEvolutionGroups)
{
    std::vector<uint32_t> out = {5};
    EXPECT_TRUE(capsules().nakeToPossible(12, 1, out));
    EXPECT_EQ((std::vector<uint32_t>{5, 12001001, 12001002}), out); // appended, never cleared
    out.clear();
    EXPECT_FALSE(capsules().nakeToPossible(15, 1, out)); // talent set 99 is missing
    EXPECT_TRUE(capsules().nakeToPossible(15, 2, out)); // an empty talent set appends nothing
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(capsules().nakeToPossible(12, 9, out));

    // Base 12 joins group 7 once (two entries), 14 too; 13 has no evolution
    // point; 12's phase 2 of group 8 has none either. Every phase entry of a
    // member counts, and the repeated ids of 12's phase 2 come once.
    EXPECT_TRUE(capsules().listCapsuleForEvolution(7, out));
    EXPECT_EQ((std::vector<uint32_t>{12001001, 12001002, 12002003, 14001001, 14001002}), out);
    EXPECT_FALSE(capsules().listCapsuleForEvolution(8, out));
    EXPECT_FALSE(capsules().listCapsuleForEvolution(0, out));
}

TEST_F(Capsules, TrendToTalentIndexKeepsTheSmallestGroupsTalent)
{
    auto& groups = *Tarvik::Module<FacultyTrendGroupReader>::m_instance;
    EXPECT_EQ(64, groups.getTalentID(1)); // in groups 31 and 32
    EXPECT_EQ(0, groups.getTalentID(2));
    EXPECT_EQ(66, groups.getTalentID(3));
    EXPECT_EQ(-1, groups.getTalentID(4));
    // A reload rebuilds the index from the new records only.
    table("FacultyTrendGroupInfo.dat", {"[40,[[4,70,1]]]"});
    EXPECT_EQ(-1, groups.getTalentID(1));
    EXPECT_EQ(70, groups.getTalentID(4));
}
