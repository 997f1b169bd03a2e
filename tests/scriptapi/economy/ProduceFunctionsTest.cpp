// Production-line functions from real Lua spaces over the real production and
// property modules.
#include "EconomyFixture.h"
#include "support/TableRows.h"

#include "config/items.h"
#include "scriptapi/economy/ProduceRuleScan.h"

using namespace econtest;

namespace {

// Rule 10 levels craft 5 up from level 2 (1 h 2 min 5 s) with cooldowns 1 and 2 and
// costs in groups 30 (fund 3 twice, fund 7, cooldown 3) and 31 (fund 3); it awards
// fund 7 and craft 5. Rule 20 builds craft 5 (level 0 rule), demands only craft
// levels. Rule 40 demands a fund and a property. Occupy type 1 belongs to craft 5,
// type 2 to craft 6.
class ProduceFunctions : public EconomyTest {
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        write<Config::FundTypeInfo>("FundTypeInfo.dat", {modtest::fundType(3, 0, 304), modtest::fundType(7, 0, 304)});
        write<Config::RolePropertyInfo>("RolePropertyInfo.dat", {{304, 100000}, {311, 4}, {12, 7}});
        write<Config::ProduceLineTypeInfo>("ProduceLineTypeInfo.dat", {{1, 311}, {2, 311}});
        write<Config::ProduceOccupyTypeInfo>("ProduceOccupyTypeInfo.dat",
                                             {{1, {1}, {50}, {}, 0}, {2, {2}, {51, 52}, {}, 0}});
        write<Config::DemandGroupInfo>(
            "DemandGroupInfo.dat",
            {{50, "craft5", {demand(1, 5, 0, 99)}},
             {51, "fund", {demand(5, 3, 10, 99)}},
             {52, "craft6", {demand(0, 12, 1, 9), demand(1, 6, 3, 99)}},
             {60, "lv2", {demand(1, 5, 2, 2), demand(4, 1, 1, 1)}},
             {61, "new", {demand(1, 5, 0, 0), demand(1, 9, 4, 99)}},
             {62, "mixed", {demand(5, 7, 50, 99), demand(0, 12, 9, 99), demand(6, 1000, 2000)}}});
        write<Config::ConsumeGroupInfo>(
            "ConsumeGroupInfo.dat",
            {{30, "a", {cost(0, 3, 40), cost(0, 7, 5), cost(0, 3, 30), cost(1, 3, 1)}}, {31, "b", {cost(0, 3, 100)}}});
        write<Config::AwardGroupInfo>("AwardGroupInfo.dat",
                                      {{1, "up", {awardRow(Config::AWARD_FUND, 7, 20), awardRow(Config::AWARD_CRAFT, 5, 1)}},
                                       {2, "cd", {awardRow(Config::AWARD_COOLDOWN, 4, 60)}},
                                       {3, "new", {awardRow(Config::AWARD_CRAFT, 5, 1)}}});
        write<Config::AwardPoolInfo>("AwardPoolInfo.dat",
                                     {{1, 0, {{{{1, 1}, {1, 77}}}}}, {2, 0, {{{{1, 2}}}}}, {3, 0, {{{{1, 3}}}}}});
        write<Config::AwardTableInfo>("AwardTableInfo.dat", {{1, "up", {{1, 1}, {1, 2}}}, {3, "new", {{1, 3}}}});
        write<Config::ProduceRuleInfo>("ProduceRuleInfo.dat",
                                       {rule(10, {1}, 3725, {60}, {30, 31}, {1}, {1, 2}), rule(20, {1, 2}, 50, {61}, {}, {3}),
                                        rule(40, {2}, 10, {62, 99})});
        writeTexts(*tables, {});
        Produce_Set::getInstance()->init();
        sent().clear();
    }
};

} // namespace

