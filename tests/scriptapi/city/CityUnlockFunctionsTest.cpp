// What a building is, produces and unlocks at its next level, from real Lua spaces
// over tables written by the table writer and the real property and production modules.
#include "../economy/EconomyFixture.h"
#include "support/TableRows.h"

#include "config/buildings.h"
#include "config/economy.h"
#include "config/items.h"

using namespace econtest;

namespace {

Config::buildingInfo buildingRow(uint32_t id, uint32_t description, std::vector<uint32_t> types = {})
{
    Config::buildingInfo b;
    b.id = id;
    b.description = description;
    b.footprint = 1;
    b.types = std::move(types);
    return b;
}

// A craft demand: the craft at a level from min to max (0 to 0: the craft is built).
Config::DemandItem craftAt(uint32_t craft, uint32_t min, uint32_t max = 99) { return demand(1, craft, min, max); }

// Craft 5 (building 70) at level 2, next level 3. Crafts 20 and 22 build building 71,
// 21 builds 72, 25 builds 73; craft 23's type and craft 24's building are missing.
// Rules, each one demand group of its own id unless said:
//   100 craft 5 >= 3, builds 20         -> 71 at the next level
//   101 craft 5 >= 2, builds 21         -> 72 at a lower level first ...
//   102 craft 5 >= 1 then >= 3, builds 22 (the last match counts) -> 71 again
//   104 craft 5 >= 3, builds 21         -> ... then 72 at the next level
//   105 craft 5 >= 3, builds 25         -> 73 at the next level first ...
//   106 craft 5 >= 3 then >= 0, builds 25 -> ... then 73 at a lower level
//   107 craft 5 >= 4, builds 20         -> above the next level
//   108 craft 5 >= 3, no building       -> nothing
//   109 craft 5 >= 3, builds 23 and 24  -> missing records
//   110 groups 99 (missing) and 100     -> 71 a third time
//   120 no demands, occupy type 1 names craft 30
// Awards: 100 and 101 give funds 3 and 7 (table 1), 104 fund 3 and craft 21 (table 2),
// 120 table 1.
class CityUnlockFunctions : public EconomyTest {
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        write<Config::CraftInfo>("CraftInfo.dat", {craftRow(5, 60), craftRow(20, 61), craftRow(21, 62), craftRow(22, 63),
                                                   craftRow(23, 98), craftRow(24, 64), craftRow(25, 65)});
        write<Config::BuildingTypeInfo>("BuildingTypeInfo.dat", {{60, 70}, {61, 71}, {62, 72}, {63, 71}, {64, 74}, {65, 73}});
        write<Config::buildingInfo>("buildingInfo.dat", {buildingRow(70, 500, {3, 4}), buildingRow(71, 501),
                                                         buildingRow(72, 502), buildingRow(73, 503)});
        writeTexts(*tables, {{500, {ClientString("Town hall")}}, {502, {ClientString("Farm")}}});
        Config::FundTypeInfo f3 = modtest::fundType(3), f7 = modtest::fundType(7), f8 = modtest::fundType(8);
        f3.type = f7.type = 1;
        f8.type = 2;
        write<Config::FundTypeInfo>("FundTypeInfo.dat", {f3, f7, f8});
        const Config::DemandItem built = craftAt(0, 0, 0);
        auto builds = [&](uint32_t craft) { Config::DemandItem d = built; d.slot1 = craft; return d; };
        write<Config::DemandGroupInfo>(
            "DemandGroupInfo.dat",
            {{100, "a", {craftAt(5, 3), builds(20)}},
             {101, "b", {craftAt(5, 2), builds(21)}},
             {102, "c", {craftAt(5, 1), craftAt(5, 3), builds(22)}},
             {104, "d", {craftAt(5, 3), builds(21)}},
             {105, "e", {craftAt(5, 3), builds(25)}},
             {106, "f", {craftAt(5, 3), craftAt(5, 0), builds(25)}},
             {107, "g", {craftAt(5, 4), builds(20)}},
             {108, "h", {craftAt(5, 3)}},
             {109, "i", {craftAt(5, 3), builds(23), builds(24)}},
             {130, "occupy", {craftAt(30, 1)}}});
        write<Config::ProduceOccupyTypeInfo>("ProduceOccupyTypeInfo.dat", {{1, {1}, {130}, {}, 0}});
        write<Config::AwardGroupInfo>("AwardGroupInfo.dat",
                                      {{1, "funds", {awardRow(Config::AWARD_FUND, 3), awardRow(Config::AWARD_FUND, 7)}},
                                       {2, "mixed", {awardRow(Config::AWARD_FUND, 3), awardRow(Config::AWARD_CRAFT, 21)}}});
        write<Config::AwardPoolInfo>("AwardPoolInfo.dat", {{1, 0, {{{{1, 1}}}}}, {2, 0, {{{{1, 2}}}}}});
        write<Config::AwardTableInfo>("AwardTableInfo.dat", {{1, "funds", {{1, 1}}}, {2, "mixed", {{1, 2}}}});
        std::vector<Config::ProduceRuleInfo> rules;
        for (uint32_t id : {100u, 101u, 102u, 104u, 105u, 106u, 107u, 108u, 109u})
            rules.push_back(rule(id, {}, 10, {id}, {}, id == 100 || id == 101 ? std::vector<uint32_t>{1}
                                                         : id == 104 ? std::vector<uint32_t>{2} : std::vector<uint32_t>{}));
        rules.push_back(rule(110, {}, 10, {99, 100}));
        rules.push_back(rule(120, {1}, 10, {}, {}, {1}));
        write<Config::ProduceRuleInfo>("ProduceRuleInfo.dat", rules);
        Produce_Set::getInstance()->init();
        craftLevel(5, 2);
    }
    // "{building,count,new}" per entry, read back through the record getters.
    std::string unlocks(QuiraSpace* s, const std::string& craft)
    {
        return eval(s, "(function(l) local t = {} for _, u in ipairs(l) do t[#t + 1] = '{' .. "
                       "GetBuildingIdFromUnlockBuildingInfo(u) .. ',' .. GetBuildingCountFromUnlockBuildingInfo(u) .. "
                       "',' .. tostring(GetNewFromUnlockBuildingInfo(u)) .. '}' end return table.concat(t) end)("
                       "GetCraftbuildingLvupUnlockBuildingInfo(" + craft + "))");
    }
};

} // namespace

