#include "CardTablesSupport.h"
#include "config/cards/training.h"

using namespace configtest;

namespace {

// Phases 1 and 3 stand for stage 10, phase 2 for stage 20; 9 is missing.
const std::initializer_list<const char*> PhaseRows = {"[1,10]", "[2,20]", "[3,10]"};

// id, cards, phases, reserved, evolution keys, evolution result, demands,
// adjusts, trend changes, demand groups, consume groups, reserved ids
const std::initializer_list<const char*> TrainingRows = {
    "[7,[],[2],[],[],[],[],[[15,1]],[],[],[],[]]",
    "[1,[13001001],[1],[],[],[],[[15,10,0]],[[15,1]],[],[],[301],[]]",
    "[2,[12001001],[9,3],[],[1],[2],[],[[1,0],[5,-3]],[],[],[302],[]]",
    "[3,[],[9],[],[1],[],[[5,-1,0]],[[5,2],[1,1],[5,4]],[[[[1,50]],[303],1,2]],[],[303],[]]",
    "[4,[],[],[],[],[],[[1,3,0],[5,7,0]],[[5,1]],[],[],[],[]]",
    "[5,[],[],[],[],[],[[5,7,0]],[[1,1]],[],[],[],[]]",
    "[6,[],[],[],[],[],[[1,3,9]],[[1,1]],[[[],[],0,0]],[],[],[]]",
};

class Training : public CardTables {
protected:
    CapsuleFacultyTrainInfoReader& training() { return *Tarvik::Module<CapsuleFacultyTrainInfoReader>::m_instance; }

    static uint32_t idOf(const CapsuleFacultyTrainInfoReader::Pointer& p) { return p ? p->id : 0; }

    // The star-up answers for the stages and cards the fixture covers.
    std::vector<uint32_t> starUpAnswers()
    {
        std::vector<uint32_t> out;
        for (int stage : {10, 20, 9, 1})
            for (int card : {12001001, 13001001, 555}) out.push_back(idOf(training().getStarUpCapsuleFacultyTrainInfo(stage, card)));
        return out;
    }
};

} // namespace

TEST_F(Training, EitherLoadOrderGivesTheSameStarUpIndex)
{
    const std::vector<uint32_t> expected = {2, 1, 0, 7, 7, 7, 0, 0, 0, 0, 0, 0};

    table("PhaseInfo.dat", {});
    table("CapsuleFacultyTrainInfo.dat", TrainingRows);
    EXPECT_EQ(std::vector<uint32_t>(12, 0), starUpAnswers()); // no stages yet
    EXPECT_EQ(2u, idOf(training().getEvolutionCapsuleFacultyTrainInfo(1, 12001001)));
    table("PhaseInfo.dat", PhaseRows);
    EXPECT_EQ(expected, starUpAnswers());

    table("CapsuleFacultyTrainInfo.dat", {});
    table("PhaseInfo.dat", PhaseRows);
    table("CapsuleFacultyTrainInfo.dat", TrainingRows);
    EXPECT_EQ(expected, starUpAnswers());
}

TEST_F(Training, LookupsOverTheIndexes)
{
    table("PhaseInfo.dat", PhaseRows);
    table("CapsuleFacultyTrainInfo.dat", TrainingRows);
    // Evolution: record 3's empty card list matches no card.
    EXPECT_EQ(2u, idOf(training().getEvolutionCapsuleFacultyTrainInfo(1, 12001001)));
    EXPECT_EQ(0u, idOf(training().getEvolutionCapsuleFacultyTrainInfo(1, 555)));
    EXPECT_EQ(0u, idOf(training().getEvolutionCapsuleFacultyTrainInfo(2, 12001001)));

    // Record 2's adjusts (0 and -3) index nothing; record 3 raises kind 5 twice, listed once.
    const auto* skillList = training().findFromFacultyUp(Config::FacultySkill);
    ASSERT_TRUE(skillList);
    std::vector<uint32_t> ids;
    for (const auto& p : *skillList) ids.push_back(p->id);
    EXPECT_EQ((std::vector<uint32_t>{3, 4}), ids);
    EXPECT_EQ(nullptr, training().findFromFacultyUp(9));

    // Skill: record 5 demands skill 7 but does not raise kind 5.
    EXPECT_EQ(4u, idOf(training().getSkillCapsuleFacultyTrainInfo(7)));
    EXPECT_EQ(3u, idOf(training().getSkillCapsuleFacultyTrainInfo(-1)));
    EXPECT_EQ(0u, idOf(training().getSkillCapsuleFacultyTrainInfo(65535)));

    auto up = training().getFacultyUpTranInfo(Config::FacultyLevel, 3);
    ASSERT_EQ(1u, up.size()); // record 4 demands level 3 but raises only the skill
    EXPECT_EQ(6u, up[0]->id);
    EXPECT_EQ(9u, up[0]->demands[0].second);
    EXPECT_TRUE(training().getFacultyUpTranInfo(9, 0).empty());
    EXPECT_TRUE(training().getFacultyUpTranInfo(Config::FacultyLevel, 4).empty());

    EXPECT_EQ(3u, idOf(training().getTrendCapsuleFacultyTrainInfo()));
    table("CapsuleFacultyTrainInfo.dat", {});
    EXPECT_EQ(0u, idOf(training().getTrendCapsuleFacultyTrainInfo()));
    EXPECT_EQ(0u, idOf(training().getSkillCapsuleFacultyTrainInfo(7)));
}
