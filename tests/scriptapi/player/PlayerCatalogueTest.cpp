// The player queries and the catalogue lookups from real Lua spaces, over tables written
// by the table writer and modules fed through their handlers.
#include "../support/ApiTest.h"

#include <memory>

#include "config/activity.h"
#include "config/campaign.h"
#include "config/camps.h"
#include "config/cards/classification.h"
#include "config/cards/growth.h"
#include "config/cards/stars.h"
#include "config/templates.h"
#include "config/towns.h"
#include "config/texts.h"
#include "modules/login/Login_Set.h"
#include "modules/quest/Quest_Set.h"
#include "modules/property/Property_Set.h"
#include "modules/support/CardTables.h"
#include "modules/support/ModuleFixture.h"
#include "modules/support/ModuleTables.h"

using namespace modtest;

namespace {

// Name fields in the other tables hold ids of these rows, so a lookup test needs both the row and
// its string. Each row built here carries a single text.
Config::StringTableInfo text(uint32_t id, const char* s)
{
    Config::StringTableInfo t;
    t.id = id;
    t.texts.push_back(ClientString(s));
    return t;
}

// Only id, type and live vary. The name is fixed at string 10, so a lookup on an existing activity
// reads "Harvest", and an empty result can only come from a missing row.
Config::ActivityInfo activity(uint32_t id, uint32_t type, uint32_t live)
{
    Config::ActivityInfo a;
    a.id = id;
    a.name = 10;
    a.picture = ClientString("act.png");
    a.type = type;
    a.stageMode = ClientString("mode");
    a.awardSheet = ClientString("sheet");
    a.live = live;
    return a;
}

// The name is fixed at string 11, "Goblin". A name alone therefore can't tell which appearance was
// found, so tests that care also check the race or the appearance id.
Config::UnitAppearanceInfo appearance(uint32_t id, uint32_t race)
{
    Config::UnitAppearanceInfo a;
    a.id = id;
    a.name = 11;
    a.race = race;
    return a;
}

// Holds one space of each of three types, because some functions are registered for certain space
// types only. Tables are not loaded by default: a test calls catalogue() or loads its own rows.
class PlayerCatalogueTest : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        seams.reset(new RecordingFixture());
        ui = space(0, "MainUI", 1);
        card = space(5, "Card", 5);
        city = space(6, "City", 6);
    }
    // The owned objects are released here by hand, in reverse order of creation. Left to the
    // member destructors, they would go only after ApiTest::TearDown had already run.
    void TearDown() override
    {
        files.reset();
        seams.reset();
        ApiTest::TearDown();
    }
    // Builds one linked set of rows: strings 10 to 17 first, then tables that refer to them by id.
    // Ids such as activity 4 or race 4 are left out on purpose, so that the same functions can be
    // asked for a missing row.
    void catalogue()
    {
        files.reset(new TableFolder());
        files->write("StringTableInfo.dat", std::vector<Config::StringTableInfo>{
            text(10, "Harvest"), text(11, "Goblin"), text(12, "Gate One"), text(13, "Orc"), text(14, "Passive"),
            text(15, "Guide"), text(16, "Spear"), text(17, "Gold")});
        // Type 2 is held by 1 and 5, with a type 1 row between them, so the type filter has
        // something to skip. Only activity 1 is live.
        loadTable<ActivityInfoReader>(
            std::vector<Config::ActivityInfo>{activity(1, 2, 1), activity(3, 1, 0), activity(5, 2, 0)});
        // The three numbers differ so that their order shows when joined: formation 4, attack
        // strategy formation 6 and sweep rule 103 read "46103". Deploy template 30 links this
        // level to the monster race lookup.
        Config::ChapterLevelInfo level;
        level.id = 1001;
        level.deployTemplate = 30;
        level.name = 12;
        level.formation = 4;
        level.attackStrategyFormation = 6;
        level.attackStrategyRaces = {1, 2};
        level.sweepRule = 103;
        loadTable<ChapterLevelInfoReader>(std::vector<Config::ChapterLevelInfo>{level});
        Config::ChapterInfo chapter;
        chapter.id = 7;
        chapter.explorationRule = 55;
        loadTable<ChapterInfoReader>(std::vector<Config::ChapterInfo>{chapter});
        // Template 900 shows appearance 5000 (race 3), 901 appearance 5001 (race 4); 902 has no row.
        Config::DeployTemplateInfo deploy;
        deploy.id = 30;
        // The order and the repeat both matter: the expected races are 3,4,3, so sorting, removing
        // duplicates or stopping at the missing 902 would each fail the test.
        for (uint32_t t : {900u, 902u, 901u, 900u}) {
            Config::DeployUnitConfig u;
            u.unitTemplate = t;
            deploy.units.push_back(u);
        }
        loadTable<DeployTemplateInfoReader>(std::vector<Config::DeployTemplateInfo>{deploy});
        // The second value is the appearance id, the middle step between a deployed template and
        // its race.
        loadTable<UnitTemplateInfoReader>(
            std::vector<Config::UnitTemplateInfo>{{900, 5000, 1}, {901, 5001, 1}, {903, 5999, 1}});
        // Appearance 900 shares its id with a template and has race 77. A lookup that skipped the
        // template table and used the template id as an appearance id would return 77 instead of
        // 3.
        loadTable<UnitAppearanceInfoReader>(
            std::vector<Config::UnitAppearanceInfo>{appearance(900, 77), appearance(5000, 3), appearance(5001, 4)});
        Config::SkillGrowthTemplateInfo passive;
        passive.id = 40;
        passive.name = 14;
        loadTable<SkillGrowthTemplateInfoReader>(std::vector<Config::SkillGrowthTemplateInfo>{passive});
        // Item 300 appears twice, under 8 and 10. The shop list keeps both entries, while the type
        // lookup answers with the first match, 8.
        Config::CapsuleGongLue guide;
        guide.id = 2;
        guide.text = 15;
        guide.items = {{8, 300}, {9, 301}, {10, 300}};
        loadTable<CapsuleGongLueReader>(std::vector<Config::CapsuleGongLue>{guide});
        Config::RaceInfo race;
        race.id = 3;
        race.name = 13;
        race.raceResource = ClientString("orc.png");
        loadTable<RaceInfoReader>(std::vector<Config::RaceInfo>{race});
        Config::AttackType attack;
        attack.id = 1;
        attack.name = 16;
        attack.resource = ClientString("spear.png");
        attack.battleResource = ClientString("spear_b.png");
        loadTable<AttackTypeReader>(std::vector<Config::AttackType>{attack});
        // Key 1 is given twice, and the expected "g1" shows that the first pair wins over "later".
        Config::GradeInfo grade;
        grade.id = 2;
        grade.name = 17;
        grade.resources = {{1, ClientString("g1")}, {2, ClientString("g2")}, {1, ClientString("later")}};
        loadTable<GradeInfoReader>(std::vector<Config::GradeInfo>{grade});
        // The camps are written as 3, then 1, yet GetCampIndex must list them as 1,3, so the
        // answer can't simply follow the order given here.
        Config::CampInfo camp;
        camp.id = 3;
        Config::CampInfo other = camp;
        other.id = 1;
        loadTable<CampInfoReader>(std::vector<Config::CampInfo>{camp, other});
        // Town 4 borrows string 13, the one race 3 uses, which is why its expected name is "Orc".
        loadTable<TownInfoReader>(std::vector<Config::TownInfo>{{4, 13}});
    }

    std::unique_ptr<RecordingFixture> seams;
    std::unique_ptr<TableFolder> files;
    // Plain pointers obtained from space() in SetUp; this class never deletes them.
    QuiraSpace* ui = nullptr;
    QuiraSpace* card = nullptr;
    QuiraSpace* city = nullptr;
};

