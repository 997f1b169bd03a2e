// Fund, craft and evolution-point functions from real Lua spaces over the real
// property, login and card modules.
#include "EconomyFixture.h"

#include "config/buildings.h"
#include "config/cards/calculation.h"
#include "config/cards/growth.h"
#include "modules/cards/CardRules.h"

using namespace econtest;

namespace {

// bound is the id of the role property that holds the limit, not the limit itself: 304 stands for
// 1000 in these tables. capsule 0 means that the fund belongs to no card.
Config::FundTypeInfo fundRow(uint32_t id, uint32_t type, uint32_t bound, uint32_t capsule = 0)
{
    Config::FundTypeInfo f = modtest::fundType(id, 0, bound);
    f.type = type;
    f.capsule = capsule;
    return f;
}

// exp is what it takes to get here from the level below, not a running total.
Config::CraftLevelConfig level(uint32_t exp, std::vector<Config::CraftPropertyEffect> effects)
{
    return {exp, std::move(effects)};
}

// A level is its position in the list, so entry 0 is the craft before it is built. name is a
// string id, and buildingType 0 means that it has no building.
Config::CraftInfo craftRow(uint32_t id, std::vector<Config::CraftLevelConfig> levels, uint32_t name = 0,
                           uint32_t buildingType = 0)
{
    Config::CraftInfo c;
    c.id = id;
    c.name = name;
    c.buildingType = buildingType;
    c.levels = std::move(levels);
    return c;
}

// Property 307 is the speed of fund 3 (bounded by 304); 308 bounds fund 7. Craft 29
// has speed effects 10, 20, 30, 25, 0, 40 on levels 0-5, and bound effects on 304 and 308.
class FundFunctions : public EconomyTest {
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        Config::FundTypeInfo gold = fundRow(3, 2, 304);
        gold.name = 100;
        gold.description = 101;
        gold.detailedType = 5;
        // Two pictures share key 2; the first one counts, so "late" must not turn up.
        gold.resources = {{1, ClientString("gold.png")}, {2, ClientString("gold-big.png")}, {2, ClientString("late")}};
        // Funds 7 and 8 name the same card, which lets the card lookup show which of them it
        // takes. Fund 3 is left without a card for the -1 cases.
        write<Config::FundTypeInfo>("FundTypeInfo.dat", {fundRow(9, 1, 0, 13001001), gold, fundRow(7, 2, 308, 12001001),
                                                         fundRow(8, 3, 0, 12001001)});
        // Fund 3 alone has a charging row; the speed and recovery time of fund 7 show what happens
        // without one.
        write<Config::FundChargingInfo>("FundChargingInfo.dat", {{3, 307}});
        // These values are what the queries answer as long as no message has changed the
        // properties.
        write<Config::RolePropertyInfo>("RolePropertyInfo.dat", {{304, 1000}, {307, 7}, {308, 500}, {101, 15}});
        // Craft 30 has two effects on the same property in one level, and craft 31 has a gap in
        // its speed effects at level 3; both serve the edge cases of the added-number test.
        write<Config::CraftInfo>(
            "CraftInfo.dat",
            {craftRow(29,
                      {level(0, {{307, 10, 0}}), level(100, {{307, 20, 0}, {304, 5, 0}}), level(200, {{307, 30, 0}}),
                       level(300, {{307, 25, 0}, {308, 9, 0}}), level(400, {{307, 0, 0}}), level(500, {{307, 40, 0}})},
                      102, 40),
             craftRow(30, {level(0, {}), level(10, {{307, 5, 0}, {307, 8, 0}})}),
             craftRow(31, {level(0, {}), level(0, {}), level(0, {{307, 30, 0}}), level(0, {{304, 1, 0}}),
                           level(0, {{307, 40, 0}})})});
        // Craft 29 leads to type 40, type 40 to building 400, and that building's list to 4001 for
        // level 1 and 4002 for level 2.
        write<Config::BuildingTypeInfo>("BuildingTypeInfo.dat", {{40, 400}});
        write<Config::buildingInfo>("buildingInfo.dat", {{400, 0, 2, ClientString(""), ClientString(""),
                                                          {{4001, ClientString("")}, {4002, ClientString("")}}, {}, {}}});
        writeTexts(*tables, {{100, {ClientString("Gold")}}, {101, {ClientString("Shiny")}}, {102, {ClientString("Mine")}}});
    }
};

} // namespace

