// A card commodity's maximum and owned numbers: the rules that award the card's
// appearance, over the card module fed through its real handlers and the
// program's own table services (which map an awarded card to its appearance).
#include "EconomyFixture.h"
#include "support/TableRows.h"

#include "modules/cards/CardRules.h"
#include "modules/frame/ModuleTableServices.h"
#include "modules/support/CardTables.h"

using namespace econtest;

namespace {

Config::AwardItem capsuleAward(uint32_t card, uint8_t phase)
{
    Config::AwardItem a;
    a.key.kind = Config::AWARD_CAPSULE;
    a.key.body.capsule.id = card;
    a.key.body.capsule.phase = phase;
    a.count = 1;
    return a;
}

// Card 13001001 looks different in each generation. Rules 201 and 202 award its
// first generation (202 needs craft 9 at level 5), rule 203 its second; card
// 12001001 looks like neither.
class CardCommodity : public EconomyTest {
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        tables.reset(); // one table folder at a time: the card folder replaces it
        cards = new modtest::CardTableFolder();
        tables.reset(cards);
        Config::setServices(&programServices);
        cards->table("CapsuleInfo.dat", {R"([12,[[0,0,4,1,5,6,2,0,3,0,8,30,0,0,0,"first"]]])",
                                         R"([13,[[0,0,2,1,8,9,1,0,0,0,0,20,0,0,0,"thirteen"]]])"});
        appearance = r_GetCardGenerationUnitAppearance(13001001, 1);
        other = r_GetCardGenerationUnitAppearance(13001001, 2);
        cards->records<Config::CraftInfo>("CraftInfo.dat", {craftRow(9, 0)});
        cards->records<Config::DemandGroupInfo>("DemandGroupInfo.dat", {{202, "d", {demand(1, 9, 5, 99)}}});
        cards->records<Config::AwardGroupInfo>(
            "AwardGroupInfo.dat", {{201, "a", {capsuleAward(13001001, 1)}}, {202, "b", {capsuleAward(13001001, 1)}},
                                   {203, "c", {capsuleAward(13001001, 2)}}});
        cards->records<Config::AwardPoolInfo>("AwardPoolInfo.dat",
                                              {{201, 0, {{{{1, 201}}}}}, {202, 0, {{{{1, 202}}}}}, {203, 0, {{{{1, 203}}}}}});
        cards->records<Config::AwardTableInfo>("AwardTableInfo.dat",
                                               {{201, "t", {{1, 201}}}, {202, "t", {{1, 202}}}, {203, "t", {{1, 203}}}});
        cards->records<Config::ProduceRuleInfo>(
            "ProduceRuleInfo.dat",
            {rule(201, {}, 10, {}, {}, {201}), rule(202, {}, 10, {202}, {}, {202}), rule(203, {}, 10, {}, {}, {203})});
        Produce_Set::getInstance()->init(); // builds the award indexes the commodities read
        cards->records<Config::commodityInfo>(
            "commodityInfo.dat", {{1, Config::COMMODITY_CARD, 0, ClientString(""), uint32_t(appearance), 0, 0, ClientString("")},
                                  {2, Config::COMMODITY_CARD, 0, ClientString(""), 777, 0, 0, ClientString("")}});
    }
    void own(uint32_t serverId, uint32_t card, uint8_t phase)
    {
        ASSERT_TRUE(inject(431, Wire().u8(1).u32(serverId).u32(0).u32(card).u8(phase).u8(1).u8(1).u16(0).u16(1).u32(0)));
    }

    ModuleTableServices programServices;
    modtest::CardTableFolder* cards = nullptr;
    int appearance = 0;
    int other = 0;
};

} // namespace

TEST_F(CardCommodity, MaximumCountsTheRulesAwardingTheCardWhoseDemandsAreMet)
{
    ASSERT_GT(appearance, 0);
    ASSERT_NE(appearance, other);
    EXPECT_EQ(1, number(ui, "GetBuildingCommodityMaxNum(1)")); // 202 lacks craft 9 at 5; 203 awards another look
    craftLevel(9, 5);
    EXPECT_EQ(2, number(ui, "GetBuildingCommodityMaxNum(1)"));
    EXPECT_EQ("0,0", eval(ui, "GetBuildingCommodityMaxNum(2)..','..GetBuildingCommodityBuildedNum(2)"));
}

TEST_F(CardCommodity, OwnedCountsTheCardsOfThatAppearance)
{
    EXPECT_EQ(0, number(ui, "GetBuildingCommodityBuildedNum(1)"));
    own(1, 12001001, 1);
    EXPECT_EQ(0, number(ui, "GetBuildingCommodityBuildedNum(1)"));
    own(2, 13001001, 1);
    EXPECT_EQ(1, number(ui, "GetBuildingCommodityBuildedNum(1)"));
    EXPECT_EQ(1, number(city, "GetBuildingCommodityBuildedNum(1)"));
}