TEST_F(ProduceFunctions, CooldownIsTheLongestOfRuleAndCostCooldowns)
{
    EXPECT_EQ(0, number(ui, "GetProduceLineCooldown(10)")); // nothing running: 0, not -1
    EXPECT_EQ(-1, number(ui, "GetProduceLineCooldown(11)"));
    cooldown(1, 30);
    cooldown(2, 90);
    EXPECT_EQ(90, number(ui, "GetProduceLineCooldown(10)"));
    cooldown(3, 120); // the cooldown cost of consume group 30
    EXPECT_EQ(120, number(ui, "GetProduceLineCooldown(10)"));
}

TEST_F(ProduceFunctions, CostListsKeepItemsOrMergeWhatIsUnpaidPerGroup)
{
    fund(3, 50);
    fund(7, 10);
    EXPECT_EQ("{0,3,0,40}{0,7,0,5}{0,3,0,30}{6,3,0,0}{0,3,0,100}", records(ui, "GetProduceLineConsume(10, 5, false)"));
    EXPECT_EQ("{6,3,0,0}", records(ui, "GetProduceLineConsume(10, 6, false)"));
    // Group 30 owes 70 of fund 3 (50 held); group 31 owes 100: once per group.
    EXPECT_EQ("{0,3,0,70}{0,3,0,100}", records(ui, "GetProduceLineConsume(10, 5, true)"));
    EXPECT_EQ("", records(ui, "GetProduceLineConsume(10, 1, false)"));
    EXPECT_EQ("", records(ui, "GetProduceLineConsume(99, 5, false)"));
}

TEST_F(ProduceFunctions, DemandListsFilterAndSelectTheUnmet)
{
    EXPECT_EQ("{0,7,0,50}", records(ui, "GetProduceLineDemand(40, 0, false)"));
    EXPECT_EQ("{0,7,0,50}{3,12,0,9}{7,1000,0,2000}", records(ui, "GetProduceLineDemand(40, 5, false)"));
    EXPECT_EQ("", records(ui, "GetProduceLineDemand(20, 0, false)")); // craft levels only
    // The kind-4 item of group 60 never converts.
    EXPECT_EQ("{1,5,0,2}", records(ui, "GetProduceLineDemand(10, 5, false)"));
    craftLevel(5, 2);
    EXPECT_EQ("", records(ui, "GetProduceLineDemand(10, 1, true)"));
    EXPECT_EQ("{1,5,0,0}{1,9,0,4}", records(ui, "GetProduceLineDemand(20, 5, true)")); // maximum 0 fails too
    craftLevel(5, 0);
    EXPECT_EQ("{1,9,0,4}", records(ui, "GetProduceLineDemand(20, 5, true)"));
    fund(7, 60);
    // The property is below 9 and the time window is long over.
    EXPECT_EQ("{3,12,0,9}{7,1000,0,2000}", records(ui, "GetProduceLineDemand(40, 5, true)"));
}

TEST_F(ProduceFunctions, DemandsByCraftAddTheGroupsOfItsOccupyType)
{
    EXPECT_EQ(records(ui, "GetProduceLineDemand(20, 5, false)"), records(ui, "GetProduceLineDemandByCraft(20, 8, 5, false)"));
    EXPECT_EQ("{1,5,0,0}{1,9,0,4}{1,5,0,0}", records(ui, "GetProduceLineDemandByCraft(20, 5, 5, false)"));
    // Craft 6 is named by group 52 of occupy type 2 (not 51).
    EXPECT_EQ("{1,5,0,0}{1,9,0,4}{3,12,0,1}{1,6,0,3}", records(ui, "GetProduceLineDemandByCraft(20, 6, 5, false)"));
    EXPECT_EQ("{1,9,0,4}{1,6,0,3}", records(ui, "GetProduceLineDemandByCraft(20, 6, 5, true)"));
}