// Most expressions join a found row and a missing one with '|', so one comparison covers both.
// Booleans and nil go through tostring because Lua can't concatenate them.
TEST_F(PlayerCatalogueTest, CatalogueLookupsAnswerFromTheirRowsOrTheNeutralValue)
{
    catalogue();
    // The neutral value depends on the function: an empty string for names and resources, -1 for
    // the level's numbers, 0 for the chapter rule and the capsule type, nil for the passive name
    // and an empty table for lists. Scripts can tell these apart, so a changed default fails here.
    // The last case passes numbers outside the unsigned 32-bit range, which must also come back as
    // empty text.
    struct Case {
        const char* expr;
        const char* expected;
    } cases[] = {
        {"table.concat(GetAllActivityID(), ',')", "1,3,5"},
        {"table.concat(GetAllActivityIDByActivityType(2), ',')", "1,5"},
        {"#GetAllActivityIDByActivityType(9)", "0"},
        {"GetActivityNameByActivityID(3) .. '|' .. GetActivityNameByActivityID(4)", "Harvest|"},
        {"GetActivityPicByActivityID(1) .. GetActivityTollGateModeCodeByActivityID(1) .. "
         "GetActivityAwardSheetCodeByActivityID(1) .. GetActivityPicByActivityID(2)",
         "act.pngmodesheet"},
        {"tostring(GetActivityIsLifeByActivityID(1)) .. tostring(GetActivityIsLifeByActivityID(3)) .. "
         "tostring(GetActivityIsLifeByActivityID(4))",
         "truefalsefalse"},
        {"GetTollGateName(1001) .. '|' .. GetTollGateName(1)", "Gate One|"},
        {"GetTollGateFormationID(1001) .. GetTollGateAttackStrategyFormation(1001) .. GetTollGateSweepProduceID(1001)",
         "46103"},
        {"GetTollGateFormationID(1) .. GetTollGateAttackStrategyFormation(1) .. GetTollGateSweepProduceID(1)",
         "-1-1-1"},
        {"table.concat(GetTollGateAttackStrategyRaceIDs(1001), ',') .. '|' .. #GetTollGateAttackStrategyRaceIDs(2)",
         "1,2|0"},
        // template -> appearance -> race; a template without a row is skipped, repeats kept
        {"table.concat(GetTollGateMonsterRace(1001), ',') .. '|' .. #GetTollGateMonsterRace(2)", "3,4,3|0"},
        {"GetChapterExplorationPorduceID(7) .. '|' .. GetChapterExplorationPorduceID(8)", "55|0"},
        {"getPassiveName(40)", "Passive"},
        {"tostring(getPassiveName(41))", "nil"},
        {"GetCapsuleGonglueText(2) .. '|' .. GetCapsuleGonglueText(3)", "Guide|"},
        {"table.concat(GetCapsuleGonglueShop(2), ',') .. '|' .. #GetCapsuleGonglueShop(3)", "300,301,300|0"},
        {"GetCapsuleGonglueType(2, 300) .. GetCapsuleGonglueType(2, 301) .. GetCapsuleGonglueType(2, 5) .. "
         "GetCapsuleGonglueType(3, 300)",
         "8900"},
        {"GetRaceName(3) .. GetRaceResource(3) .. '|' .. GetRaceName(4) .. GetRaceResource(4)", "Orcorc.png|"},
        {"GetAttackTypeName(1) .. GetAttackTypeResource(1) .. GetAttackTypeBattleResource(1) .. '|' .. "
         "GetAttackTypeName(2) .. GetAttackTypeResource(2) .. GetAttackTypeBattleResource(2)",
         "Spearspear.pngspear_b.png|"},
        {"GetGradeName(2) .. GetGradeResource(2, 1) .. GetGradeResource(2, 2) .. '|' .. GetGradeResource(2, 3) .. "
         "GetGradeResource(1, 1) .. GetGradeName(1)",
         "Goldg1g2|"},
        {"GetGradeFromPhase(1) .. GetGradeFromPhase(6) .. GetGradeFromPhase(7) .. GetGradeFromPhase(100) .. "
         "GetGradeFromPhase(0) .. GetGradeFromPhase(-3)",
         "61667" "10"},
        {"table.concat(GetCampIndex(), ',')", "1,3"},
        {"GetTownName(4) .. '|' .. GetTownName(5)", "Orc|"},
        {"GetActivityNameByActivityID(-1) .. GetTollGateName(4294967296) .. GetRaceName(-2147483648)", ""},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a failure, and the streamed
    // expression names the one that failed.
    for (const Case& c : cases)
        EXPECT_EQ(eval(city, c.expr), c.expected) << c.expr;
    EXPECT_EQ(eval(card, "GetTollGateName(1001)"), "Gate One") << "every type but the formula space";
}

// An unregistered global is nil in Lua, so type() can prove the function absent from the city
// space without raising an error.
TEST_F(PlayerCatalogueTest, TheLimitedActivityWindowIsForTheCardScreens)
{
    Login_Set::getInstance()->setLimitActivityStartTime(100);
    Login_Set::getInstance()->setLimitActivityEndTime(250);
    EXPECT_EQ(eval(card, "table.concat(GetLimitActivityTime(), ',')"), "100,250");
    EXPECT_EQ(eval(city, "type(GetLimitActivityTime)"), "nil");
}

TEST_F(PlayerCatalogueTest, LastBattleResultsAndTheBattleSpeed)
{
    Quest_Set* quest = Quest_Set::getInstance();
    EXPECT_EQ(eval(ui, "#GetBattleAbsorbeCapsule() .. '|' .. #GetCompetitionAward(5)"), "0|0");
    quest->setCollecting(true);
    // The kind tells which member of the key body is meaningful, so the two must be set together.
    // In Lua the kind becomes type and the body becomes key1: 50 of fund 1000 reads 0:1000:0:50.
    Config::AwardItem fund, craft;
    fund.key.kind = Config::AWARD_FUND;
    fund.key.body.fund = 1000;
    fund.count = 50;
    craft.key.kind = Config::AWARD_CRAFT;
    craft.key.body.craft = 3;
    craft.count = 2;
    quest->Quest_Set_addAwardItem({fund, craft});
    quest->Quest_Set_addCapsuleAbsorbed(10001001, 2);
    quest->Quest_Set_addCapsuleAbsorbed(10002001, 1);
    // A Lua body with one %d for the filter; it flattens each award to type:key1:key2:value; so
    // that order and content are compared as one string.
    const char* awards = "local s = '' for _, r in ipairs(GetCompetitionAward(%d)) do "
                         "s = s .. r.type .. ':' .. r.key1 .. ':' .. r.key2 .. ':' .. r.value .. ';' end return s";
    // eval takes an expression, so the loop is wrapped in a function that is called at once. The
    // filled text must stay below 256 bytes: snprintf would cut a longer one and leave broken Lua.
    auto awardsOf = [&](int filter) {
        char code[256];
        std::snprintf(code, sizeof(code), awards, filter);
        return eval(ui, std::string("(function() ") + code + " end)()");
    };
    // Filter 5 returns both kinds, while 0 keeps only the fund award. Filter 4 matches neither and
    // gives an empty list, not an error.
    EXPECT_EQ(awardsOf(5), "0:1000:0:50;1:3:0:2;");
    EXPECT_EQ(awardsOf(0), "0:1000:0:50;");
    EXPECT_EQ(awardsOf(4), "");
    EXPECT_EQ(eval(ui, "(function() local s = '' for _, c in ipairs(GetBattleAbsorbeCapsule()) do "
                       "s = s .. c.id .. '/' .. c.generate .. ';' end return s end)()"),
              "10001001/2;10002001/1;");

    EXPECT_EQ(number(ui, "GetCompetitionAccelerate()"), 100);
    // The negative speed must be ignored without a Lua error, leaving 200 in force. The task
    // manager holds the inverse as a delay factor: 100 / 200 = 0.5.
    ASSERT_EQ(run(ui, "SetCompetitionAccelerate(200)\nSetCompetitionAccelerate(-5)"), "");
    EXPECT_EQ(number(ui, "GetCompetitionAccelerate()"), 200);
    EXPECT_FLOAT_EQ(DelayTaskGroupManage::getInstance()->getCurCompetitionAccelerate(), 0.5f);
    // The task manager is a singleton that outlives this test, so the starting value of 100 is put
    // back for whichever test runs next.
    DelayTaskGroupManage::getInstance()->setCurCompetitionAccelerate(100);
}

TEST_F(PlayerCatalogueTest, RoleTownCampPropertiesAndRequests)
{
    Login_Set* login = Login_Set::getInstance();
    // The expected name and town are read from the login module instead of being fixed, so the
    // check holds whatever state that module starts with.
    std::string name = login->Login_Set_getPlayerNickName();
    EXPECT_EQ(eval(ui, "GetRoleName() .. '|' .. GetCurPlayerName() .. '|' .. GetCurTown()"),
              name + "|" + name + "|" + std::to_string(login->Login_Set_getCurTown()));
    EXPECT_EQ(number(card, "GetCampID()"), 0);
    ASSERT_TRUE(inject(146, Wire().u32(3))) << "the camp the server keeps";
    EXPECT_EQ(number(card, "GetCampID()"), 3);
    // Two zeros joined give "00", which still reads as 0; a nonzero digit from either function
    // would change the number.
    EXPECT_EQ(number(ui, "GetRoleProperty(77) .. GetCurProperty()"), 0);
    EXPECT_EQ(number(ui, "GetRaceNormalAttack(10001001)"), -1) << "a card the player does not own";

    // 600 bytes is well over the limit. Finding a run of 450 but none of 451 in the payload pins
    // the cut to the exact byte.
    std::string longText(600, 'p');
    ASSERT_EQ(run(ui, "PlayerSendProposal('" + longText + "')"), "");
    // ASSERT stops the test here if nothing was sent, since the next lines index the first
    // message.
    ASSERT_EQ(seams->net.sent.size(), 1u);
    EXPECT_EQ(seams->net.sent[0].id, 238);
    std::string payload(seams->net.sent[0].payload.begin(), seams->net.sent[0].payload.end());
    EXPECT_EQ(payload.find(std::string(451, 'p')), std::string::npos) << "cut to 450 bytes";
    EXPECT_NE(payload.find(std::string(450, 'p')), std::string::npos);
    EXPECT_EQ(eval(ui, "#GetChatContents()"), "0");
}

TEST_F(PlayerCatalogueTest, OtherPlayersFromTheSocialModule)
{
    // With no answer held, levels and amounts give -1, an unknown player's name is empty and an
    // unknown name's id is 0.
    EXPECT_EQ(number(ui, "GetOccupyPlayerCraftPairs(3)"), -1) << "before any answer";
    EXPECT_EQ(number(ui, "GetOccupyPlayerFundPairs(7)"), -1);
    EXPECT_EQ(eval(ui, "GetQueriedPlayerName(42) .. '|' .. GetQueriedPlayerID('Nobody')"), "|0");
    EXPECT_EQ(number(ui, "GetQueriedPlayerCraftLevel(42, 3)"), -1);

    // 65539 is 65536 + 3, so cutting it to 16 bits sends craft 3 a second time. The count byte
    // stays 2, as repeats are not removed.
    ASSERT_EQ(run(card, "RequestOtherPlayerInfo(42, {3, 65539}, {7})"), "");
    ASSERT_EQ(seams->net.sent.size(), 1u);
    EXPECT_EQ(seams->net.sent[0].id, 231);
    EXPECT_EQ(seams->net.sent[0].payload, Bytes(Wire().u32(42).u8(2).u16(3).u16(3).u8(1).u16(7)))
        << "the lists go as 16-bit ids";
    // 232: code, player, nickname, crafts {id, level}, funds {id, amount}
    ASSERT_TRUE(inject(232, Wire().u16(0).u32(42).str("Ann").u8(3).u16(3).u16(5).u16(3).u16(9).u16(4).u16(0xFFFE).u8(1).u16(7).u32(1200)));
    // The answer lists craft 3 twice, with levels 5 and 9.
    EXPECT_EQ(number(ui, "GetOccupyPlayerCraftPairs(3)"), 5) << "the first pair of the id";
    // The wire value 0xFFFE reads as -2, which stays distinct from the -1 used for a craft that
    // isn't held.
    EXPECT_EQ(number(ui, "GetOccupyPlayerCraftPairs(4)"), -2) << "levels are signed 16-bit";
    // Unlike the request, the query does not cut its argument. If it did, 65539 would become 3 and
    // wrongly return level 5.
    EXPECT_EQ(number(ui, "GetOccupyPlayerCraftPairs(65539)"), -1) << "16-bit ids never match 65536 and above";
    EXPECT_EQ(number(ui, "GetOccupyPlayerFundPairs(7)"), 1200);
    EXPECT_EQ(number(ui, "GetOccupyPlayerFundPairs(8)"), -1);

    // The request goes out as 382 but is answered by 392. One answer then serves both directions,
    // name by id and id by name, and from a different space than the one that asked.
    ASSERT_EQ(run(ui, "RequestPlayerID('Bob')"), "");
    EXPECT_EQ(seams->net.sent.back().id, 382);
    ASSERT_TRUE(inject(392, Wire().u16(0).u32(77).str("Bob")));
    EXPECT_EQ(eval(city, "GetQueriedPlayerName(77) .. '|' .. GetQueriedPlayerID('Bob')"), "Bob|77");

    ASSERT_EQ(run(ui, "ChangerCamp(2)"), "");
    EXPECT_EQ(seams->net.sent.back().id, 158);
    EXPECT_EQ(number(ui, "GetCampID()"), 0) << "the camp changes only with the server's answer";
    ASSERT_EQ(run(ui, "ReplayCombatByID('" + std::string(60, 'r') + "')"), "");
    EXPECT_EQ(seams->net.sent.back().id, 472);
}

TEST_F(PlayerCatalogueTest, LevelAchievementsFinishWithTheQuestNotice)
{
    // A level points to its quest through assessmentKey, so level 1 follows quest 40 and level 2
    // follows quest 41.
    Config::ChapterLevelInfo done, held;
    done.id = 1;
    done.assessmentKey.questId = 40;
    held.id = 2;
    held.assessmentKey.questId = 41;
    loadTable<ChapterLevelInfoReader>(std::vector<Config::ChapterLevelInfo>{done, held});
    // Levels 9 and -1 have no row and must read as false both before and after the notice.
    const char* probe = "tostring(GetLevelAchievementIsFinished(1)) .. tostring(GetLevelAchievementIsFinished(2)) .. "
                        "tostring(GetLevelAchievementIsFinished(9)) .. tostring(GetLevelAchievementIsFinished(-1))";
    EXPECT_EQ(eval(ui, probe), "falsefalsefalsefalse") << "no achievement held yet";
    // 434: {quest, achievement, value}: 40/1 at 1, 40/3 at 5, 41/1 at 0.
    ASSERT_TRUE(inject(434, Wire().u8(3).u32(40).u32(1).u32(1).u32(40).u32(3).u32(5).u32(41).u32(1).u32(0)));
    // The notice lands in shared module state, so all three spaces must see the same result.
    for (QuiraSpace* where : {ui, card, city})
        EXPECT_EQ(eval(where, probe), "truefalsefalsefalse") << "a held status of 0 is not finished";
    // An empty table replaces the two levels, so that they don't linger for later tests.
    loadTable<ChapterLevelInfoReader>(std::vector<Config::ChapterLevelInfo>{});
}

TEST_F(PlayerCatalogueTest, CardGenerationNamesComeFromTheAppearanceTheCardFileGives)
{
    CardTableFolder cards;
    // Base 12 deploys by its owned phase (appearance 912); base 13 asks the appearance rule.
    cards.table("CapsuleInfo.dat", {R"([12,[[0,0,4,1,5,6,2,0,3,0,8,30,0,0,0,"first"],[0,0,7,3,5,6,2,0,0,0,0,60,0,0,0,"third"]]])",
                                    R"([13,[[0,0,2,1,8,9,1,0,0,0,0,20,0,0,0,"thirteen"]]])"});
    // String 11 is the only text available, so a nonempty name has to come from an appearance row
    // that was really found.
    cards.records("StringTableInfo.dat", std::vector<Config::StringTableInfo>{text(11, "Goblin")});
    // 13004 is base 13 x 1000 + generation 4, the id the rule gives for card 13001001. The row
    // with id 0 is a trap: if a card without an appearance fell through to id 0, it would be named
    // "Goblin" instead of staying empty.
    cards.records("UnitAppearanceInfo.dat",
                  std::vector<Config::UnitAppearanceInfo>{appearance(912, 1), appearance(13004, 2), appearance(0, 3)});
    // Only card 12001001 becomes owned. Card 12001002 shares its base but is not owned, so it gets
    // no name, while 13001001 gets one without being owned.
    ASSERT_TRUE(inject(431, Wire().u8(1).u32(1).u32(0).u32(12001001).u8(3).u8(1).u8(1).u16(0).u16(1).u32(0)));
    struct Case {
        int card, generation;
        const char* name;
    } cases[] = {{12001001, 4, "Goblin"}, {13001001, 4, "Goblin"}, {12001002, 4, ""},
                 {10000000, 4, ""},       {0, 4, ""},              {-12001001, 4, ""}};
    for (const Case& c : cases) {
        const std::string args = std::to_string(c.card) + ", " + std::to_string(c.generation);
        EXPECT_EQ(eval(ui, "GetCardGenerationName(" + args + ")"), c.name) << args;
        EXPECT_EQ(eval(card, "GetCardGenerationName(" + args + ")"), c.name) << args;
    }
    // Both appearances carry the same name, so the id is checked here to show that the owned card
    // really resolves to 912.
    EXPECT_EQ(number(card, "GetCardGenerationUnitAppearance(12001001, 4)"), 912) << "the same appearance";
}

} // namespace
