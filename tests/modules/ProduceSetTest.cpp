// Production lines and the shop side of the production module, one message
// at a time through the handler table, with tables written to a folder.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <random>

#include "config/economy.h"
#include "config/groups.h"
#include "config/production.h"
#include "config/shops.h"
#include "config/texts.h"
#include "framework/stream/BufferStream.h"
#include "modules/frame/GameEvents.h"
#include "modules/frame/ProtoIds.h"
#include "modules/city/City_Set.h"
#include "modules/tutorial/Hint_Set.h"
#include "modules/produce/Produce_Set.h"
#include "modules/quest/Quest_Set.h"
#include "modules/battle/Competition_Set.h"
#include "modules/property/Property_Set.h"
#include "script/controller/CLuaController.h"
#include "script/space/QuiraSpaceBank.h"
#include "support/ModuleFixture.h"
#include "support/ScriptSpaces.h"
#include "support/ModuleTables.h"

using namespace modtest;

namespace {

constexpr uint32_t Now = 1700000000; // the fixture's server time at the start

Config::AwardItem award(uint8_t kind, uint16_t id)
{
    Config::AwardItem a;
    a.key.kind = kind;
    if (kind == Config::AWARD_CRAFT) a.key.body.craft = id;
    else a.key.body.fund = id;
    a.count = 1;
    return a;
}

Config::DemandItem demand(uint32_t kind, uint32_t id, uint32_t min, uint32_t max, uint32_t fourth = 0)
{
    Config::DemandItem d;
    d.kind = kind;
    d.slot1 = id;
    d.slot2 = min;
    d.slot3 = max;
    d.slot4 = fourth;
    return d;
}

Config::ProduceRuleInfo rule(uint32_t id, std::vector<uint32_t> occupy, uint32_t duration,
                             std::vector<uint32_t> awardTables = {}, std::vector<uint32_t> demands = {},
                             std::vector<uint32_t> costs = {})
{
    Config::ProduceRuleInfo r;
    r.id = id;
    r.occupyTypes = std::move(occupy);
    r.duration = duration;
    r.awardTables = std::move(awardTables);
    r.demandGroups = std::move(demands);
    r.consumeGroups = std::move(costs);
    return r;
}

Bytes lineStatus(std::vector<Proto::ProduceLineStatus> lines)
{
    Wire w;
    w.u8(uint8_t(lines.size()));
    for (const auto& l : lines) w.u32(l.pair.rule).u32(l.pair.key).u32(l.startTime).u32(l.accelerated);
    return w;
}

Bytes pairs(std::vector<Proto::ProduceRulePair> list)
{
    Wire w;
    w.u8(uint8_t(list.size()));
    for (const auto& p : list) w.u32(p.rule).u32(p.key);
    return w;
}

// A formula space with small exchange and speed-up rules.
struct ProduceFormulas : FormulaSpace {
    ProduceFormulas()
        : FormulaSpace("function main() end\n"
                       "function __fund_exchange_execute(rule, rate, amount, a, b) return amount, amount * rate + rule end\n"
                       "function __time_accelerate_execute(kind, left, default) return 1, left * 10 + kind end\n")
    {
    }
};

Bytes u32s(std::vector<uint32_t> values)
{
    Wire w;
    for (uint32_t v : values) w.u32(v);
    return w;
}

// The player checks of the tables, for craft levels only (the property
// module's own checks are not wired yet).
struct CraftLevelChecks : Config::Services {
    std::vector<Config::DemandItem> Property_Set_checkFailedDemands(const std::vector<Config::DemandItem>& demands) override
    {
        std::vector<Config::DemandItem> failed;
        for (const auto& d : demands)
            if (d.kind == Config::DEMAND_CRAFT && uint32_t(Property_Set::getInstance()->Property_Set_getCraftLv(int(d.slot1))) < d.slot2)
                failed.push_back(d);
        return failed;
    }
};

// Rules: 10 levels craft 5 up (100 s), 20 produces fund 7 (50 s), 30 has no
// occupy type, 40 lasts 0 s, 60 demands craft 9 at level 4. Occupy type 1
// takes one line of type 1 (capacity: property 311) and belongs to craft 5.
class ProduceLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        tables.write<Config::ProduceLineTypeInfo>("ProduceLineTypeInfo.dat", {{1, 311}});
        setCapacity(2);
        tables.write<Config::ProduceOccupyTypeInfo>("ProduceOccupyTypeInfo.dat", {{1, {1}, {50}, {}, 0}});
        tables.write<Config::DemandGroupInfo>(
            "DemandGroupInfo.dat", {{50, "craft5", {demand(1, 5, 0, 99)}}, {60, "craft9", {demand(1, 9, 4, 99)}}});
        tables.write<Config::AwardGroupInfo>("AwardGroupInfo.dat",
                                             {{1, "lv", {award(Config::AWARD_CRAFT, 5)}}, {2, "fund", {award(0, 7)}}});
        tables.write<Config::AwardPoolInfo>("AwardPoolInfo.dat", {{1, 0, {{{{1, 1}}}}}, {2, 0, {{{{1, 2}}}}}});
        tables.write<Config::AwardTableInfo>("AwardTableInfo.dat", {{1, "lv", {{1, 1}}}, {2, "fund", {{1, 2}}}});
        tables.write<Config::ProduceRuleInfo>("ProduceRuleInfo.dat",
                                              {rule(10, {1}, 100, {1}), rule(20, {1}, 50, {2}), rule(30, {}, 10),
                                               rule(40, {1}, 0), rule(60, {1}, 10, {}, {60})});
        tables.write<Config::CraftInfo>("CraftInfo.dat", {{9, 0, 900, 0, 0, {}, 0}});
        tables.write<Config::StringTableInfo>("StringTableInfo.dat",
                                              {{900, {ClientString("Farm")}}, {901, {ClientString("need #$1 at #$2")}}});
        tables.write<Config::ClientHintInfo>("ClientHintInfo.dat", {{1, ClientString("Error_003"), 901, {3}}});
        Config::setServices(&checks);
        Produce_Set::getInstance()->init();
        f.net.sent.clear();
    }

    void setCapacity(uint32_t lines)
    {
        tables.write<Config::RolePropertyInfo>("RolePropertyInfo.dat", {{311, lines}, {40, 1000}, {41, 60}});
    }
    void advance(int seconds) { f.localMicros += int64_t(seconds) * 1000000; }
    Produce_Set* produce() { return Produce_Set::getInstance(); }
    std::vector<uint16_t> sentIds() const { return f.net.ids(); }

    void TearDown() override { Config::setServices(nullptr); }

    TableFolder tables;
    RecordingFixture f;
    CraftLevelChecks checks;
};

} // namespace

