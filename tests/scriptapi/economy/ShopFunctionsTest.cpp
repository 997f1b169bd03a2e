// Shop, commodity and black-market functions from real Lua spaces over the real
// production and property modules.
#include "EconomyFixture.h"
#include "support/TableRows.h"

#include <random>

#include "config/buildings.h"
#include "modules/city/City_Set.h"

using namespace econtest;

namespace {

// Building 500 (type 50) has crafts 1, 2, 3, built by rules 101, 102, 103: 102 needs
// craft 9 at level 5, 101 and 102 cost fund 3, 103 costs nothing (consume group 33 is
// not in the table). Building 600 has only craft 4 (rule 104). Building 700 has crafts
// 11 and 12 that need craft 9 at 5 and 3; building 800 crafts 13 and 14 that need
// craft 9 at 5 and craft 4 at 2.
class ShopFunctions : public EconomyTest {
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        // Funds 3 and 7 take their upper bound from properties 304 and 308, so fund 7 can hold at
        // most 200. The refill price depends on that bound.
        write<Config::FundTypeInfo>("FundTypeInfo.dat",
                                    {modtest::fundType(3, 0, 304), modtest::fundType(7, 0, 308), modtest::fundType(1000)});
        write<Config::RolePropertyInfo>("RolePropertyInfo.dat", {{304, 100000}, {308, 200}, {40, 3}, {311, 9}});
        write<Config::ProduceLineTypeInfo>("ProduceLineTypeInfo.dat", {{1, 311}});
        write<Config::ProduceOccupyTypeInfo>("ProduceOccupyTypeInfo.dat", {{1, {1}, {}, {}, 0}});
        // Crafts refer to the building type and commodities to the building id, so this table
        // joins the two: commodity 1 names building 500, which is type 50, which has crafts 1, 2
        // and 3.
        write<Config::BuildingTypeInfo>("BuildingTypeInfo.dat", {{50, 500}, {60, 600}, {70, 700}, {80, 800}});
        // Craft 9 belongs to none of the four buildings. It is there to be demanded, and its name
        // text 900 is the "Farm" in the cannot-buy messages.
        write<Config::CraftInfo>("CraftInfo.dat", {craftRow(1, 50), craftRow(2, 50), craftRow(3, 50), craftRow(4, 60),
                                                   craftRow(9, 0, 900), craftRow(11, 70), craftRow(12, 70),
                                                   craftRow(13, 80), craftRow(14, 80)});
        // The rows are collected first and written once each below, because one craft adds a row
        // to five tables.
        std::vector<Config::DemandGroupInfo> demands;
        std::vector<Config::AwardGroupInfo> awards;
        std::vector<Config::AwardPoolInfo> pools;
        std::vector<Config::AwardTableInfo> awardTables;
        std::vector<Config::ProduceRuleInfo> rules;
        // One id, 100 plus the craft, serves the rule and its demand group, award group, pool and
        // award table. Craft 2 thus gets 102 everywhere, and rule 102 leads to the award of craft
        // 2 and no other.
        auto building = [&](uint16_t craft, std::vector<Config::DemandItem> more, std::vector<uint32_t> costs,
                            std::vector<uint32_t> cooldowns, uint32_t buyTime) {
            uint32_t id = 100 + craft;
            // The craft's own level must lie in 0 to 0, meaning not yet built. This makes the rule
            // the one that builds the craft, and it stops being met as soon as the level is 1.
            more.insert(more.begin(), demand(1, craft, 0, 0));
            demands.push_back({id, "d", more});
            awards.push_back({id, "a", {awardRow(Config::AWARD_CRAFT, craft)}});
            pools.push_back({id, 0, {{{{1, id}}}}});
            awardTables.push_back({id, "t", {{1, id}}});
            Config::ProduceRuleInfo r = rule(id, {1}, 90, {id}, std::move(costs), {id}, std::move(cooldowns));
            // Set by hand because the rule helper takes no such argument. GetCommodityBuyTotalTime
            // reads this field, whereas the 90 passed above is the production time shown as 1m30s.
            r.cooldownTime = buyTime;
            rules.push_back(r);
        };
        // The order of the calls is the order of the rules, and the tests rely on 101 coming
        // before 102 and 103 when a current rule is chosen.
        building(1, {}, {31}, {}, 300);
        building(2, {demand(1, 9, 5, 99)}, {32}, {5}, 600);
        building(3, {}, {33}, {}, 0);
        building(4, {}, {32}, {}, 0);
        building(11, {demand(1, 9, 5, 99)}, {}, {}, 0);
        building(12, {demand(1, 9, 3, 99)}, {}, {}, 0);
        building(13, {demand(1, 9, 5, 99)}, {}, {}, 0);
        building(14, {demand(1, 4, 2, 99)}, {}, {}, 0);
        write("DemandGroupInfo.dat", demands);
        write("AwardGroupInfo.dat", awards);
        write("AwardPoolInfo.dat", pools);
        write("AwardTableInfo.dat", awardTables);
        write("ProduceRuleInfo.dat", rules);
        write<Config::ConsumeGroupInfo>("ConsumeGroupInfo.dat",
                                        {{31, "a", {cost(1, 8, 1), cost(0, 3, 10)}}, {32, "b", {cost(0, 3, 20)}}});
        // Commodity 3 points at this row through its target 8. The fund reported for it is 1000,
        // the fund refilled is 7, and the exchange formula receives 2 together with the value of
        // property 40.
        write<Config::FundConvertInfo>("FundConvertInfo.dat", {{8, 1000, 7, 2, 40, 0, 0}});
        // The key client_show051 leads to text 901, the pattern of the cannot-buy reason, in which
        // #$1 takes the craft name and #$2 the level.
        writeTexts(*tables, {{900, {ClientString("Farm")}}, {901, {ClientString("needs #$1 at level #$2")}},
                             {910, {ClientString("Market")}}, {911, {ClientString("Sells things")}},
                             {920, {ClientString("Hut")}}, {921, {ClientString("A small hut")}}},
                   {{"client_show051", 901}});
        // Shop 2 is written before shop 1 so that the ordering of GetAllShop shows. Shop 1 has
        // description text 0, which must read as an empty string.
        write<Config::shopInfo>("shopInfo.dat", {{2, 910, ClientString("m.png"), 4, {}, 0, 911},
                                                 {1, 910, ClientString("s.png"), 2, {3, 1, 2}, 1, 0}});
        Produce_Set::getInstance()->init(); // builds the craft-upgrade index the commodities read
        // The type decides what the target number means: a building for type 0, a fund exchange
        // for type 4, a production rule for type 1 and a goods id for type 7. The same lookups
        // therefore answer differently for commodities 1, 3, 6 and 7.
        write<Config::commodityInfo>(
            "commodityInfo.dat",
            {{1, 0, 920, ClientString("hut.png"), 500, 0, 921, ClientString("hut-poster")},
             {2, 0, 920, ClientString(""), 600, 0, 0, ClientString("")},
             {3, 4, 920, ClientString(""), 8, 50, 0, ClientString("")},
             {4, 0, 0, ClientString(""), 700, 0, 0, ClientString("")},
             {5, 0, 0, ClientString(""), 800, 0, 0, ClientString("")},
             {6, 1, 0, ClientString(""), 102, 0, 0, ClientString("")},
             {7, 7, 0, ClientString(""), 55, 0, 0, ClientString("")}});
        // Drops whatever the set-up sent, so the tests can compare the complete list of sent
        // messages.
        sent().clear();
    }
    // Reports a line of the rule as running on occupy type 1 from the present time. A removal
    // notice must name the same rule and occupy type to end it. The assertion leaves only this
    // helper when it fails, not the calling test.
    void runLine(uint32_t ruleId)
    {
        ASSERT_TRUE(inject(Proto::ZC_PRODUCELINEUPDATED_NTF, Wire().u8(1).u32(ruleId).u32(1).u32(uint32_t(now())).u32(0)));
    }
};

} // namespace