TEST_F(FundFunctions, FundRowsAndThePlayersFunds)
{
    // Funds 3 and 7 have type 2. A type without funds gives an empty list, not nil, since
    // table.concat would fail on nil.
    EXPECT_EQ("3,7", ints(ui, "GetAllFundByType(2)"));
    EXPECT_EQ("", ints(ui, "GetAllFundByType(6)"));
    EXPECT_EQ("2|5|Gold|Shiny|gold-big.png", eval(ui, "GetFundType(3)..'|'..GetFundDetailedType(3)..'|'..GetFundName(3)"
                                                       "..'|'..getFundDes(3)..'|'..GetFundResource(3, 2)"));
    // Fund 4 has no row: its numbers are 0 and its texts empty. A known fund with an unknown
    // picture key gives empty text as well.
    EXPECT_EQ("0|0|||", eval(ui, "GetFundType(4)..'|'..GetFundDetailedType(4)..'|'..GetFundName(4)..'|'..getFundDes(4)"
                                 "..'|'..GetFundResource(3, 9)"));
    // Making the expected side a std::string compares the characters; two plain char pointers
    // would be compared by address.
    EXPECT_EQ(std::string("gold.png"), r_GetFundResource(nullptr, 3, 1));
    fund(3, 250);
    EXPECT_EQ(250, number(ui, "getFundValue(3)"));
    EXPECT_EQ(0, number(ui, "getFundValue(4)"));
    EXPECT_EQ(1000, number(ui, "getFundBoundValue(3)"));
    EXPECT_EQ(0, number(ui, "getFundBoundValue(4)"));
    EXPECT_EQ(7, number(ui, "GetFundAddSpeed(3)"));
    EXPECT_EQ(0, number(ui, "GetFundAddSpeed(7)"));
    // The expected value is asked of the login module, so the test checks that the script passes
    // it through without fixing a number. Fund 7 doesn't recharge and gives -1.
    EXPECT_EQ(Login_Set::getInstance()->Login_Set_getFundRecoveryTime(3), number(ui, "GetFundRecoveryTime(3)"));
    EXPECT_EQ(-1, number(ui, "GetFundRecoveryTime(7)"));
    // This cost is read from role property 101.
    EXPECT_EQ(15, number(ui, "GetScrambleChallengeCost()"));
}

TEST_F(FundFunctions, EvolutionPointFundsAndTheirCards)
{
    EXPECT_EQ(7, number(ui, "GetEvolutionPointFromCapsule(12001001)")); // the first of 7 and 8
    EXPECT_EQ(-1, number(ui, "GetEvolutionPointFromCapsule(12001002)"));
    // Fund 3 carries card 0 as its "no card", so a search for card 0 must not find it.
    EXPECT_EQ(-1, number(ui, "GetEvolutionPointFromCapsule(0)"));
    EXPECT_EQ(r_GetEvolutionPointFromCapsule(nullptr, 12001001), number(ui, "GetEvolutionPointFromCapsule(12001001)"));
    EXPECT_EQ(12001001, number(ui, "getEvolutionPointFundToCapsule(7)"));
    EXPECT_EQ(-1, number(ui, "getEvolutionPointFundToCapsule(3)"));
    EXPECT_EQ(-1, number(ui, "getEvolutionPointFundToCapsule(4)"));
    // The list form stays empty for fund 7 even though the single form names a card.
    EXPECT_EQ("", ints(ui, "getEvolutionPointFundToCapsuleList(7)"));
    // A fund without a card gives -1; a card not owned takes the first generation with an
    // appearance, an owned one its own phase.
    EXPECT_EQ(-1, number(ui, "getEvolutionPointFundToPhase(3)"));
    // The loop runs downwards and overwrites, so the lowest generation with an appearance is left
    // at the end, or -1 if there is none.
    int firstShown = -1;
    for (int g = 6; g >= 0; --g)
        if (r_GetCardGenerationUnitAppearance(12001001, g) > 0)
            firstShown = g;
    EXPECT_EQ(firstShown, number(ui, "getEvolutionPointFundToPhase(7)"));
    // Once the card is owned, in phase 3, its own phase replaces the generation worked out above.
    ASSERT_TRUE(inject(Proto::ZC_CAPSULEUPDATED_NTF, Wire().u8(1).u32(1).u32(0).u32(12001001).u8(3).u8(0)));
    EXPECT_EQ(3, number(ui, "getEvolutionPointFundToPhase(7)"));
}

