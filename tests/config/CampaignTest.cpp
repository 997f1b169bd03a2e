/*
 * Checks the campaign tables: which level a quest leads to, and how chapter and achievement
 * records carry their text codes. The quest index is built from the level records at load time, so
 * it is queried after a first load and again after a reload with fewer levels. The codes are
 * written and read back, one of them at its full length.
 */
#include "ConfigTestSupport.h"
#include "config/campaign.h"

using namespace configtest;

namespace {

class Campaign : public ConfigFixture {};

Config::ChapterLevelInfo level(uint32_t id, uint32_t quest, uint32_t achievement)
{
    // The two keys get different quest numbers, 7 and 1007 for quest 7, so mixing them up shows.
    Config::ChapterLevelInfo l;
    l.id = id;
    l.questKey = {quest, achievement};
    l.assessmentKey = {quest + 1000, 1};
    return l;
}

} // namespace

TEST_F(Campaign, QuestIndexKeepsTheLargestLevelAndFollowsReloads)
{
    Config::ChapterLevelInfo named = level(101, 7, 1);
    // Both resources have type 1; the first in list order, boss, must answer.
    named.resources = {{1, ClientString("boss")}, {1, ClientString("late")}};
    named.icon.setString("gate");
    writeTable<Config::ChapterLevelInfo>("ChapterLevelInfo.dat", {level(205, 7, 3), named, level(150, 8, 1)});
    auto* levels = Tarvik::Module<ChapterLevelInfoReader>::m_instance;
    ASSERT_EQ(0, levels->initial());
    // An unknown quest gives an empty result, so it is tested before it is dereferenced.
    ASSERT_TRUE(levels->getLevelFromQuest(7));
    // Levels 205 and 101 share quest 7 and the larger id answers.
    EXPECT_EQ(205u, *levels->getLevelFromQuest(7));
    EXPECT_EQ(150u, *levels->getLevelFromQuest(8));
    EXPECT_FALSE(levels->getLevelFromQuest(9));
    EXPECT_FALSE(levels->getLevelFromQuest(1)); // achievement ids are not quests
    auto l = levels->getItem(101);
    EXPECT_EQ("boss", Config::resourceNameOf(l->resources, 1));
    EXPECT_EQ(1007u, l->assessmentKey.questId);
    EXPECT_EQ("gate", l->icon.str());

    writeTable<Config::ChapterLevelInfo>("ChapterLevelInfo.dat", {level(101, 7, 1)});
    ASSERT_EQ(0, ReaderManager::instance().reloadOneDat("ChapterLevelInfo.dat"));
    // With 205 gone, quest 7 must fall to 101, and quest 8 must lose its entry.
    EXPECT_EQ(101u, *levels->getLevelFromQuest(7));
    EXPECT_FALSE(levels->getLevelFromQuest(8));
}

TEST_F(Campaign, ChapterAndAchievementCodesDecode)
{
    Config::ChapterInfo chapter;
    chapter.id = 1;
    chapter.modeCode = "main";
    chapter.levels = {101, 102};
    writeTable<Config::ChapterInfo>("ChapterInfo.dat", {chapter});
    Config::AchievementListInfo entry;
    entry.id = 3;
    // 64 characters fill the String<64> field to its limit; reading back a length of 64 shows that
    // none is lost to a terminator.
    entry.code = std::string(64, 'c');
    entry.awardSheetCode = "sheet";
    entry.fetchedDemandGroups = {5};
    writeTable<Config::AchievementListInfo>("AchievementListInfo.dat", {entry});
    auto* chapters = Tarvik::Module<ChapterInfoReader>::m_instance;
    auto* achievements = Tarvik::Module<AchievementListInfoReader>::m_instance;
    chapters->initial();
    achievements->initial();
    EXPECT_STREQ("main", chapters->getItem(1)->modeCode.c_str());
    EXPECT_EQ((std::vector<uint32_t>{101, 102}), chapters->getItem(1)->levels);
    EXPECT_EQ(64u, achievements->getItem(3)->code.length());
    EXPECT_STREQ("sheet", achievements->getItem(3)->awardSheetCode.c_str());
    EXPECT_TRUE(errorLog().empty()) << errorLog();
}