TEST_F(ShopFunctions, ShopAndCommodityRows)
{
    // Shops come back by ascending id, not in the order of the rows.
    EXPECT_EQ("1,2", ints(ui, "GetAllShop()"));
    EXPECT_EQ("Market|s.png|2||true", eval(ui, "GetShopName(1)..'|'..GetShopIcon(1)..'|'..GetShopType(1)..'|'.."
                                                "GetShopDescription(1)..'|'..tostring(IsUnsealShop(1))"));
    EXPECT_EQ("Sells things|false", eval(ui, "GetShopDescription(2)..'|'..tostring(IsUnsealShop(2))"));
    // The commodities of a shop keep the order of its row and are not sorted.
    EXPECT_EQ("3,1,2", ints(ui, "GetAllCommodity(1)"));
    // An unknown shop gives empty or zero answers, while an unknown commodity below gives -1 for
    // its type and ratio.
    EXPECT_EQ("|false|0|", eval(ui, "table.concat(GetAllCommodity(9))..'|'..tostring(IsUnsealShop(9))..'|'.."
                                     "GetShopType(9)..'|'..GetShopName(9)"));
    EXPECT_EQ("Hut|hut.png|A small hut|hut-poster|0|0", eval(ui, "GetCommodityName(1)..'|'..GetCommodityIcon(1)..'|'.."
                                                               "GetCommodityDescription(1)..'|'..GetGoodsPoster(1)..'|'.."
                                                               "GetCommodityType(1)..'|'..GetCommodityRatio(1)"));
    EXPECT_EQ("-1|-1|", eval(ui, "GetCommodityType(99)..'|'..GetCommodityRatio(99)..'|'..GetCommodityName(99)"));
    EXPECT_EQ("101,102,103", ints(ui, "GetCommodityToProduceLineID(1)"));
    // Commodity 3 is a fund exchange and has no building, so there are no rules to list.
    EXPECT_EQ("", ints(ui, "GetCommodityToProduceLineID(3)"));
    // Commodity 6 names rule 102 directly and is the answer, although the building of commodity 1
    // also has that rule.
    EXPECT_EQ(6, number(ui, "GetCommodityIDByProduceLineID(102)"));
    EXPECT_EQ(-1, number(ui, "GetCommodityIDByProduceLineID(999)"));
}