TEST_F(FundFunctions, CraftLevelsAndExperience)
{
    // The maximum is the experience of the next level: 100 for level 1 while the craft is at 0,
    // and 300 for level 3 once it is at 2.
    EXPECT_EQ("0|0|Mine|100", eval(ui, "GetCraftLv(29)..'|'..GetCraftExp(29)..'|'..GetCraftName(29)..'|'..GetCraftMaxExp(29)"));
    EXPECT_EQ("0||0", eval(ui, "GetCraftLv(99)..'|'..GetCraftName(99)..'|'..GetCraftMaxExp(99)"));
    craftLevel(29, 2, 150);
    EXPECT_EQ("2|150|300", eval(ui, "GetCraftLv(29)..'|'..GetCraftExp(29)..'|'..GetCraftMaxExp(29)"));
    craftLevel(29, 5, 0);
    EXPECT_EQ(0, number(ui, "GetCraftMaxExp(29)")); // no level 6
    // Totals add up the levels from 1: 100 + 200 = 300 at level 2 and 1500 at level 5. Level 0 and
    // below give 0; a level past the end or an unknown craft gives -1, which keeps "nothing
    // needed" apart from "no such level".
    EXPECT_EQ("0,0,300,1500,-1,-1", eval(ui, "GetCraftTotalExp(29, 0)..','..GetCraftTotalExp(29, -1)..','.."
                                             "GetCraftTotalExp(29, 2)..','..GetCraftTotalExp(29, 5)..','.."
                                             "GetCraftTotalExp(29, 6)..','..GetCraftTotalExp(99, 1)"));
}

TEST_F(FundFunctions, WhatAHigherCraftLevelAdds)
{
    // The arguments after the craft are the fund (-1 for no particular one), the mode (0 the next
    // level, 1 the best above) and the kind (0 speed, 1 bound). The result is a difference from
    // the current level: 25 - 30 = -5 and 40 - 30 = 10.
    craftLevel(29, 2);
    // Speed: current 30; the next level 25, the best above 40.
    EXPECT_EQ(-5, number(ui, "GetCraftFundAddNumberEx(29, -1, 0, 0)"));
    EXPECT_EQ(10, number(ui, "GetCraftFundAddNumberEx(29, -1, 1, 0)"));
    // The short form leaves out the fund and agrees with -1 in the long one.
    EXPECT_EQ(-5, number(ui, "GetCraftFundAddNumber(29, 0, 0)"));
    EXPECT_EQ(0, number(ui, "GetCraftFundAddNumberEx(29, -1, 2, 0)")); // unknown mode
    EXPECT_EQ(0, number(ui, "GetCraftFundAddNumberEx(29, -1, 0, 2)")); // unknown kind
    // Bounds: level 3 bounds fund 7 (property 308) by 9; fund 3's bound has no effect above level 2.
    EXPECT_EQ(9, number(ui, "GetCraftFundAddNumberEx(29, -1, 0, 1)"));
    EXPECT_EQ(9, number(ui, "GetCraftFundAddNumberEx(29, 7, 1, 1)"));
    EXPECT_EQ(0, number(ui, "GetCraftFundAddNumberEx(29, 3, 1, 1)"));
    // Level 5 is the last: with nothing above it the answer is 0, not -40.
    craftLevel(29, 5);
    EXPECT_EQ("0,0", eval(ui, "GetCraftFundAddNumberEx(29, -1, 0, 0)..','..GetCraftFundAddNumberEx(29, -1, 1, 0)"));
    // Two speed effects on one level: the last counts.
    EXPECT_EQ(8, number(ui, "GetCraftFundAddNumberEx(30, -1, 0, 0)"));
    // Craft 31 at level 2 (30) has no speed effect at level 3: mode 0 falls back to 0.
    craftLevel(31, 2);
    // The missing effect is not read as a drop from 30 to 0, which would give -30. Mode 1 looks
    // past the gap to level 4: 40 - 30 = 10.
    EXPECT_EQ(0, number(ui, "GetCraftFundAddNumberEx(31, -1, 0, 0)"));
    EXPECT_EQ(10, number(ui, "GetCraftFundAddNumberEx(31, -1, 1, 0)"));
    EXPECT_EQ(0, number(ui, "GetCraftFundAddNumberEx(99, -1, 1, 0)"));
}

