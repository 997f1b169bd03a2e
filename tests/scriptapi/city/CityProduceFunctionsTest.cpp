// The city's production, level-up and fund functions from real Lua city (6) and UI (0)
// spaces over the real production and property modules fed through their handlers.
#include "../economy/EconomyFixture.h"
#include "support/TableRows.h"

#include "config/economy.h"
#include "config/items.h"
#include "modules/frame/ScriptEventSink.h"

using namespace econtest;

namespace {

// Checks script functions for production lines, building level-ups and funds by calling them as
// Lua expressions and comparing the returned values or the requests that went out. The fixture
// first writes small config tables, then initialises the production module; running lines, craft
// levels, fund amounts and cooldowns arrive afterwards as injected notices. City and UI spaces
// share the same modules, so a test may change something through one space and read it through the
// other. Request checks compare message ids first, then the raw payload bytes.
Config::CraftLevelConfig levelRow(std::vector<Config::CraftPropertyEffect> effects)
{
    Config::CraftLevelConfig row;
    row.effects = std::move(effects);
    return row;
}

// Packs each value as four bytes, lowest byte first, to match a request payload byte for byte:
// u32s({10, 1}) gives 10 0 0 0 1 0 0 0.
Bytes u32s(std::vector<uint32_t> values)
{
    Bytes out;
    for (uint32_t v : values)
        for (int k = 0; k < 4; ++k)
            out.push_back(uint8_t(v >> (8 * k)));
    return out;
}

// Craft 5 (building line type 1, one line at a time) levels up from level 2 by rule 10
// (100 s, awards the craft) and produces fund 7 (fund type 2) by rule 30 (50 s) on the
// same occupy type. Fund 3 (type 1) is stored up to property 304, fund 7 up to 305;
// fund 7 is charged at the speed of property 306.
class CityProduceFunctions : public EconomyTest {
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        // The last argument names the property that bounds the stored amount, which is how a
        // building's property effect is traced back to a fund.
        Config::FundTypeInfo f3 = modtest::fundType(3, 0, 304), f7 = modtest::fundType(7, 0, 305);
        f3.type = 1;
        f7.type = 2;
        write<Config::FundTypeInfo>("FundTypeInfo.dat", {f3, f7});
        write<Config::FundChargingInfo>("FundChargingInfo.dat", {{7, 306}});
        write<Config::RolePropertyInfo>("RolePropertyInfo.dat", {{304, 1000}, {305, 500}, {311, 1}});
        // Line type 1 takes its capacity from property 311, set to 1 above, so one running line
        // fills it.
        write<Config::ProduceLineTypeInfo>("ProduceLineTypeInfo.dat", {{1, 311}});
        // Demand group 50 is what ties this occupy type, and so rule 30, to craft 5; rule 30 has
        // no demand group of its own.
        write<Config::ProduceOccupyTypeInfo>("ProduceOccupyTypeInfo.dat", {{1, {1}, {50}, {}, 0}});
        // Group 60 accepts craft 5 at level 2 exactly (2 to 2), while group 50 accepts levels 0 to
        // 99.
        write<Config::DemandGroupInfo>("DemandGroupInfo.dat",
                                       {{50, "craft5", {demand(1, 5, 0, 99)}}, {60, "lv2", {demand(1, 5, 2, 2)}}});
        write<Config::AwardGroupInfo>("AwardGroupInfo.dat", {{1, "up", {awardRow(Config::AWARD_CRAFT, 5)}}, {2, "gold", {awardRow(Config::AWARD_FUND, 7, 20)}}});
        // A rule names an award table, the table a pool and the pool a group: rule 10 ends at the
        // craft award, rule 30 at 20 of fund 7.
        write<Config::AwardPoolInfo>("AwardPoolInfo.dat", {{1, 0, {{{{1, 1}}}}}, {2, 0, {{{{1, 2}}}}}});
        write<Config::AwardTableInfo>("AwardTableInfo.dat", {{1, "up", {{1, 1}}}, {2, "gold", {{1, 2}}}});
        write<Config::ProduceRuleInfo>("ProduceRuleInfo.dat", {rule(10, {1}, 100, {60}, {}, {1}), rule(30, {1}, 50, {}, {}, {2})});
        Config::CraftInfo craft5;
        craft5.id = 5;
        // Rows are indexed by level, starting with level 0. Level 2 therefore stores 800 of
        // property 304, level 3 stores 1200 and also 50 of property 305, and level 4 has no row.
        craft5.levels = {levelRow({}), levelRow({{306, 5}}), levelRow({{304, 800}}), levelRow({{304, 1200}, {305, 50}})};
        write<Config::CraftInfo>("CraftInfo.dat", {craft5});
        // Runs after the tables are written, so that the module starts from these rules.
        Produce_Set::getInstance()->init();
        sent().clear();
    }
    // One running line of the rule on occupy type 1, started `ago` seconds back.
    void line(uint32_t ruleId, int ago, uint32_t accelerated = 0)
    {
        // One record: rule, occupy type, start time and seconds already accelerated. A failed
        // assertion here leaves only this helper; the calling test goes on, marked as failed.
        ASSERT_TRUE(inject(Proto::ZC_PRODUCELINEUPDATED_NTF,
                           Wire().u8(1).u32(ruleId).u32(1).u32(uint32_t(now() - ago)).u32(accelerated)));
    }
};

} // namespace