TEST_F(ProduceLines, DueLineCompletesOncePerPendingPair)
{
    ASSERT_TRUE(inject(Proto::ZC_PRODUCELINEUPDATED_NTF,
                       lineStatus({{{10, 1}, Now - 10, 0}, {{40, 1}, Now - 500, 0}, {{20, 1}, Now - 60, 20}})));
    produce()->update(0);
    // Rule 20 is due (60 s of 50 - 20); rule 10 not yet; rule 40 (0 s) never.
    EXPECT_EQ((std::vector<uint16_t>{Proto::CZ_COMPLETEPRODUCEPROCESS_REQ}), sentIds());
    EXPECT_EQ((Bytes{20, 0, 0, 0, 1, 0, 0, 0}), f.net.sent[0].payload);
    produce()->update(0);
    ASSERT_TRUE(inject(Proto::ZC_COMPLETEPRODUCEPROCESS_ACK, Wire().u16(3).u32(20).u32(1)));
    produce()->update(0);
    EXPECT_EQ(1u, f.net.sent.size()); // still pending after a refused acknowledgement

    // While a battle is prepared nothing completes; the first frame after does.
    f.net.sent.clear();
    Competition_Set::getInstance()->setIsPreparingBattle(true);
    advance(100);
    produce()->update(0);
    EXPECT_TRUE(f.net.sent.empty());
    Competition_Set::getInstance()->setIsPreparingBattle(false);
    produce()->update(0);
    EXPECT_EQ((std::vector<uint16_t>{Proto::CZ_COMPLETEPRODUCEPROCESS_REQ}), sentIds());
    EXPECT_EQ(10u, f.net.sent[0].payload[0]);
}