TEST_F(ShopFunctions, CurrentRuleSkipsRunningAndUnmetRulesButNeverTheLast)
{
    runLine(101);
    // 101 runs, 102 lacks craft 9: 103 is taken, and it costs no fund.
    EXPECT_EQ(-1, number(ui, "GetCommodityPrice(1)"));
    EXPECT_EQ(-1, number(ui, "GetCommodityFund(1)"));
    // The time comes from rule 103 as well, so price, fund and time all follow the same chosen
    // rule: 90 seconds are written as 1m30s.
    EXPECT_EQ("1m30s", eval(ui, "GetBuildingCommodityTime(1)"));
    // Now group 33 exists, so rule 103 has a price. Its first cost is a cooldown, which must be
    // skipped to reach the 30 of fund 7.
    write<Config::ConsumeGroupInfo>("ConsumeGroupInfo.dat", {{31, "a", {cost(1, 8, 1), cost(0, 3, 10)}},
                                                            {32, "b", {cost(0, 3, 20)}},
                                                            {33, "c", {cost(1, 8, 1), cost(0, 7, 30)}}});
    EXPECT_EQ(30, number(ui, "GetCommodityPrice(1)"));
    EXPECT_EQ(7, number(ui, "GetCommodityFund(1)"));
    // Nothing running: the first rule and its first fund cost.
    ASSERT_TRUE(inject(Proto::ZC_PRODUCELINEREMOVED_NTF, Wire().u8(1).u32(101).u32(1)));
    // Rule 101 is free again and comes first. Its group also begins with a cooldown cost, so the
    // price is the 10 that follows.
    EXPECT_EQ(10, number(ui, "GetCommodityPrice(1)"));
    EXPECT_EQ(3, number(ui, "GetCommodityFund(1)"));

    // The only craft of building 600 runs: its rule is still taken.
    runLine(104);
    EXPECT_EQ(20, number(ui, "GetCommodityPrice(2)"));
    EXPECT_EQ("1m30s", eval(ui, "GetBuildingCommodityTime(2)"));
    EXPECT_EQ(-1, number(ui, "GetCommodityPrice(99)"));
    // Commodity 3 has no building and therefore no building time; the answer is empty, not a zero
    // time.
    EXPECT_EQ("", eval(ui, "GetBuildingCommodityTime(3)"));
}