TEST_F(CityProduceFunctions, LevelUpLineIsTimedSpedUpAndCancelledByItsBuilding)
{
    craftLevel(5, 2);
    // With no line running, both times are 0 rather than an error or a negative number.
    EXPECT_EQ(0, number(city, "GetBuildingLeftLvUpTime(5)"));
    EXPECT_EQ(0, number(city, "GetProduceRuleLeftTime(10)"));
    line(10, 30, 10);
    // Duration 100 less 10 accelerated; 30 of it gone.
    EXPECT_EQ(60, number(city, "GetBuildingLeftLvUpTime(5)"));
    EXPECT_EQ(0, number(city, "GetBuildingLeftLvUpTime(6)"));
    // The total is already shortened by the acceleration: 100 - 10 = 90, of which 30 have passed.
    EXPECT_EQ(90, number(ui, "GetProduceRuleTotalTime(10)"));
    EXPECT_EQ(60, number(ui, "GetProduceRuleLeftTime(10)"));
    EXPECT_EQ(90, number(ui, "GetProduceRuleTotalTimeByCraft(10, 5)"));
    EXPECT_EQ(60, number(ui, "GetProduceRuleLeftTimeByCraft(10, 5)"));
    EXPECT_EQ(0, number(ui, "GetProduceRuleLeftTimeByCraft(10, 6)"));

    // Without a formula space the speed-up value is 100000; only the building's own
    // level-up line is touched, never a craft id's low 16 bits.
    ASSERT_EQ("", run(city, "AccelerateBuildingLvup(6) AccelerateBuildingLvup(65541) AccelerateBuildingLvup(5)"));
    // Three calls leave a single request, so crafts 6 and 65541 (65536 + 5) sent nothing.
    ASSERT_EQ(std::vector<uint16_t>{Proto::CZ_ACCELERATEPRODUCEPROCESS_REQ}, sentIds());
    // Rule id, occupy type and speed-up value, in that order.
    EXPECT_EQ(u32s({10, 1, 100000}), sent()[0].payload);
    sent().clear();
    formulaSpace();
    ASSERT_EQ("", run(ui, "AccelerateBuildingLvup(5)"));
    ASSERT_EQ(1u, sent().size());
    EXPECT_EQ(u32s({10, 1, 601}), sent()[0].payload); // 60 left * 10 + kind 1
    sent().clear();

    // Craft 6 has no level-up line, so only the second call sends. The payload is the rule and
    // occupy type, without a value.
    ASSERT_EQ("", run(city, "CancelBuildingLvup(6) CancelBuildingLvup(5)"));
    ASSERT_EQ(std::vector<uint16_t>{Proto::CZ_CANCELPRODUCEPROCESS_REQ}, sentIds());
    EXPECT_EQ(u32s({10, 1}), sent()[0].payload);
}