TEST_F(ProduceLines, DueLineReportsNegativeTimeLeft)
{
    ASSERT_TRUE(inject(Proto::ZC_PRODUCELINEUPDATED_NTF, lineStatus({{{10, 1}, Now - 130, 10}})));
    // 100 - 130 - 10 = -40 left of a 90 s total.
    EXPECT_EQ(-40, produce()->Produce_Set_getProduceRuleLeftTime(10));
    EXPECT_EQ(90, produce()->Produce_Set_getProduceRuleTotalTime(10));
    EXPECT_EQ(-40, produce()->Produce_Set_getProduceRuleLeftTimeByCraft(10, 5));
    EXPECT_EQ(0, produce()->Produce_Set_getProduceRuleLeftTimeByCraft(10, 6));
    EXPECT_EQ((std::vector<BulidingLvupUpdated>{{5, -40, 90}}), City_Set::getInstance()->getLastLevelUps());
    uint32_t left = 7, total = 7;
    ASSERT_TRUE(produce()->Produce_Set_getCraftIsLvUping(5, left, total));
    EXPECT_EQ(0u, left); // not a wrapped value
    EXPECT_EQ(90u, total);
    EXPECT_FALSE(produce()->Produce_Set_getCraftIsLvUping(6, left, total));
    EXPECT_EQ(1108, f.sink.events.back().type);
    EXPECT_EQ(10, produce()->Produce_Set_getCurrentProduceRule());
}

// Start times and speed-ups are u32 from the server: near and past 2^31 the
// time left and total are computed wide and stop at the int range's ends.
TEST_F(ProduceLines, ExtremeServerTimesStayInRange)
{
    struct Case {
        uint32_t start, accelerated;
        int left, total;
    } cases[] = {
        {0x80000000u, 0, 100 + int(0x80000000u - Now), 100},
        {Now, 0x80000000u, -2147483548, -2147483548}, // 100 - 2^31 still fits
        {Now - 130, 0x80000000u, INT_MIN, -2147483548},
        {Now, 0xFFFFFFFFu, INT_MIN, INT_MIN},
        {0xFFFFFFFFu, 0, INT_MAX, 100}, // 100 + (2^32 - 1 - Now) passes INT_MAX
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(inject(Proto::ZC_PRODUCELINEUPDATED_NTF, lineStatus({{{10, 1}, c.start, c.accelerated}})));
        EXPECT_EQ((std::vector<BulidingLvupUpdated>{{5, c.left, c.total}}), City_Set::getInstance()->getLastLevelUps())
            << c.start << " " << c.accelerated;
        EXPECT_EQ(c.left, produce()->Produce_Set_getProduceRuleLeftTime(10)) << c.start << " " << c.accelerated;
        EXPECT_EQ(c.total, produce()->Produce_Set_getProduceRuleTotalTime(10)) << c.start << " " << c.accelerated;
    }
}