TEST_F(ProduceFunctions, AwardsTimesAndRulesOfACraft)
{
    EXPECT_EQ("{0,7,0,20}{1,5,0,1}{6,4,0,60}", records(ui, "GetProduceLineAward(10, 5)"));
    EXPECT_EQ("{6,4,0,60}", records(ui, "GetProduceLineAward(10, 6)"));
    EXPECT_EQ("", records(ui, "GetProduceLineAward(10, 3)"));
    EXPECT_EQ("1h2m", eval(ui, "GetProduceLineTime(10)"));
    EXPECT_EQ("", eval(ui, "GetProduceLineTime(11)"));

    // Level 0 builds craft 5 (rule 20); level 2 levels it up (rule 10); level 3 has none.
    EXPECT_EQ(20, number(ui, "GetCraftBuildingLvUpProduceRule(5)"));
    EXPECT_EQ("50s", eval(ui, "GetBuildingLvUpTime(5)"));
    craftLevel(5, 2);
    EXPECT_EQ(10, number(ui, "GetCraftBuildingLvUpProduceRule(5)"));
    EXPECT_EQ("1h2m", eval(ui, "GetBuildingLvUpTime(5)"));
    craftLevel(5, 3);
    EXPECT_EQ(0, number(ui, "GetCraftBuildingLvUpProduceRule(5)"));
    EXPECT_EQ("", eval(ui, "GetBuildingLvUpTime(5)"));
}

TEST_F(ProduceFunctions, RulesACraftLevelUnlocks)
{
    // Minimum at most the level and maximum at least 1: rule 10 needs level 2.
    EXPECT_EQ("", ints(ui, "GetCraftTotoalEffectedProduceRuleList(5)"));
    craftLevel(5, 2);
    EXPECT_EQ("10", ints(ui, "GetCraftTotoalEffectedProduceRuleList(5)"));
    craftLevel(9, 4);
    EXPECT_EQ("20", ints(ui, "GetCraftTotoalEffectedProduceRuleList(9)"));
    // Only the low 16 bits of the argument are compared: 65541 looks for craft 5 at level 0.
    write<Config::DemandGroupInfo>("DemandGroupInfo.dat", {{60, "wide", {demand(1, 65541, 0, 99)}}});
    EXPECT_EQ("", ints(ui, "GetCraftTotoalEffectedProduceRuleList(65541)"));
    EXPECT_TRUE(listProducesDemandByCraft(uint16_t(65541), 0, 99).empty());
}

TEST_F(ProduceFunctions, ScansByAchievementAndCraftBounds)
{
    write<Config::DemandGroupInfo>("DemandGroupInfo.dat",
                                   {{60, "quest", {demand(3, 8, 2, 5, 9)}}, {61, "craft", {demand(1, 5, 3, 6)}}});
    const Config::QuestAchievementKey key{8, 2};
    // Minimum 5 inside low..high, both ends inclusive.
    EXPECT_EQ(std::vector<int>{10}, listProducesDemandByAchivement(key, 5, 5));
    EXPECT_TRUE(listProducesDemandByAchivement(key, 4, 0).empty());
    EXPECT_TRUE(listProducesDemandByAchivement({8, 3}, 9, 0).empty());
    // Minimum 3 <= high and maximum 6 >= low.
    EXPECT_EQ(std::vector<int>{20}, listProducesDemandByCraft(5, 6, 3));
    EXPECT_TRUE(listProducesDemandByCraft(5, 7, 9).empty());
    EXPECT_TRUE(listProducesDemandByCraft(5, 0, 2).empty());
    EXPECT_TRUE(isHitInDemandByCraft({61, 99}, 5, 1, 3));
    EXPECT_FALSE(isHitInDemandByCraft({99}, 5, 1, 3));
}