TEST_F(CityProduceFunctions, ProductionLinesOfABuildingAreSpedUpAndListed)
{
    craftLevel(5, 2);
    // Both lines occupy type 1 and belong to craft 5, so the functions must tell the level-up from
    // the production.
    line(10, 0);
    line(30, 20);
    // The rule and the building must both match: 30 is not tied to craft 6, and no line of rule 31
    // is running.
    ASSERT_EQ("", run(city, "AccelerateCraftProduceLine(30, 6) AccelerateCraftProduceLine(31, 5) "
                            "AccelerateCraftProduceLine(30, 5)"));
    ASSERT_EQ(std::vector<uint16_t>{Proto::CZ_ACCELERATEPRODUCEPROCESS_REQ}, sentIds());
    EXPECT_EQ(u32s({30, 1, 100000}), sent()[0].payload);

    // The running lines tied to the building, its own level-up left out.
    EXPECT_EQ("30", ints(city, "GetUpdateProduceRule(5)"));
    EXPECT_EQ("", ints(city, "GetUpdateProduceRule(6)"));
    // Rule 30 awards fund 7, which is of type 2; asking for type 1 finds nothing.
    EXPECT_EQ("30", ints(ui, "GetUpdateProduceRuleFromFundType(5, 2)"));
    EXPECT_EQ("", ints(ui, "GetUpdateProduceRuleFromFundType(5, 1)"));
    EXPECT_EQ("", ints(ui, "GetUpdateProduceRuleFromFundType(-5, 2)"));
}

TEST_F(CityProduceFunctions, CreationWithoutLineCapacityNamesTheBlockingLevelUp)
{
    EXPECT_EQ(0, number(city, "GetCurProduceLineNotEnoughProduceLine()"));
    EXPECT_EQ(0, number(city, "GetCurProduceLineNotEnoughWantFinishProduceLine()"));
    craftLevel(5, 2);
    // The level-up takes the only line of type 1.
    line(10, 10);
    ASSERT_EQ("", run(city, "CreateProduceLine(30)"));
    EXPECT_TRUE(sentIds().empty());
    // The refused rule is remembered in place of a request, and the next call gives the craft
    // whose level-up holds the line.
    EXPECT_EQ(30, number(city, "GetCurProduceLineNotEnoughProduceLine()"));
    EXPECT_EQ(5, number(ui, "GetCurProduceLineNotEnoughWantFinishProduceLine()"));
}