TEST_F(ProduceLines, UpdatesReplaceAndRemovalsReport)
{
    ASSERT_TRUE(inject(Proto::ZC_PRODUCELINEUPDATED_NTF, lineStatus({{{10, 1}, Now, 0}, {{20, 1}, Now, 0}})));
    ASSERT_TRUE(inject(Proto::ZC_PRODUCELINEUPDATED_NTF, lineStatus({{{10, 1}, Now, 30}})));
    ASSERT_EQ(2u, produce()->getLines().size());
    EXPECT_EQ(20u, produce()->getLines()[0].pair.rule); // the repeated pair moved to the end
    EXPECT_EQ(30u, produce()->getLines()[1].accelerated);
    EXPECT_EQ(2, produce()->Produce_Set_getProduceLineUsingCount(1));
    EXPECT_EQ(2, produce()->Produce_Set_getCurProduceLineNum(1));
    EXPECT_EQ(0, produce()->Produce_Set_getProduceLineUsingCount(2)); // no such line type
    // Rule 20 runs for craft 5 (its occupy type's demand); rule 10 is craft 5's own level-up.
    EXPECT_EQ((std::vector<int>{20}), produce()->Produce_Set_getUpdateProduceRuleFromCraft(5));

    f.sink.events.clear();
    ASSERT_TRUE(inject(Proto::ZC_PRODUCELINECOMPLETE_NTF, Wire().u32(10).u32(1)));
    EXPECT_TRUE(Quest_Set::getInstance()->getCollecting());
    ASSERT_TRUE(inject(Proto::ZC_PRODUCELINEREMOVED_NTF, pairs({{10, 1}})));
    EXPECT_FALSE(Quest_Set::getInstance()->getCollecting());
    EXPECT_EQ(1, f.sink.count(1107));
    EXPECT_EQ((std::vector<BulidingLvupUpdated>{{5, 0, 0}}), City_Set::getInstance()->getLastLevelUps());
    EXPECT_EQ(1u, produce()->getLines().size());

    // A removal naming no running line still sets the rule and reports the completion.
    ASSERT_TRUE(inject(Proto::ZC_PRODUCELINECOMPLETE_NTF, Wire().u32(77).u32(1)));
    ASSERT_TRUE(inject(Proto::ZC_PRODUCELINEREMOVED_NTF, pairs({{77, 1}})));
    EXPECT_EQ(77, produce()->Produce_Set_getCurrentProduceRule());
    EXPECT_EQ(2, f.sink.count(1107));
    ASSERT_TRUE(inject(Proto::ZC_PRODUCELINEREMOVED_NTF, pairs({{77, 1}})));
    EXPECT_EQ(2, f.sink.count(1107)); // once per announcement
}

TEST_F(ProduceLines, CreateChecksLinesAndDemands)
{
    // Line 10 has the least time left (20 s against 50 s): its level-up
    // craft 5 is the one to finish.
    ASSERT_TRUE(inject(Proto::ZC_PRODUCELINEUPDATED_NTF, lineStatus({{{20, 1}, Now, 0}, {{10, 1}, Now - 80, 0}})));
    f.net.sent.clear();
    f.sink.events.clear();
    produce()->Produce_Set_CZ_createProduceProcess_Req(20);
    EXPECT_TRUE(f.net.sent.empty()); // capacity 2, two lines of the type
    EXPECT_EQ(20, produce()->Produce_Set_getCurProduceLineNotEnoughProduceLine());
    EXPECT_EQ(5, produce()->Produce_Set_getCurProduceLineNotEnoughWantFinishCraft());
    EXPECT_EQ(1, f.sink.count(1106));

    setCapacity(3);
    produce()->Produce_Set_CZ_createProduceProcess_Req(20);
    ASSERT_EQ((std::vector<uint16_t>{Proto::CZ_CREATEPRODUCEPROCESS_REQ}), sentIds());
    EXPECT_EQ((Bytes{20, 0, 0, 0, 1, 0, 0, 0}), f.net.sent[0].payload);

    // An unmet craft level stops the request and names the craft and level.
    f.net.sent.clear();
    produce()->Produce_Set_CZ_createProduceProcess_Req(60);
    EXPECT_TRUE(f.net.sent.empty());
    EXPECT_EQ("need Farm at 4", Hint_Set::getInstance()->getHintText());
    EXPECT_EQ(1, f.sink.count(1111));

    // A rule without occupy types sends nothing; an unknown one neither.
    produce()->Produce_Set_CZ_createProduceProcess_Req(30);
    produce()->Produce_Set_CZ_createProduceProcess_Req(99);
    EXPECT_TRUE(f.net.sent.empty());

    // The queue creates one entry per step once a line is free.
    produce()->Produce_Set_pushAutoCreateProduceLineUpdate(30);
    produce()->Produce_Set_pushAutoCreateProduceLineUpdate(20);
    produce()->Produce_Set_pushAutoCreateProduceLineUpdate(20);
    produce()->Produce_Set_processAutoCreateProduceLineUpdate();
    EXPECT_EQ(1u, f.net.sent.size());
}

