// The campaign functions from a real card space, over tables written by the
// table writer and the quest module fed through its gateway handlers.
#include "support/ApiTest.h"
#include "support/TableRows.h"

#include "config/campaign.h"
#include "config/cards/stars.h"
#include "config/groups.h"
#include "config/production.h"
#include "config/templates.h"
#include "config/texts.h"
#include "modules/quest/Quest_Set.h"
#include "modules/property/Property_Set.h"
#include "modules/support/ModuleFixture.h"
#include "modules/support/ModuleTables.h"

using namespace modtest;

namespace {

// Name and title are string table ids derived from the chapter id, so chapter 1 reads texts 101
// and 201. LevelTextsAndTheFeaturedUnit writes exactly those two rows.
Config::ChapterInfo chapter(uint32_t id, const char* mode, std::vector<uint32_t> levels)
{
    Config::ChapterInfo c;
    c.id = id;
    c.name = 100 + id;
    c.title = 200 + id;
    c.modeCode = mode;
    c.background.setString(("bg" + std::to_string(id)).c_str());
    c.levels = std::move(levels);
    return c;
}

// The quest number is the first half of the assessment key (quest, 2), while finish() reports
// (quest, 1), so finishing a level and assessing it are separate facts about one quest. Resource
// type 1 appears twice on purpose: a lookup has to settle on "a" and not "c". Every level shares
// description 300, so one text row serves them all.
Config::ChapterLevelInfo level(uint32_t id, uint32_t deploy, uint32_t quest)
{
    Config::ChapterLevelInfo l;
    l.id = id;
    l.deployTemplate = deploy;
    l.assessmentKey = {quest, 2};
    l.resources = {{1, ClientString("a")}, {2, ClientString("b")}, {1, ClientString("c")}};
    l.icon.setString(("icon" + std::to_string(id)).c_str());
    l.description = 300;
    return l;
}

Config::StringTableInfo textRow(uint32_t id, const char* text)
{
    Config::StringTableInfo s;
    s.id = id;
    s.texts = {ClientString(text)};
    return s;
}

// Runs the campaign functions in a card space over three chapters and three levels. Tests that
// need more, such as demands, templates or produce rules, load those tables themselves, and a test
// that reloads ChapterLevelInfo replaces the rows set up here.
class ChapterFunctions : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        modules = std::make_unique<RecordingFixture>();
        card = space(5, "card");
        // Chapter 2 is empty and sits between two filled ones, so walking the campaign from level
        // 12 has to step over it to reach 31.
        loadRows<ChapterInfoReader>(std::vector<Config::ChapterInfo>{
            chapter(1, "story", {11, 12}), chapter(2, "story", {}), chapter(3, "elite", {31})});
        // The three numbers are level, deploy template and quest. Template 77 of level 31 is never
        // loaded by a test, which gives the missing-template case.
        loadRows<ChapterLevelInfoReader>(std::vector<Config::ChapterLevelInfo>{
            level(11, 5, 40), level(12, 6, 41), level(31, 77, 42)});
    }
    void TearDown() override
    {
        // Table rows are reached through the reader type alone and not through this fixture, so
        // they are emptied here to keep one test's rows from the next. A test that loads a further
        // table needs it added to this list; the string table is emptied by its own test.
        emptyTable<ChapterInfoReader>();
        emptyTable<ChapterLevelInfoReader>();
        emptyTable<DeployTemplateInfoReader>();
        emptyTable<UnitTemplateInfoReader>();
        emptyTable<UnitAppearanceInfoReader>();
        emptyTable<DemandGroupInfoReader>();
        emptyTable<ConsumeGroupInfoReader>();
        emptyTable<ProduceRuleInfoReader>();
        modules.reset();
        ApiTest::TearDown();
    }
    // Achievement (quest, 1) marks a level finished.
    static void finish(uint32_t quest) { ASSERT_TRUE(inject(434, Wire().u8(1).u32(quest).u32(1).u32(1))); }

    std::unique_ptr<RecordingFixture> modules;
    QuiraSpace* card = nullptr;
};

} // namespace