TEST_F(FundFunctions, BuildingIdOfACraftLevel)
{
    // Levels pick from the building's list counting from 1, so level 0 has no entry, and neither
    // has level 3, since the list holds two.
    EXPECT_EQ(0, number(ui, "GetCraftBuildingId(29)")); // not built
    craftLevel(29, 1);
    EXPECT_EQ(4001, number(ui, "GetCraftBuildingId(29)"));
    craftLevel(29, 2);
    EXPECT_EQ(4002, number(ui, "GetCraftBuildingId(29)"));
    craftLevel(29, 3);
    EXPECT_EQ(0, number(ui, "GetCraftBuildingId(29)"));
    craftLevel(30, 1);
    EXPECT_EQ(0, number(ui, "GetCraftBuildingId(30)")); // no building type
}

TEST_F(FundFunctions, CraftLevelBonusOfACardAttribute)
{
    // f(x) = kind × x; template 40's attribute 0: 100 + f × 5000 / 10,000 over rule 50 (kind 3).
    std::string path = m_dir + "/attributes.lua";
    // The stream is a temporary and closes here, so the script is whole before the space is
    // created from it.
    std::ofstream(path) << "function main() end\n"
                           "function __attribute_functions_execute(kind, x, params) return kind * x end\n";
    // The space takes controller id 13, as formulaSpace() does, but with a different script, so
    // the two are not used together.
    CLuaController::Register(QuiraSpaceBank::getInstance()->createSpace("formula", path.c_str(), 7, nullptr, false), 13,
                             "formula", "");
    Config::AttributeGrowthTemplateInfo growth;
    growth.id = 40;
    // 50 is the rule, 5000 the share out of 10,000 and 100 the fixed part.
    growth.rules[0] = {50, 0, 5000, 100};
    write<Config::AttributeGrowthTemplateInfo>("AttributeGrowthTemplateInfo.dat", {growth});
    Config::AttributeGrowthRuleInfo rule;
    rule.id = 50;
    // This id is what the script receives as kind.
    rule.functions[0].id = 3;
    write<Config::AttributeGrowthRuleInfo>("AttributeGrowthRuleInfo.dat", {rule});
    // Card 12001001's tag sums property 307 through template 40; a tag without rule pairs adds nothing.
    Config::CapsuleGrowthTagInfo tags;
    tags.id = 12001001;
    tags.categories.resize(2);
    tags.categories[0].limit.attributeRules = {{40, 999}};
    // Both properties are summed into x before the formula. The second category repeats 307 but
    // has no rules; if it counted, level 1 would get more than the expected 137.
    tags.categories[0].limit.roleProperties = {307, 304};
    tags.categories[1].limit.roleProperties = {307};
    write<Config::CapsuleGrowthTagInfo>("CapsuleGrowthTagInfo.dat", {tags});

    // Integer division drops the fraction: level 1 gives 3 * 25 * 5000 / 10000 = 37, so 137.
    // Levels outside the list are held to its ends: 99 reads level 5 and gives 160, -3 reads level
    // 0 and gives 115. Where there is nothing to add, the result is 0 and not the fixed 100.
    struct Case {
        const char* call;
        int bonus;
    } cases[] = {
        {"29, 1, 12001001, 0, 0", 100 + 3 * 25 * 5000 / 10000}, // 307 gives 20, 304 gives 5
        {"29, 99, 12001001, 7, 0", 100 + 3 * 40 * 5000 / 10000}, // the last level
        {"29, -3, 12001001, 0, 0", 100 + 3 * 10 * 5000 / 10000}, // the first level
        {"30, 0, 12001001, 0, 0", 0},                           // a level without effects
        {"77, 1, 12001001, 0, 0", 0},                           // no such craft
        {"29, 1, 13001001, 0, 0", 0},                           // no growth tags
        {"29, 1, -12001001, 0, 0", 0},
        {"29, 1, 12001001, 0, 17", 0},                          // no attribute 17
    };
    // The call text is part of the failure message, since the cases share one line.
    for (const Case& c : cases)
        EXPECT_EQ(c.bonus, number(ui, std::string("GetCraftEffectAttribute(") + c.call + ")")) << c.call;
    // The same from another space, at level 2: 3 * 30 * 5000 / 10000 = 45, so 145.
    EXPECT_EQ(100 + 3 * 30 * 5000 / 10000, number(city, "GetCraftEffectAttribute(29, 2, 12001001, 0, 0)"));
}