TEST_F(CityUnlockFunctions, NextLevelUnlocksCountPerRuleAndAreNewOnlyWithoutALowerLevel)
{
    EXPECT_EQ("{71,3,true}{72,1,false}{73,1,false}", unlocks(city, "5"));
    QuiraSpace* card = space(QUIRA_SPACETYPE(5), "Card", 5);
    EXPECT_EQ(unlocks(city, "5"), unlocks(card, "5"));
    // At level 3 only rule 107 needs the next level; 71 was unlocked lower down.
    craftLevel(5, 3);
    EXPECT_EQ("{71,1,false}", unlocks(ui, "5"));
    // The top level, a building that unlocks nothing, ids of any sign and wide ids.
    craftLevel(5, 10);
    for (const char* craft : {"5", "20", "99", "-1", "0", "65541", "-65531", "4294967301"})
        EXPECT_EQ("", unlocks(ui, craft)) << craft;
}

TEST_F(CityUnlockFunctions, UnlockedFundsAreTheAwardsOfTheRulesNeedingTheNextLevel)
{
    // Rules 100 (3, 7) and 104 (3) need level 3 and award funds; 101 needs level 2.
    EXPECT_EQ("3,7,3", ints(city, "GetCraftbuildingLvupUnlockFund(5)"));
    craftLevel(5, 1);
    EXPECT_EQ("3,7", ints(ui, "GetCraftbuildingLvupUnlockFund(5)"));
    for (const char* craft : {"99", "-5", "65541"})
        EXPECT_EQ("", ints(ui, std::string("GetCraftbuildingLvupUnlockFund(") + craft + ")")) << craft;
}