TEST_F(ProduceLines, SpeedUpsCarryTheFormulaValue)
{
    ASSERT_TRUE(inject(Proto::ZC_PRODUCELINEUPDATED_NTF, lineStatus({{{20, 1}, Now, 0}})));
    f.net.sent.clear();
    produce()->Produce_Set_accelerateProduceRule(20); // no formula space: 100000
    ASSERT_EQ((std::vector<uint16_t>{Proto::CZ_ACCELERATEPRODUCEPROCESS_REQ}), sentIds());
    EXPECT_EQ((Bytes{20, 0, 0, 0, 1, 0, 0, 0, 0xa0, 0x86, 0x01, 0}), f.net.sent[0].payload);
    f.net.sent.clear();
    ProduceFormulas formulas;
    advance(5); // 45 s left: the rule answers 451
    produce()->Produce_Set_accelerateCraftProduceLine(20, 5);
    ASSERT_EQ(1u, f.net.sent.size());
    EXPECT_EQ(u32s({20, 1, 451}), f.net.sent[0].payload);
    produce()->Produce_Set_accelerateCraftProduceLine(20, 6); // not a line of craft 6
    EXPECT_EQ(1u, f.net.sent.size());
}

TEST_F(ProduceLines, DemandCasesAtTheirBounds)
{
    tables.write<Config::DemandGroupInfo>("DemandGroupInfo.dat", {{70, "p", {demand(0, 40, 1000, 1000)}},
                                                                  {71, "p", {demand(0, 40, 1001, 2000)}},
                                                                  {72, "p", {demand(0, 40, 0, 999)}},
                                                                  {73, "c", {demand(1, 8, 0, 0)}},
                                                                  {74, "c", {demand(1, 8, 1, 5)}},
                                                                  {75, "card", {demand(2, 3, 2, 1)}},
                                                                  {76, "card", {demand(2, 3, 2, 0)}},
                                                                  {77, "q", {demand(3, 6, 1, 5, 9)}},
                                                                  {78, "q", {demand(3, 6, 2, 0, 0)}},
                                                                  {79, "q", {demand(3, 6, 3, 0, 9)}}});
    Quest_Set::getInstance()->Quest_Set_ZC_AchievementStatusUpdated_Ntf({{6, 1, 10}, {6, 3, uint32_t(-1)}});
    struct Case {
        uint32_t group;
        bool ignoreMaximum;
        bool holds;
        DemandNotSatisfactionReason reason;
    } cases[] = {
        {70, false, true, {}},                 // property 40 is 1000: both bounds hold
        {71, false, false, {0, 40, 0, 1001, 1}},
        {72, false, false, {0, 40, 0, 999, 0}},
        {72, true, true, {}},
        {73, false, true, {}},                 // craft 8 has no level: 0
        {74, false, false, {1, 8, 0, 1, 1}},
        {75, false, false, {2, 3, 2, 0, 2}},   // a required card is missing
        {76, false, true, {}},
        {77, false, false, {3, 6, 1, 9, 0}},   // achievement 10 above 9
        {77, true, true, {}},
        {78, false, true, {}},                 // absent: 0 within 0..0
        {79, false, false, {3, 6, 3, 0, 1}},   // below 0 fails even against a minimum of 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        tables.write<Config::ProduceRuleInfo>("ProduceRuleInfo.dat", {rule(80, {1}, 10, {}, {c.group})});
        DemandNotSatisfactionReason r;
        EXPECT_EQ(c.holds, produce()->Produce_Set_getProduceDemandIsSatisfaction(80, c.ignoreMaximum, r));
        if (c.holds) continue;
        EXPECT_EQ(c.reason.kind, r.kind);
        EXPECT_EQ(c.reason.id, r.id);
        EXPECT_EQ(c.reason.extra, r.extra);
        EXPECT_EQ(c.reason.bound, r.bound);
        EXPECT_EQ(c.reason.flag, r.flag);
    }
    DemandNotSatisfactionReason r;
    EXPECT_TRUE(produce()->Produce_Set_getProduceDemandIsSatisfaction(99, false, r)); // unknown rule

    tables.write<Config::ConsumeGroupInfo>("ConsumeGroupInfo.dat", {{5, "gold", {{{0, 7}, 30}, {{1, 2}, 9}}}});
    tables.write<Config::ProduceRuleInfo>("ProduceRuleInfo.dat", {rule(81, {1}, 10, {}, {}, {5})});
    EXPECT_FALSE(produce()->Produce_Set_getProduceConsumeIsSatisfaction(81, r));
    EXPECT_EQ(7, r.id);
    EXPECT_EQ(30, r.bound);
    EXPECT_EQ(1, r.flag);
}