TEST_F(CityProduceFunctions, StoredAndProducedFundsLevelsAndCooldowns)
{
    craftLevel(5, 2);
    // The flag picks the level row: false reads the current level 2, true the next level 3. Fund 7
    // is found through property 306, which only the level 1 row carries, so that lookup is not
    // limited to the current row.
    const std::pair<const char*, int> cases[] = {
        {"GetCraftBuildingToStorkFundValue(5, 3, false)", 800},
        {"GetCraftBuildingToStorkFundValue(5, 3, true)", 1200},
        {"GetCraftBuildingToStorkFundValue(5, 7, true)", 50},
        {"GetCraftBuildingToStorkFundValue(5, 7, false)", 0},
        {"GetCraftBuildingToStorkFundValue(99, 3, false)", 0},
        {"GetCraftBuildingToStorkFundValue(-1, 3, true)", 0},
        {"GetCraftBuildingToFund(5)", 7},
        {"GetCraftBuildingToFund(99)", -1},
        {"GetCraftBuildingLevel(5)", 2},
        {"GetCraftBuildingLevel(6)", 0},
        {"GetCraftBuildingLevel(65541)", 0},
        {"GetCoolDownLeftTime(4)", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, number(city, c.first)) << c.first;
    // Only property 304 appears in the level 2 row, so fund 7 is not listed yet.
    EXPECT_EQ("3", ints(ui, "GetCraftBuildingToStorkFund(5)"));
    EXPECT_EQ("", ints(ui, "GetCraftBuildingToStorkFund(99)"));
    craftLevel(5, 3); // past the last level row
    EXPECT_EQ(0, number(city, "GetCraftBuildingToStorkFundValue(5, 3, true)"));

    cooldown(4, 30);
    cooldown(5, -7);
    QuiraSpace* card = space(QUIRA_SPACETYPE(5), "Card", 5);
    EXPECT_EQ(30, number(card, "GetCoolDownLeftTime(4)"));
    EXPECT_EQ(-7, number(city, "GetCoolDownLeftTime(5)")); // passed: negative
}

TEST_F(CityProduceFunctions, EventValuesOfFundUpdatesAndCityMessages)
{
    // Delivered by the program's own event sink to the city script's triggers.
    ScriptEventSink::install();
    EXPECT_EQ(0, number(city, "getCurFundType()"));
    // The action appends the fund type it sees while its event is being handled, so the string
    // records both the values and the delivery order.
    ASSERT_EQ("", run(city, "seen = '' function f_Conditions() return true end "
                            "function f_Actions() seen = seen .. getCurFundType() .. ';' end "
                            "TriggerRegisterEvFundUpdateEvent('f', 'f7', 7) TriggerRegisterEvFundUpdateEvent('f', 'f3', 3)"));
    fund(7, 120);
    fund(3, 5);
    Property_Set::getInstance()->update(0);
    // Fund 7 was registered and changed first, yet 3 comes first: delivery follows neither order.
    EXPECT_EQ("3;7;", eval(city, "seen"));
    EXPECT_EQ(7, number(ui, "getCurFundType()")); // read later: the last one delivered

    EXPECT_EQ("0", eval(city, "#GetCityCustomEventParams()"));
    // Numbers travel wrapped and are unwrapped by the reader; the plain string passes through
    // unchanged, and the negative value keeps its sign.
    ASSERT_EQ("", run(ui, "SendMessageToCity(9, {IntDataToEncrypt(42), 'raw', IntDataToEncrypt(-3)})"));
    EXPECT_EQ("42,raw,-3", eval(city, "(function(p) return EncryptDataToInt(p[1]) .. ',' .. p[2] .. ',' .. "
                                      "EncryptDataToInt(p[3]) end)(GetCityCustomEventParams())"));
    // A copy: changing the script's list leaves the module's alone.
    ASSERT_EQ("", run(city, "local p = GetCityCustomEventParams() p[1] = nil"));
    EXPECT_EQ("3", eval(city, "#GetCityCustomEventParams()"));
}

TEST_F(CityProduceFunctions, SpaceTypesOfTheCityFunctions)
{
    QuiraSpace* card = space(QUIRA_SPACETYPE(5), "Card", 5);
    // These exist in the city and UI spaces only; in a card space (type 5) the names are nil.
    for (const char* name : {"AccelerateBuildingLvup", "SelectBuilding", "GetCraftBuildingLevel", "getCurFundType",
                             "GetCityCustomEventParams", "GetCraftBuildingProduceFundType"}) {
        EXPECT_EQ("function", eval(city, std::string("type(") + name + ")")) << name;
        EXPECT_EQ("function", eval(ui, std::string("type(") + name + ")")) << name;
        EXPECT_EQ("nil", eval(card, std::string("type(") + name + ")")) << name;
    }
    for (const char* name : {"GetCoolDownLeftTime", "GetCraftbuildingLvupUnlockBuildingInfo",
                             "GetCraftbuildingLvupUnlockFund", "GetNewFromUnlockBuildingInfo"})
        EXPECT_EQ("function", eval(card, std::string("type(") + name + ")")) << name;
    formulaSpace();
    EXPECT_EQ("nil", eval(formula, "type(GetCoolDownLeftTime)"));
}