TEST_F(ChapterFunctions, CampaignOrderAcrossChapters)
{
    // An id that is no level comes back unchanged, as does the last level, so a caller can't tell
    // the two apart by the result.
    struct Case {
        int level, next;
    } cases[] = {{11, 12}, {12, 31} /* over the empty chapter */, {31, 31} /* the last */, {99, 99}, {-1, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(number(card, "GetNextLevel(" + std::to_string(c.level) + ")"), c.next) << c.level;
    EXPECT_EQ(number(card, "GetLevelToChapter(12)"), 1);
    // Here an unknown level gives -1, unlike GetNextLevel, which hands the id back.
    EXPECT_EQ(number(card, "GetLevelToChapter(99)"), -1);
    EXPECT_EQ(eval(card, "table.concat(GetChapterNum(), ',')"), "1,2,3");
    EXPECT_EQ(eval(card, "table.concat(GetChapterLevel(1), ',')"), "11,12");
    // An unknown chapter yields an empty table and not nil; taking the length of nil would be a
    // script error.
    EXPECT_EQ(number(card, "#GetChapterLevel(9)"), 0);
    EXPECT_EQ(number(card, "GetChapterLevelNum(1)"), 2);
    EXPECT_EQ(number(card, "GetChapterLevelNum(9)"), 0);
    // The bar keeps the empty half visible. Concatenating nil raises an error in Lua, so this also
    // shows that an unknown chapter gives an empty string.
    EXPECT_EQ(eval(card, "GetChapterModeCode(3) .. '|' .. GetChapterModeCode(9)"), "elite|");
    EXPECT_EQ(eval(card, "GetChapterBackground(1) .. '|' .. GetChapterBackground(9)"), "bg1|");
}

TEST_F(ChapterFunctions, ProgressFollowsTheQuestModule)
{
    // With nothing finished, the current level is the first one of the first chapter.
    EXPECT_EQ(number(card, "GetLastChapterLevel()"), 11);
    EXPECT_EQ(number(card, "GetChapterLevelOverNum(1)"), 0);
    // Quest 40 belongs to level 11, so the first unfinished level moves on to 12.
    finish(40);
    EXPECT_EQ(number(card, "GetLastChapterLevel()"), 12);
    EXPECT_EQ(number(card, "GetChapterLevelOverNum(1)"), 1); // the second level is the first unfinished
    EXPECT_EQ(number(card, "GetLastChapterLevelByCode('story')"), 12);
    // The search by code looks only at chapters of that mode: level 31 is the first unfinished
    // elite level even though 12 is still open.
    EXPECT_EQ(number(card, "GetLastChapterLevelByCode('elite')"), 31);
    EXPECT_EQ(number(card, "GetLastChapterLevelByCode('none')"), -1);
    EXPECT_EQ(number(card, "GetLastChapterLevelByCode('Story')"), -1); // bytes, not letters
    finish(41);
    finish(42);
    EXPECT_EQ(number(card, "GetLastChapterLevel()"), 31); // all finished: the last level visited
    // Chapter 2 is also a story chapter but has no levels, so the last story level visited stays
    // 12.
    EXPECT_EQ(number(card, "GetLastChapterLevelByCode('story')"), 12);
    EXPECT_EQ(number(card, "GetChapterLevelOverNum(1)"), 2);
    EXPECT_EQ(number(card, "GetChapterLevelOverNum(9)"), 0);

    // Assessments under the whole key (quest, 2); a chapter without levels is 1000.
    ASSERT_TRUE(inject(434, Wire().u8(2).u32(40).u32(2).u32(3).u32(41).u32(2).u32(5)));
    // Level 11 has quest 40, assessed at 3. The achievements sent earlier under (40, 1) don't
    // disturb the value under (40, 2).
    EXPECT_EQ(number(card, "GetChapterLevelAchievement(11)"), 3);
    EXPECT_EQ(number(card, "GetChapterLevelAchievement(99)"), 0);
    // A chapter takes the lowest assessment of its levels: 3 for level 11 and 5 for level 12 give
    // 3. In chapter 3, level 31 was finished but never assessed, so it counts as 0.
    EXPECT_EQ(number(card, "GetChapterAchievement(1)"), 3);
    EXPECT_EQ(number(card, "GetChapterAchievement(2)"), 1000);
    EXPECT_EQ(number(card, "GetChapterAchievement(3)"), 0);
    ASSERT_TRUE(inject(90, Wire().u8(0).u32(4).str("replay")));
    EXPECT_EQ(number(card, "GetCurLevelQuestAssess()"), 4);

    emptyTable<ChapterInfoReader>();
    EXPECT_EQ(number(card, "GetLastChapterLevel()"), -1); // no levels at all
    // Quest_Set is a shared instance, so it is initialised again after the achievements and
    // assessments fed above.
    Quest_Set::getInstance()->init();
}

TEST_F(ChapterFunctions, LevelTextsAndTheFeaturedUnit)
{
    // The string table indexes its texts when it loads its own file.
    TableFolder folder;
    folder.write<Config::StringTableInfo>("StringTableInfo.dat",
                                          {textRow(101, "First"), textRow(201, "The start"), textRow(300, "A gate")});
    EXPECT_EQ(eval(card, "GetChapterName(1) .. '|' .. GetChapterTitle(1) .. '|' .. GetChapterName(9)"),
              "First|The start|");
    EXPECT_EQ(eval(card, "GetTollGateDescription(11) .. '|' .. GetTollGateDescription(99)"), "A gate|");
    EXPECT_EQ(eval(card, "GetTollGateIcon(11) .. '|' .. GetTollGateIcon(99)"), "icon11|");
    // Type 1 matches both "a" and "c" and the first wins. A type the level doesn't list and an
    // unknown level both give an empty string.
    EXPECT_EQ(eval(card, "GetChapterLevelResource(11, 1) .. '|' .. GetChapterLevelResource(11, 2) .. '|' .. "
                         "GetChapterLevelResource(11, 3) .. '|' .. GetChapterLevelResource(99, 1)"),
              "a|b||");

    // Template 5: an unflagged unit, a flagged one without appearance, then one that resolves.
    loadRows<DeployTemplateInfoReader>(std::vector<Config::DeployTemplateInfo>{
        {5, {{70, 0, 1}, {80, 1, 2}, {90, 1, 3}}}, {6, {{90, 0, 1}}}});
    // Each unit template leads to an appearance id: 70 to 700, 80 to 800 and 90 to 900. Only 700
    // and 900 get a record below.
    loadRows<UnitTemplateInfoReader>(std::vector<Config::UnitTemplateInfo>{{70, 700, 1}, {80, 800, 1}, {90, 900, 1}});
    Config::UnitAppearanceInfo appearance;
    appearance.id = 900;
    appearance.model = 4242;
    // Unit 70 has an appearance of its own, with model 1, so a lookup that ignored the flag would
    // return 1 and fail the check for 4242.
    Config::UnitAppearanceInfo first = appearance;
    first.id = 700;
    first.model = 1;
    loadRows<UnitAppearanceInfoReader>(std::vector<Config::UnitAppearanceInfo>{first, appearance});
    // Level 11 uses template 5: unit 70 is passed over for its flag 0, unit 80 because appearance
    // 800 is missing, and unit 90 resolves to model 4242.
    EXPECT_EQ(number(card, "GetChapterLevelTitlePet(11)"), 4242);
    EXPECT_EQ(number(card, "GetChapterLevelTitlePet(12)"), -1); // every unit unflagged
    EXPECT_EQ(number(card, "GetChapterLevelTitlePet(31)"), -1); // no such template
    EXPECT_EQ(number(card, "GetChapterLevelTitlePet(99)"), -1);
    // TearDown doesn't empty the string table, so its rows are cleared here while the folder still
    // exists.
    folder.write<Config::StringTableInfo>("StringTableInfo.dat", {});
}

TEST_F(ChapterFunctions, WhatALevelAsksAndCosts)
{
    Config::ChapterLevelInfo gated = level(11, 5, 40);
    gated.demandGroups = {1, 2};
    gated.consumeGroups = {5};
    loadRows<ChapterLevelInfoReader>(std::vector<Config::ChapterLevelInfo>{gated, level(12, 6, 41)});
    loadRows<DemandGroupInfoReader>(std::vector<Config::DemandGroupInfo>{
        {1, "food", {Config::DemandItem{Config::DEMAND_FUND, 7, 5, 0xFFFFFFFFu, 0}}},
        {2, "gold", {Config::DemandItem{Config::DEMAND_FUND, 1000, 1, 0xFFFFFFFFu, 0}}}});
    loadRows<ConsumeGroupInfoReader>(std::vector<Config::ConsumeGroupInfo>{
        {5, "cost", {Config::ConsumeItem{{0, 7}, 4}, Config::ConsumeItem{{0, 1000}, 30}}}});
    // The player holds 10 of fund 7 and none of fund 1000. That meets the demand for 5 and the
    // cost of 4 on fund 7, and fails both on fund 1000.
    Property_Set::getInstance()->Property_Set_ZC_PlayerFund_Ntf({{7, 10, 0}});

    // The second argument selects the item type: 5 takes every type and 0 takes funds. With true
    // as the third, only what the player lacks is listed, so fund 7 drops out and 1000 moves to
    // index 1.
    EXPECT_EQ(number(card, "#GetChapterLevelDemand(11, 5, false)"), 2);
    EXPECT_EQ(number(card, "#GetChapterLevelDemand(11, 5, true)"), 1);
    EXPECT_EQ(number(card, "GetChapterLevelDemand(11, 0, true)[1].key1"), 1000);
    EXPECT_EQ(number(card, "#GetChapterLevelCost(11, 0, false)"), 2);
    EXPECT_EQ(number(card, "GetChapterLevelCost(11, 0, true)[1].key1"), 1000);
    EXPECT_EQ(number(card, "#GetChapterLevelCost(11, 0, true)"), 1);
    // Both costs are of type 0, so asking for type 3 leaves nothing.
    EXPECT_EQ(number(card, "#GetChapterLevelCost(11, 3, false)"), 0);
    EXPECT_EQ(number(card, "#GetChapterLevelCost(99, 5, false)"), 0);
    EXPECT_EQ(number(card, "GetLevelAttackStateType(11)"), 1); // gold is not held
    // Level 12 has neither demands nor costs and gives 0. An unknown level gives 1, the same
    // answer as a level whose demands aren't met.
    EXPECT_EQ(number(card, "GetLevelAttackStateType(12)"), 0);
    EXPECT_EQ(number(card, "GetLevelAttackStateType(99)"), 1);
}

Config::ProduceRuleInfo produceRule(uint32_t id, std::vector<uint32_t> demandGroups)
{
    Config::ProduceRuleInfo r;
    r.id = id;
    r.demandGroups = std::move(demandGroups);
    return r;
}

TEST_F(ChapterFunctions, TheProductionLinesALevelUnlocks)
{
    Config::ChapterLevelInfo cleared = level(11, 5, 40);
    // The unlock search compares this key, not the assessment key, with the achievement demands.
    // Level 12 leaves it unset and so unlocks nothing.
    cleared.questKey = {40, 7};
    loadRows<ChapterLevelInfoReader>(std::vector<Config::ChapterLevelInfo>{cleared, level(12, 6, 41)});
    // Group 1 asks for the level's achievement at 1, group 2 at 2, group 3 for
    // another achievement, group 4 for a fund with the same numbers.
    loadRows<DemandGroupInfoReader>(std::vector<Config::DemandGroupInfo>{
        {1, "a", {Config::DemandItem{Config::DEMAND_FUND, 1, 1, 0, 0}, Config::DemandItem{Config::DEMAND_ACHIEVEMENT, 40, 7, 1, 1}}},
        {2, "b", {Config::DemandItem{Config::DEMAND_ACHIEVEMENT, 40, 7, 2, 2}}},
        {3, "c", {Config::DemandItem{Config::DEMAND_ACHIEVEMENT, 40, 8, 1, 1}}},
        {4, "d", {Config::DemandItem{Config::DEMAND_FUND, 40, 7, 1, 1}}}});
    // Rule 501 matches through its second group, and group 1 through its second item, so the
    // search can't stop at the first of either. Rule 506 still matches although group 99 is
    // missing, while 505, with no groups, is not listed.
    loadRows<ProduceRuleInfoReader>(std::vector<Config::ProduceRuleInfo>{
        produceRule(501, {4, 1}), produceRule(502, {2}), produceRule(503, {3}), produceRule(504, {1}),
        produceRule(505, {}), produceRule(506, {99 /* no such group */, 1})});
    // Cut to 16 bits, 65547 would become 11 and wrongly list its three rules.
    struct Case {
        const char* level;
        const char* rules;
    } cases[] = {{"11", "501,504,506"}, {"12", ""}, {"99", ""}, {"-11", ""}, {"65547" /* 65536 + 11 */, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(eval(card, std::string("table.concat(GetChapterLevelClearUnlockProduceLineInfo(") + c.level + "), ',')"),
                  c.rules)
            << c.level;
}

TEST_F(ChapterFunctions, IdsOfAnySignOrPastSixteenBitsFindNothing)
{
    // Chapter 1 and level 11 exist: 65,537 and 65,547 are them plus 65,536.
    for (const char* id : {"-1", "-11", "-2147483648", "65537", "65547", "4294967297", "1e300"}) {
        const std::string a = std::string("(") + id + ")";
        // Cut to 32 bits, 4294967297 would be chapter 1, which has two levels, so the 0 shows that
        // the id isn't wrapped.
        EXPECT_EQ(number(card, "GetChapterLevelNum" + a), 0) << id;
        EXPECT_EQ(number(card, "#GetChapterLevel" + a), 0) << id;
        // An unknown chapter answers like one without levels, with 1000 and not 0.
        EXPECT_EQ(number(card, "GetChapterAchievement" + a), 1000) << id;
        EXPECT_EQ(number(card, "GetChapterLevelOverNum" + a), 0) << id;
        EXPECT_EQ(number(card, "GetLevelToChapter" + a), -1) << id;
        EXPECT_EQ(number(card, "GetChapterLevelTitlePet" + a), -1) << id;
        EXPECT_EQ(number(card, "GetChapterLevelAchievement" + a), 0) << id;
        EXPECT_EQ(number(card, "#GetChapterLevelCost(" + std::string(id) + ", 5, false)"), 0) << id;
        // Four strings are joined, so an empty result means that each is empty and none is nil.
        EXPECT_EQ(eval(card, "GetChapterModeCode" + a + " .. GetChapterName" + a + " .. GetTollGateIcon" + a +
                                 " .. GetChapterLevelResource(" + id + ", 1)"),
                  "")
            << id;
    }
    // Beyond int the id is the nearest int, which is no level either.
    EXPECT_EQ(number(card, "GetNextLevel(4294967297)"), 2147483647);
}

TEST_F(ChapterFunctions, OnlyTheCampaignSpacesHaveThem)
{
    QuiraSpace* city = space(6, "city");
    QuiraSpace* ui = space(0, "ui");
    EXPECT_EQ(eval(city, "type(GetNextLevel)"), "nil");
    EXPECT_EQ(eval(ui, "type(GetNextLevel)"), "function");
    // run() returns the error text, empty on success, so a non-numeric argument must raise a
    // script error.
    EXPECT_NE(run(card, "GetNextLevel('x')"), "");
}