TEST_F(ProduceLines, CommoditiesBuyByKind)
{
    tables.write<Config::FundTypeInfo>("FundTypeInfo.dat",
                                       {{7, 0, 0, 41, 0, 1, 0, ClientString(""), {}, 0, 0},
                                        {8, 0, 0, 40, 0, 1, 0, ClientString(""), {}, 0, 0}});
    tables.write<Config::FundConvertInfo>("FundConvertInfo.dat", {{3, 1000, 8, 2, 40, 0, 0}, {8, 1000, 7, 2, 40, 0, 0}});
    tables.write<Config::commodityInfo>(
        "commodityInfo.dat",
        {{1, 4, 0, ClientString(""), 3, 30, 0, ClientString("")}, {2, 6, 0, ClientString(""), 8, 0, 0, ClientString("")},
         {3, 1, 0, ClientString(""), 20, 0, 0, ClientString("")}, {4, 7, 900, ClientString(""), 600, 0, 0, ClientString("")},
         {5, 0, 0, ClientString(""), 50, 0, 0, ClientString("")}});
    Property_Set::getInstance()->Property_Set_ZC_PlayerFund_Ntf({{8, 800, 0}, {7, 10, 0}});
    f.net.sent.clear();

    produce()->Produce_Set_buyCommodity(1);
    EXPECT_TRUE(f.net.sent.empty()); // the formula cannot run: no request
    {
        ProduceFormulas formulas;
        // Kind 4: 30 % of fund 8's bound of 1000 would pass it (800 held): 200,
        // priced 200 × property 40 (1000) + rule 2.
        produce()->Produce_Set_buyCommodity(1);
        // Kind 6 fills fund 8 (the target value) by rule 8: 200 as well, flagged.
        produce()->Produce_Set_buyCommodity(2);
    }
    ASSERT_EQ((std::vector<uint16_t>{Proto::CZ_CONVERTFUNDBYRULE_REQ, Proto::CZ_CONVERTFUNDBYRULE_REQ}), sentIds());
    EXPECT_EQ(Wire().raw(u32s({3, 200, 200002})).u8(0).b, f.net.sent[0].payload);
    EXPECT_EQ(Wire().raw(u32s({8, 200, 200002})).u8(1).b, f.net.sent[1].payload);
    f.net.sent.clear();
    produce()->Produce_Set_buyCommodity(5); // building 50 has no crafts: nothing
    EXPECT_TRUE(f.net.sent.empty());
    EXPECT_EQ(0, City_Set::getInstance()->getLastNewBuilding());
    produce()->Produce_Set_buyCommodity(3);
    EXPECT_EQ((std::vector<uint16_t>{Proto::CZ_CREATEPRODUCEPROCESS_REQ}), sentIds());

    // Kind 7 asks for the goods data; its acknowledgement opens the payment screen.
    f.net.sent.clear();
    produce()->Produce_Set_buyCommodity(4);
    ASSERT_EQ((std::vector<uint16_t>{Proto::CG_GOODSDATA_REQ}), sentIds());
    EXPECT_EQ((Bytes{4, 0, 0, 0, 0x58, 0x02, 0, 0}), f.net.sent[0].payload);
    ASSERT_TRUE(inject(Proto::GC_GOODSDATA_ACK, Wire().u16(0).str("order-1")));
    ASSERT_EQ(1u, f.java.purchases.size());
    EXPECT_EQ("Farm", f.java.purchases[0].name);
    EXPECT_EQ(600, f.java.purchases[0].amount);
    EXPECT_EQ("order-1", f.java.purchases[0].order);
    EXPECT_EQ(4, f.java.purchases[0].goodsId);
    ASSERT_TRUE(inject(Proto::GC_GOODSDATA_ACK, Wire().u16(5).str("")));
    ASSERT_EQ(1120, f.sink.events.back().type);
    EXPECT_EQ(6, f.sink.events.back().space);
    EXPECT_EQ(0, f.sink.events.back().value);

    // After init no commodity is remembered: no payment screen.
    produce()->init();
    ASSERT_TRUE(inject(Proto::GC_GOODSDATA_ACK, Wire().u16(0).str("order-2")));
    EXPECT_EQ(1u, f.java.purchases.size());
}