// A price is kept between calls; every notice that changes what the rules' demands
// read must show in the next answer. Rule 101 (fund 10) needs card 12001001 at phase 3
// and craft 1 unbuilt, 102 (fund 20) an achievement, 103 (no fund) is the last.
TEST_F(ShopFunctions, KeptPriceFollowsEveryNoticeItsDemandsRead)
{
    write<Config::DemandGroupInfo>("DemandGroupInfo.dat", {{101, "d", {demand(1, 1, 0, 0), demand(2, 12001001, 3, 1)}},
                                                          {102, "d", {demand(3, 7, 8, 1, 99)}},
                                                          {103, "d", {}}});
    // Neither 101 nor 102 is met yet, so the last rule, 103, is taken, and its missing consume
    // group gives -1. The second identical call reads the price again with nothing changed in
    // between.
    EXPECT_EQ(-1, number(ui, "GetCommodityPrice(1)"));
    EXPECT_EQ(-1, number(ui, "GetCommodityPrice(1)"));
    // Status 4 of achievement 7, 8 lies within 1 to 99, so rule 102 is met and its price of 20
    // replaces the -1.
    ASSERT_TRUE(inject(Proto::ZC_ACHIEVEMENTSTATUSUPDATED_NTF, Wire().u8(1).u32(7).u32(8).u32(4)));
    EXPECT_EQ(20, number(ui, "GetCommodityPrice(1)"));
    // The card arrives at phase 3 and completes the demands of rule 101. Rule 102 is still met,
    // but 101 comes first, so the price drops to 10.
    ASSERT_TRUE(inject(Proto::ZC_CAPSULEUPDATED_NTF, Wire().u8(1).u32(1).u32(0).u32(12001001).u8(3).u8(0)));
    EXPECT_EQ(10, number(ui, "GetCommodityPrice(1)"));
    // A running rule is passed over even though its demands are met, so the answer moves on to 102
    // until the removal notice arrives.
    runLine(101);
    EXPECT_EQ(20, number(ui, "GetCommodityPrice(1)"));
    ASSERT_TRUE(inject(Proto::ZC_PRODUCELINEREMOVED_NTF, Wire().u8(1).u32(101).u32(1)));
    EXPECT_EQ(10, number(ui, "GetCommodityPrice(1)"));
    // Level 1 is above the maximum of 0 in the first demand of rule 101, so 102 takes over.
    // Setting the level back to 0 brings 101 and its price of 10 back.
    craftLevel(1, 1);
    EXPECT_EQ(20, number(ui, "GetCommodityPrice(1)"));
    EXPECT_EQ(3, number(ui, "GetCommodityFund(1)"));
    craftLevel(1, 0);
    EXPECT_EQ(10, number(ui, "GetCommodityPrice(1)"));
    // Names the card by the same two numbers, 1 and 0, as the notice that added it. Without the
    // card rule 101 is unmet again.
    ASSERT_TRUE(inject(Proto::ZC_CAPSULEREMOVED_NTF, Wire().u8(1).u32(1).u32(0)));
    EXPECT_EQ(20, number(ui, "GetCommodityPrice(1)"));
}

TEST_F(ShopFunctions, FundRefillIsPricedByTheExchangeFormula)
{
    // With 150 of at most 200 held there is room for just 50, less than the 100 that the ratio of
    // 50 percent asks for.
    fund(7, 150);
    EXPECT_EQ(1000, number(ui, "GetCommodityFund(3)"));
    EXPECT_EQ(0, number(ui, "GetCommodityPrice(3)")); // no formula space
    formulaSpace();
    // 50 % of the bound 200 is 100, but only 50 fit: 50 * 3 (property 40) + rule 2.
    EXPECT_EQ(152, number(ui, "GetCommodityPrice(3)"));
    // The arguments the formula received: 2 from the exchange row, 3 from property 40, then the
    // amount after it was limited to the free room.
    EXPECT_EQ("2,3,50,1000000,1000000", eval(formula, "table.concat(__exchange, ',')"));
    // Now 180 would fit, so the full 100 counts: 100 * 3 + 2 is 302.
    fund(7, 20);
    EXPECT_EQ(302, number(ui, "GetCommodityPrice(3)"));
}

