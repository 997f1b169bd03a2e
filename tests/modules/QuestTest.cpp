// Chapter challenges, battle results and achievements.
#include <gtest/gtest.h>

#include "config/codec/WriteArchive.h"
#include "config/texts.h"
#include "modules/frame/ResultCodes.h"
#include "modules/quest/Quest_Set.h"
#include "support/ModuleFixture.h"

using namespace modtest;

namespace {

// The tests inject numbered server messages and check what the Quest_Set singleton keeps, sends
// through the recorded network and raises into the recorded sink. Message 447 answers a chapter
// challenge, 90 brings a battle result and opens the collecting of awards, and 434 merges
// achievement values stored under a quest and a key. Quest_Set and the config readers outlive a
// single test, so the tests reset or clear what they would otherwise pass on. The level and
// chapter queries combine printed config tables with the values from 434.
Config::AwardItem fundAward(uint16_t fund, uint32_t count)
{
    Config::AwardItem a;
    a.key.body.fund = fund;
    a.count = count;
    return a;
}

} // namespace

TEST(Quests, OneChallengeAtATimeAndItsAnswers)
{
    RecordingFixture f;
    Quest_Set* q = Quest_Set::getInstance();
    q->Quest_Set_CZ_ChallengeChapter_Req(77);
    // The first challenge is still unanswered, so this one is dropped rather than queued; only one
    // 446 goes out.
    q->Quest_Set_CZ_ChallengeChapter_Req(78);
    ASSERT_EQ((std::vector<uint16_t>{446}), f.net.ids());
    EXPECT_EQ(Bytes(Wire().u32(77).u8(0)), f.net.sent[0].payload);

    ASSERT_TRUE(inject(447, Wire().u16(0).u32(77).u32(250)));
    EXPECT_FALSE(q->isRequestPending());
    EXPECT_EQ(250, q->Quest_Set_getCompetitionExp());
    EXPECT_EQ(15, f.sink.last(1082)->space);
    EXPECT_FLOAT_EQ(1.5f, q->getCountdown());
    // The countdown runs 1.5, 0.5, -0.5, and the third update changes nothing because it is no
    // longer above zero.
    q->update(1.0f);
    q->update(1.0f);
    q->update(1.0f);
    EXPECT_FLOAT_EQ(-0.5f, q->getCountdown()); // stops at its first value <= 0

    q->init();
    EXPECT_FLOAT_EQ(-1.0f, q->getCountdown());
    // The chapter refused above is accepted now that no answer is outstanding.
    q->Quest_Set_CZ_ChallengeChapter_Req(78);
    EXPECT_EQ(2u, f.net.sent.size());
}

TEST(Quests, InsufficiencyShowsItsHintBeforeTheFailure)
{
    RecordingFixture f;
    ClientHintInfoReader* hints = Tarvik::Module<ClientHintInfoReader>::create();
    Config::ClientHintInfo hint;
    hint.id = 1;
    hint.name.setString("Error_006");
    hint.values = {2};
    // Writing the record out and loading it again takes the hint through the reader's own table
    // format.
    std::string table = Config::Codec::writeTable(std::vector<Config::ClientHintInfo>{hint});
    hints->clearData();
    ASSERT_TRUE(hints->load(table.data(), table.size(), "ClientHintInfo.dat"));
    hints->rebuildNameIndex(hints->records());

    Quest_Set::getInstance()->Quest_Set_CZ_ChallengeChapter_Req(1);
    // A refusal carries its code alone, without the chapter and experience that follow a code of
    // 0.
    ASSERT_TRUE(inject(447, Wire().u16(49)));
    EXPECT_EQ((std::vector<uint16_t>{1111, 1065}), f.sink.types());
    EXPECT_EQ(9, f.sink.last(1065)->space);
    EXPECT_EQ(resultCodeKey(49), Login_Set::getInstance()->Login_Set_getLastErrorString());
    // Code 3 adds only the failure event 1065, no second 1111. It is handled although no challenge
    // is pending any more.
    ASSERT_TRUE(inject(447, Wire().u16(3)));
    EXPECT_EQ((std::vector<uint16_t>{1111, 1065, 1065}), f.sink.types());
    // The reader is shared by the whole process, so both the records and the name index built from
    // them have to go.
    hints->clearData();
    hints->clearNameIndex();
}