TEST_F(CityUnlockFunctions, ProducingRulesOfAFundTypeKeepEveryFundsRules)
{
    // Fund 3 by 100, 101, 104; fund 7 by 100, 101: a rule reached twice stays twice.
    EXPECT_EQ("100,101,104,100,101", ints(city, "GetCraftBuildingProduceFundType(5, 1)"));
    // Craft 30 is named only by rule 120's occupy type.
    EXPECT_EQ("120,120", ints(ui, "GetCraftBuildingProduceFundType(30, 1)"));
    EXPECT_EQ("", ints(ui, "GetCraftBuildingProduceFundType(5, 2)")); // fund 8: no rule awards it
    EXPECT_EQ("", ints(ui, "GetCraftBuildingProduceFundType(5, 6)")); // no funds of the type
    EXPECT_EQ("", ints(ui, "GetCraftBuildingProduceFundType(-5, 1)"));
}

TEST_F(CityUnlockFunctions, BuildingTypeAndDescriptionThroughTheRecordChain)
{
    const std::pair<const char*, const char*> cases[] = {
        {"GetCraftIsHasBuildingType(5, 3)", "true"},    {"GetCraftIsHasBuildingType(5, 4)", "true"},
        {"GetCraftIsHasBuildingType(5, 5)", "false"},   {"GetCraftIsHasBuildingType(5, -1)", "false"},
        {"GetCraftIsHasBuildingType(23, 3)", "false"},  {"GetCraftIsHasBuildingType(24, 3)", "false"},
        {"GetCraftIsHasBuildingType(65541, 3)", "false"},
        {"GetCraftBuildingDescribe(5)", "Town hall"},   {"GetCraftBuildingDescribe(21)", "Farm"},
        {"GetCraftBuildingDescribe(20)", ""},           {"GetCraftBuildingDescribe(23)", ""},
        {"GetCraftBuildingDescribe(99)", ""},           {"GetCraftBuildingDescribe(-5)", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, eval(city, std::string("tostring(") + c.first + ")")) << c.first;
}

TEST_F(CityUnlockFunctions, UnlockRecordTablesAreReadFieldByField)
{
    EXPECT_EQ("71", eval(ui, "GetBuildingIdFromUnlockBuildingInfo({buildingId = 71, count = 2, bNewBuilding = 1})"));
    EXPECT_EQ("2", eval(ui, "GetBuildingCountFromUnlockBuildingInfo({buildingId = 71, count = 2.9, bNewBuilding = 0})"));
    EXPECT_EQ("false", eval(ui, "tostring(GetNewFromUnlockBuildingInfo({buildingId = 71, count = 2, bNewBuilding = 0}))"));
    EXPECT_EQ("true", eval(ui, "tostring(GetNewFromUnlockBuildingInfo({buildingId = 1, count = 2, bNewBuilding = -3}))"));
    const std::pair<const char*, const char*> bad[] = {
        {"GetBuildingIdFromUnlockBuildingInfo({count = 1, bNewBuilding = 1})", "buildingId is not a number"},
        {"GetBuildingCountFromUnlockBuildingInfo({buildingId = 1, count = 'x', bNewBuilding = 1})",
         "count is not a number"},
        {"GetNewFromUnlockBuildingInfo({buildingId = 1, count = 1})", "bNewBuilding is not a number"},
        {"GetNewFromUnlockBuildingInfo({buildingId = 1, count = 1, bNewBuilding = true})", "bNewBuilding is not a number"},
        {"GetBuildingIdFromUnlockBuildingInfo(71)", "is not a table"},
        {"GetBuildingIdFromUnlockBuildingInfo()", "is not a table"},
    };
    for (const auto& b : bad) {
        std::string err = run(ui, b.first);
        EXPECT_NE(std::string::npos, err.find(b.second)) << b.first << ": " << err;
        EXPECT_EQ(0u, err.find("[Get")) << err;
    }
}