TEST_F(ShopFunctions, CooldownsAndBuyTimesOfTheFirstRules)
{
    // Rule 101 has no cooldown, so the 5 comes from rule 102, while the buy time of 300 is that of
    // rule 101. The two answers need not come from the same rule.
    EXPECT_EQ(5, number(ui, "GetCommodityCoolDown(1)"));
    EXPECT_EQ(300, number(ui, "GetCommodityBuyTotalTime(1)"));
    EXPECT_EQ(-1, number(ui, "GetCommodityBuyLeftTime(1)")); // cooldown 5 not held
    cooldown(5, 40);
    EXPECT_EQ(40, number(ui, "GetCommodityBuyLeftTime(1)"));
    // For a commodity without a building the time left is 0, unlike the -1 of a building whose
    // cooldown is not held.
    EXPECT_EQ("0,0,0", eval(ui, "GetCommodityCoolDown(3)..','..GetCommodityBuyTotalTime(3)..','..GetCommodityBuyLeftTime(3)"));
}

TEST_F(ShopFunctions, MaximumAndOwnedBuildings)
{
    // 101 and 103 meet their demands with maxima ignored; 102 lacks craft 9.
    EXPECT_EQ(2, number(ui, "GetBuildingCommodityMaxNum(1)"));
    EXPECT_EQ(0, number(ui, "GetBuildingCommodityBuildedNum(1)"));
    // A running line counts as a building already, so rule 101 in progress and craft 3 at level 1
    // make two.
    runLine(101);
    craftLevel(3, 1);
    EXPECT_EQ(2, number(ui, "GetBuildingCommodityBuildedNum(1)"));
    // Craft 9 at level 5 meets rule 102 as well. Craft 3 is now above the maximum of its own
    // demand but still counts, which gives 3.
    craftLevel(9, 5);
    EXPECT_EQ(3, number(ui, "GetBuildingCommodityMaxNum(1)"));
    EXPECT_EQ("0,0,0,0", eval(ui, "GetBuildingCommodityMaxNum(3)..','..GetBuildingCommodityBuildedNum(3)..','.."
                                  "GetBuildingCommodityMaxNum(99)..','..GetBuildingCommodityBuildedNum(99)"));
}

// The reason is built from unmet craft demands. The first such craft fixes the name, and among the
// demands on that craft the lowest level is shown.
TEST_F(ShopFunctions, CannotBuyReasonNamesTheLowestLevelOfOneCraft)
{
    // Building 700 asks for craft 9 at 5 and at 3. Level 3 is enough for one of its crafts, so
    // that is the level named.
    EXPECT_EQ("needs Farm at level 3", eval(ui, "GetBuildingCannotBuyReason(4)"));
    EXPECT_EQ("needs Farm at level 5", eval(ui, "GetBuildingCannotBuyReason(5)")); // craft 4 is a second craft
    EXPECT_EQ("needs Farm at level 5", eval(ui, "GetBuildingCannotBuyReason(1)")); // craft 2's rule
    // Commodity 2 has nothing unmet, commodity 3 is no building and 99 does not exist: all three
    // give no reason.
    EXPECT_EQ("", eval(ui, "GetBuildingCannotBuyReason(2)..GetBuildingCannotBuyReason(3)..GetBuildingCannotBuyReason(99)"));
    craftLevel(9, 5);
    EXPECT_EQ("", eval(ui, "GetBuildingCannotBuyReason(4)"));
}