TEST(Quests, AwardsCollectOnlyAfterABattleResult)
{
    RecordingFixture f;
    Quest_Set* q = Quest_Set::getInstance();
    q->Quest_Set_clearCollectedIncomings(); // the incomings outlive init
    // Without a battle result beforehand the award is discarded, not kept for later.
    q->Quest_Set_addAwardItem({fundAward(7, 5)});
    EXPECT_TRUE(q->getIncomings().empty());
    ASSERT_TRUE(inject(90, Wire().u8(0).u32(3).str("code")));
    EXPECT_EQ(3u, q->Quest_Set_getCurLevelQuestAssess());
    Config::AwardItem exp;
    exp.key.kind = Config::AWARD_CRAFT;
    exp.key.body.craft = 1;
    exp.count = 40;
    // Equal keys are summed: fund 7 becomes 5 + 6 = 11 in its first position, and fund 8 and the
    // craft item make three entries. The craft item's count of 40 also becomes the competition
    // experience.
    q->Quest_Set_addAwardItem({fundAward(7, 5), fundAward(8, 1), fundAward(7, 6), exp});
    ASSERT_EQ(3u, q->getIncomings().size());
    EXPECT_EQ(11u, q->getIncomings()[0].count);
    EXPECT_EQ(40, q->Quest_Set_getCompetitionExp());
    // The final experience replaces the 40 and is not added to it, which would give 130.
    q->Quest_Set_setChapterFinalExperience(90);
    EXPECT_EQ(90, q->Quest_Set_getCompetitionExp());

    // Both triples use the pair 40 and 1, so the later value 9 overwrites 3. A pair that was not
    // sent reads as 0.
    ASSERT_TRUE(inject(434, Wire().u8(2).u32(40).u32(1).u32(3).u32(40).u32(1).u32(9)));
    EXPECT_EQ(9, q->Quest_Set_getQuestAchievementValue(40, 1));
    EXPECT_EQ(0, q->Quest_Set_getQuestAchievementValue(40, 2));
}

#include "support/CardTables.h"

namespace {

// A chapter level row as the table tools print it: demand and consume groups
// and the assessment key; every other field empty.
std::string levelRow(int id, const char* demands, const char* consumes, int quest, int assessment)
{
    // The demands are the fourth field, the consumes the fifth, and the quest with its assessment
    // key the ninth; the field order must match the level record.
    return "[" + std::to_string(id) + ",0,0," + demands + "," + consumes + ",[],0,[0,0],[" + std::to_string(quest) +
           "," + std::to_string(assessment) + "],[0,0],[],0,0,\"\",0,0,0,0,[],0]";
}

} // namespace

TEST(Quests, LevelAttackStateAndAssessments)
{
    RecordingFixture f;
    CardTableFolder tables;
    Quest_Set* q = Quest_Set::getInstance();
    // A value for quest 40 left from an earlier test would make level 1 count as finished.
    q->init();
    // Group 1 has no conditions and passes; group 2 asks for something this player does not have.
    tables.table("DemandGroupInfo.dat", {R"([1,"none",[]])", R"([2,"gold",[[5,7,100,4294967295]]])"});
    tables.table("ConsumeGroupInfo.dat", {R"([1,"free",[]])", R"([2,"gold",[[0,7,3]]])"});
    const std::string rows[] = {levelRow(1, "[1]", "[1]", 40, 3), levelRow(2, "[1,2]", "[2]", 41, 2),
                                levelRow(3, "[1]", "[1,2]", 42, 2)};
    tables.table("ChapterLevelInfo.dat", {rows[0].c_str(), rows[1].c_str(), rows[2].c_str()});
    tables.table("ChapterInfo.dat", {R"([10,0,0,"story","",[1,2],0])", R"([11,0,0,"story","",[],0])"});

    // State 0 means the level can be attacked, 1 that a demand fails or the level is unknown, 2
    // that only the cost cannot be paid.
    struct Case {
        int level, state;
    } states[] = {{1, 0}, {2, 1} /* a failing demand wins over a failing cost */, {3, 2}, {9, 1}, {-1, 1}};
    for (const auto& c : states) EXPECT_EQ(c.state, q->Quest_Set_getLevelAttackStateType(c.level)) << c.level;

    // No entry yet: nothing finished, assessment 0, which makes the chapter 0.
    EXPECT_FALSE(q->Quest_Set_getLevelAchievementIsFinished(1));
    EXPECT_EQ(0u, q->Quest_Set_getChapterAchievementAssessment(10));
    // Key 1 decides whether a level is finished, and the key from the level's row gives its
    // assessment. Level 1 reads 40/3 = 5, while level 2 needs 41/2, which is absent, so the
    // chapter stays at 0.
    ASSERT_TRUE(inject(434, Wire().u8(3).u32(40).u32(1).u32(1).u32(40).u32(3).u32(5).u32(41).u32(1).u32(0)));
    EXPECT_TRUE(q->Quest_Set_getLevelAchievementIsFinished(1));
    EXPECT_FALSE(q->Quest_Set_getLevelAchievementIsFinished(2)); // held, but 0
    EXPECT_FALSE(q->Quest_Set_getLevelAchievementIsFinished(9));
    EXPECT_EQ(5u, q->Quest_Set_getChapterLevelAchievementAssessment(1));
    EXPECT_EQ(0u, q->Quest_Set_getChapterLevelAchievementAssessment(2));
    EXPECT_EQ(0u, q->Quest_Set_getChapterLevelAchievementAssessment(9));
    EXPECT_EQ(0u, q->Quest_Set_getChapterAchievementAssessment(10));
    // A further 434 adds to the held values, so level 1 keeps its 5.
    ASSERT_TRUE(inject(434, Wire().u8(1).u32(41).u32(2).u32(7)));
    EXPECT_EQ(5u, q->Quest_Set_getChapterAchievementAssessment(10)); // the lowest of 5 and 7
    EXPECT_EQ(1000u, q->Quest_Set_getChapterAchievementAssessment(11)); // no levels
    EXPECT_EQ(1000u, q->Quest_Set_getChapterAchievementAssessment(12)); // unknown
    q->init();
}