TEST_F(ProduceFunctions, CommandsGoThroughTheProductionModule)
{
    craftLevel(5, 2);
    // No cost is checked before 415: fund 3 is not held at all.
    ASSERT_EQ("", run(ui, "CreateProduceLine(10)"));
    ASSERT_EQ(std::vector<uint16_t>{Proto::CZ_CREATEPRODUCEPROCESS_REQ}, sentIds());
    EXPECT_EQ((Bytes{10, 0, 0, 0, 1, 0, 0, 0}), sent()[0].payload);
    sent().clear();

    // From a craft: the occupy type whose groups name it, or nothing.
    craftLevel(9, 4);
    craftLevel(6, 3);
    fund(3, 20);
    ASSERT_EQ("", run(ui, "CreateProduceLineFromCraft(20, 6)"));
    craftLevel(5, 0);
    ASSERT_EQ("", run(ui, "CreateProduceLineFromCraft(20, 6) CreateProduceLineFromCraft(20, 7) CreateProduceLineFromCraft(99, 6)"));
    ASSERT_EQ(std::vector<uint16_t>{Proto::CZ_CREATEPRODUCEPROCESS_REQ}, sentIds());
    EXPECT_EQ((Bytes{20, 0, 0, 0, 2, 0, 0, 0}), sent()[0].payload);
    sent().clear();

    // A running line of rule 10 on occupy type 1: counted, cancelled, sped up.
    ASSERT_TRUE(inject(Proto::ZC_PRODUCELINEUPDATED_NTF, Wire().u8(1).u32(10).u32(1).u32(uint32_t(now())).u32(0)));
    EXPECT_EQ(1, number(ui, "GetProduceLineUsingCount(1)"));
    EXPECT_EQ(1, number(ui, "GetProduceLineUsingCount(65537)")); // low 16 bits
    EXPECT_EQ(0, number(ui, "GetProduceLineUsingCount(2)"));
    ASSERT_EQ("", run(ui, "RemoveProduceRule(10) RemoveProduceRuleByCraft(10, 5) RemoveProduceRuleByCraft(10, 6)"));
    EXPECT_EQ((std::vector<uint16_t>{Proto::CZ_CANCELPRODUCEPROCESS_REQ, Proto::CZ_CANCELPRODUCEPROCESS_REQ}), sentIds());
    sent().clear();
    ASSERT_EQ("", run(ui, "AccelerateProduceRule(10)"));
    ASSERT_EQ(std::vector<uint16_t>{Proto::CZ_ACCELERATEPRODUCEPROCESS_REQ}, sentIds());
    Bytes withoutFormula = sent()[0].payload;
    EXPECT_EQ((Bytes{0xA0, 0x86, 0x01, 0x00}), Bytes(withoutFormula.end() - 4, withoutFormula.end())); // 100000
}

TEST_F(ProduceFunctions, TimeAccelerateValueIsTheFormulasSecondResult)
{
    EXPECT_EQ(100000, number(ui, "GetTimeAccelerateRuleValue(30)"));
    EXPECT_EQ(timeAccelerateRuleValue(30), r_GetTimeAccelerateRuleValue(nullptr, 30));
    formulaSpace();
    EXPECT_EQ(301, number(ui, "GetTimeAccelerateRuleValue(30)"));
    EXPECT_EQ(301, number(city, "GetTimeAccelerateRuleValue(30)"));
    EXPECT_EQ(timeAccelerateRuleValue(30), r_GetTimeAccelerateRuleValue(nullptr, 30));
}

TEST_F(ProduceFunctions, AutoCreateQueuesTakeTheGivenRuleIds)
{
    QuiraSpace* card = space(QUIRA_SPACETYPE(5), "Card", 5);
    EXPECT_EQ("nil", eval(card, "type(pushAutoCreateProduceLine)"));
    EXPECT_EQ("nil", eval(card, "type(pushAutoCreateProduceLineUpdate)"));
    ASSERT_EQ("", run(city, "pushAutoCreateProduceLine(20) pushAutoCreateProduceLine(40)"));
    EXPECT_EQ((std::list<int>{20, 40}), Property_Set::getInstance()->getAutoCreateQueue());

    craftLevel(5, 2);
    ASSERT_EQ("", run(ui, "pushAutoCreateProduceLineUpdate(10)"));
    Produce_Set::getInstance()->Produce_Set_processAutoCreateProduceLineUpdate();
    ASSERT_EQ(std::vector<uint16_t>{Proto::CZ_CREATEPRODUCEPROCESS_REQ}, sentIds());
    EXPECT_EQ((Bytes{10, 0, 0, 0, 1, 0, 0, 0}), sent()[0].payload);
}