TEST_F(ShopFunctions, BuyingAndFirstGoodsGoThroughTheModules)
{
    // Only one message may result, as commodity 99 is unknown and must send nothing.
    ASSERT_EQ("", run(ui, "BuyCommodity(7) BuyCommodity(99)"));
    ASSERT_EQ(std::vector<uint16_t>{Proto::CG_GOODSDATA_REQ}, sentIds());
    // Two 32-bit numbers with the low byte first: the commodity id 7 and its target 55.
    EXPECT_EQ((Bytes{7, 0, 0, 0, 55, 0, 0, 0}), sent()[0].payload);
    // Before the notice each id counts as a first purchase. The notice names id 5, which then
    // turns false, while 6, not named, stays true.
    EXPECT_EQ("true", eval(ui, "tostring(IsFirstGoods(5))"));
    ASSERT_TRUE(inject(Proto::MC_LOADFIRSTGOODSID_NTF, Wire().u8(1).u32(5)));
    EXPECT_EQ("false|true", eval(ui, "tostring(IsFirstGoods(5))..'|'..tostring(IsFirstGoods(6))"));
}

TEST_F(ShopFunctions, BlackMarketGoodsRoundTripAndComeBackFromTheServer)
{
    EXPECT_EQ("", eval(ui, "GetBlackMarketGoods()"));
    // The zeros and byte 255 are Lua escapes, and the value is five bytes long. The expected
    // string is built with an explicit length, since it would otherwise end at the first zero.
    ASSERT_EQ("", run(ui, "SetBlackMarketGoods('a\\0b\\0\\255')"));
    EXPECT_EQ(std::string("a\0b\0\xff", 5), eval(ui, "GetBlackMarketGoods()"));
    ASSERT_EQ(std::vector<uint16_t>{Proto::CA_UPDATECLIENTCUSTOMDATA_REQ}, sentIds());
    const Bytes& p = sent()[0].payload;
    EXPECT_EQ((Bytes{3, 5, 0, 'a', 0, 'b', 0, 0xff}), Bytes(p.end() - 8, p.end())); // type 3, u16 length, bytes
    sent().clear();

    // Asked from the city space although the value was set from the interface space. The request
    // ends in the same type number 3 under which the value was sent.
    ASSERT_EQ("", run(city, "ApplyBlackMarketGoods()"));
    ASSERT_EQ(std::vector<uint16_t>{Proto::CA_QUERYCLIENTCUSTOMDATA_REQ}, sentIds());
    EXPECT_EQ(3, sent()[0].payload.back());
    // The reply holds result 0, type 3, length 2 and the bytes 0 and 9. It replaces the five bytes
    // kept before and raises event 1013 once.
    ASSERT_TRUE(inject(Proto::AC_QUERYCLIENTCUSTOMDATA_ACK, Wire().u16(0).u8(3).u16(2).raw({0, 9})));
    EXPECT_EQ(1, seams->sink.count(1013));
    EXPECT_EQ(6, seams->sink.last(1013)->space);
    EXPECT_EQ(std::string("\0\x09", 2), eval(city, "GetBlackMarketGoods()"));
}

// Random values of 0 to 65,535 bytes come back byte for byte; one too large for a 457
// is kept all the same.
TEST_F(ShopFunctions, RandomBlackMarketValuesRoundTripByteExact)
{
    std::mt19937 rng(35);
    // The neighbouring sizes test the edges: 16358 and 16359 are the last accepted and the first
    // refused over the gateway link below, and 65535 is the most a 16-bit length can state.
    std::vector<size_t> sizes = {0, 1, 16358, 16359, 16372, 16373, 65535};
    for (int i = 0; i < 12; ++i)
        sizes.push_back(rng() % 65536);
    lua_State* L = ui->getLuaState();
    for (size_t n : sizes) {
        std::string bytes(n, '\0');
        for (char& c : bytes)
            c = char(rng());
        // Passed with its length through a global and not written into the script text, so zeros,
        // quotes and line breaks in the random bytes arrive unchanged.
        lua_pushlstring(L, bytes.data(), bytes.size());
        lua_setglobal(L, "__value");
        sent().clear();
        ASSERT_EQ("", run(ui, "SetBlackMarketGoods(__value)")) << n;
        EXPECT_EQ(bytes, eval(ui, "GetBlackMarketGoods()")) << n;
        // 8 bytes before the value: one, the player id, the type and the length.
        if (n + 8 <= Tarvik::MESSAGE_MAX_PAYLOAD) {
            // Exactly one message is due while the body fits. Its first 8 bytes are skipped: 1,
            // then 4 for the player id, 1 for the type and 2 for the length.
            ASSERT_EQ(1u, sent().size()) << n;
            EXPECT_EQ(bytes, std::string(sent()[0].payload.begin() + 8, sent()[0].payload.end())) << n;
        } else {
            EXPECT_TRUE(sent().empty()) << n;
        }
    }
    // One byte more than a 16-bit length can express, so the call itself must raise an error.
    EXPECT_NE("", run(ui, "SetBlackMarketGoods(string.rep('x', 65536))")); // no longer a packed value
}