TEST_F(ProduceLines, BlackMarketGoodsAreStoredAndSent)
{
    Tarvik::TinyBinary blob;
    blob.setData(3, "\x01\x02\x03");
    produce()->Produce_Set_SetBlackMarketGoods(blob);
    ASSERT_EQ((std::vector<uint16_t>{Proto::CA_UPDATECLIENTCUSTOMDATA_REQ}), sentIds());
    produce()->init();
    EXPECT_EQ(std::string("\x01\x02\x03", 3), produce()->getBlackMarketGoods().bytes());

    // A type-3 blob from the server goes back once, byte for byte.
    f.net.sent.clear();
    ASSERT_TRUE(inject(Proto::AC_QUERYCLIENTCUSTOMDATA_ACK, Wire().u16(0).u8(3).u16(2).raw({9, 8})));
    ASSERT_EQ((std::vector<uint16_t>{Proto::CA_UPDATECLIENTCUSTOMDATA_REQ}), sentIds());
    EXPECT_EQ(std::string("\x09\x08", 2), produce()->getBlackMarketGoods().bytes());
    EXPECT_EQ(1, f.sink.count(1013));
}

// Random commodity rows of every kind: a purchase sends at most one request
// and never fails otherwise (run under the sanitizer build in CI).
TEST_F(ProduceLines, RandomCommodityRowsBuyCleanly)
{
    std::mt19937 rng(20261227);
    auto below = [&](uint32_t n) { return uint32_t(rng() % n); };
    auto mostlySmall = [&](uint32_t n) { return below(4) ? below(n) : uint32_t(rng()); };
    std::vector<Config::commodityInfo> rows;
    for (uint32_t id = 1; id <= 60; ++id)
        rows.push_back({id, below(9), below(1000), ClientString(""), mostlySmall(100), mostlySmall(200), 0,
                        ClientString("")});
    tables.write<Config::commodityInfo>("commodityInfo.dat", rows);
    tables.write<Config::FundConvertInfo>("FundConvertInfo.dat", {{3, 1000, 8, 2, 40, 0, 0}, {8, 1000, 7, 2, 40, 0, 0}});
    ProduceFormulas formulas;
    for (uint32_t id = 0; id <= 61; ++id) {
        f.net.sent.clear();
        produce()->Produce_Set_buyCommodity(int(id));
        EXPECT_LE(f.net.sent.size(), 1u) << id;
    }
}

// Kind 0 places the first craft of the building that has no level, has a
// construction rule and is not being built.
TEST_F(ProduceLines, BuildingCommodityPlacesTheFirstFreeCraft)
{
    tables.write<Config::BuildingTypeInfo>("BuildingTypeInfo.dat", {{1, 50}});
    tables.write<Config::CraftInfo>("CraftInfo.dat",
                                    {{4, 0, 0, 1, 0, {}, 0}, {5, 0, 0, 1, 0, {}, 0}, {6, 0, 0, 1, 0, {}, 0}});
    tables.write<Config::commodityInfo>("commodityInfo.dat", {{1, 0, 0, ClientString(""), 50, 0, 0, ClientString("")}});
    // Rule 10 builds craft 5 (no craft demand of its own); crafts 4 and 6 have no rule.
    produce()->init();
    Property_Set::getInstance()->Property_Set_ZC_PlayerCraftStatus_Ntf({{4, 2, 0, 0}});
    City_Set::getInstance()->City_Set_createNewBuilding(0);

    ASSERT_TRUE(inject(Proto::ZC_PRODUCELINEUPDATED_NTF, lineStatus({{{10, 1}, Now, 0}})));
    produce()->Produce_Set_buyCommodity(1);
    EXPECT_EQ(0, City_Set::getInstance()->getLastNewBuilding()); // craft 5 is being built
    ASSERT_TRUE(inject(Proto::ZC_PRODUCELINEREMOVED_NTF, pairs({{10, 1}})));
    produce()->Produce_Set_buyCommodity(1);
    EXPECT_EQ(5, City_Set::getInstance()->getLastNewBuilding());
}