// Over a real gateway link the sender refuses a 457 whose body it cannot frame; the
// value stays kept.
TEST_F(ShopFunctions, TheSenderRefusesATooLargeBlackMarketMessage)
{
    nettest::GatewayLink link;
    ASSERT_TRUE(link.connect());
    // Sends the module's messages over the link instead of the recording fixture. The pointer is
    // set back at the end, because the link is local to this test and must not be used after it.
    Tarvik::Module<NetMessage>::m_instance = &link.net;
    // With the 8 bytes in front, the two bodies are 16366 and 16367 bytes, one on each side of
    // what the sender can frame.
    std::string fits(16358, 'f'), refused(16359, 'r');
    lua_State* L = ui->getLuaState();
    lua_pushlstring(L, refused.data(), refused.size());
    lua_setglobal(L, "__refused");
    lua_pushlstring(L, fits.data(), fits.size());
    lua_setglobal(L, "__fits");
    EXPECT_EQ("[SetBlackMarketGoods] MessageTransStrategyOwner::sendMessage(index:0) < 0",
              run(ui, "SetBlackMarketGoods(__refused)"));
    // The error reaches the script, yet the new value can be read, so a failed send does not undo
    // the stored value.
    EXPECT_EQ(refused, eval(ui, "GetBlackMarketGoods()"));
    ASSERT_EQ("", run(ui, "SetBlackMarketGoods(__fits)"));
    // Picks out the custom-data updates by id, so other traffic on the link does not disturb the
    // count.
    auto updates = [&] {
        std::vector<gatewaysim::Received> out;
        for (const auto& r : link.sim.received())
            if (r.id == Proto::CA_UPDATECLIENTCUSTOMDATA_REQ)
                out.push_back(r);
        return out;
    };
    // Delivery over the link takes time, so it is pumped until the update has arrived.
    ASSERT_TRUE(link.pumpUntil([&] { return !updates().empty(); }));
    const std::vector<gatewaysim::Received> got = updates();
    // Just one update shows that nothing of the refused value reached the other side.
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(fits, std::string(got[0].payload.begin() + 8, got[0].payload.end()));
    Tarvik::Module<NetMessage>::m_instance = &seams->net;
}

// The city module keeps the last fund a building could not be paid with.
TEST_F(ShopFunctions, FundShortfallOfTheLastBuilding)
{
    // The functions are not registered in a space of type 5, so the name is nil there.
    QuiraSpace* card = space(QUIRA_SPACETYPE(5), "Card", 5);
    EXPECT_EQ("nil", eval(card, "type(GetNotEnoughFund)"));
    EXPECT_EQ("0,0,0", eval(city, "GetNotEnoughFund()..','..GetNotEnoughFundValue()..','..GetFundNotEnoughProduceLine()"));
    fund(3, 4);
    // Only 4 of the 10 needed are held. The module keeps fund 3, the missing 6 and rule 101 for
    // the three getters and raises event 1105 once.
    City_Set::getInstance()->City_Set_createBuilding(1, 0); // rule 101 costs 10 of fund 3
    EXPECT_EQ("3,6,101", eval(ui, "GetNotEnoughFund()..','..GetNotEnoughFundValue()..','..GetFundNotEnoughProduceLine()"));
    EXPECT_EQ(1, seams->sink.count(1105));
}
