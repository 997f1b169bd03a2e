/*
 * Checks the indexes that lead from crafts, funds, cards, achievements and commodities to produce
 * rules. Helpers write linked tables (a rule names award tables, which lead through pools to
 * groups of awards, and demand groups) and reload them through ReaderManager. The award-based
 * indexes stay empty after a rule load until initData is called, and a new rule load empties them
 * again. The demand indexes need no initData and follow a reload of the demand table. A commodity
 * lookup can depend on the rule indexes, so its answer may change when initData runs.
 */
#include "ConfigTestSupport.h"
#include "config/ConfigHost.h"
#include "config/economy.h"
#include "config/groups.h"
#include "config/production.h"
#include "config/shops.h"

using namespace configtest;

namespace {

// Appearance of a card: type × 10 + phase; card type 8 has none.
struct CardServices : Config::Services {
    int cardGenerationUnitAppearance(int card, int phase) override { return card == 8 ? -1 : card * 10 + phase; }
};

Config::AwardItem craftAward(uint16_t craft)
{
    Config::AwardItem a;
    a.key.kind = Config::AWARD_CRAFT;
    a.key.body.craft = craft;
    a.count = 1;
    return a;
}

Config::AwardItem fundAward(uint16_t fund)
{
    Config::AwardItem a;
    a.key.kind = Config::AWARD_FUND;
    a.key.body.fund = fund;
    a.count = 10;
    return a;
}

// With CardServices installed, type 7 in phase 1 is looked up as 7 * 10 + 1 = 71.
Config::AwardItem cardAward(uint32_t type, uint8_t phase)
{
    Config::AwardItem a;
    a.key.kind = Config::AWARD_CAPSULE;
    a.key.body.capsule.id = type;
    a.key.body.capsule.phase = phase;
    a.count = 1;
    return a;
}

// The craft goes in slot1 and the minimum level in slot2; the 99 in slot3 comes back as the max of
// a DemandRef.
Config::DemandItem craftDemand(uint32_t craft, uint32_t minLevel)
{
    Config::DemandItem d;
    d.kind = Config::DEMAND_CRAFT;
    d.slot1 = craft;
    d.slot2 = minLevel;
    d.slot3 = 99;
    return d;
}

Config::ProduceRuleInfo rule(uint32_t id, std::vector<uint32_t> awardTables, std::vector<uint32_t> demandGroups = {})
{
    Config::ProduceRuleInfo r;
    r.id = id;
    r.awardTables = std::move(awardTables);
    r.demandGroups = std::move(demandGroups);
    return r;
}

// Keeps order and repeats, so a check can tell a rule listed twice from one listed once.
std::vector<uint32_t> idsOf(const std::vector<ProduceRuleInfoReader::Pointer>& rules)
{
    std::vector<uint32_t> ids;
    for (const auto& r : rules) ids.push_back(r->id);
    return ids;
}

class Production : public ConfigFixture {
protected:

    // Award table, pool and group g lead to one another; table 3's pool
    // holds groups 3 and 4, table 5's groups 5 and 6.
    void writeAwards(const std::vector<std::pair<uint32_t, std::vector<Config::AwardItem>>>& groups)
    {
        std::vector<Config::AwardGroupInfo> awardGroups;
        std::vector<Config::AwardPoolInfo> pools;
        std::vector<Config::AwardTableInfo> tables;
        for (const auto& g : groups) {
            Config::AwardGroupInfo group;
            group.id = g.first;
            group.items = g.second;
            awardGroups.push_back(group);
        }
        // There is no table 4 or 6: groups 4 and 6 are reached through pools 3 and 5. A test need
        // not write every group named here; the first one leaves group 6 out.
        for (uint32_t id : {1u, 2u, 3u, 5u}) {
            Config::AwardPoolInfo pool;
            pool.id = id;
            pool.groups.resize(1);
            pool.groups[0].items.push_back({1, id});
            if (id == 3 || id == 5) pool.groups[0].items.push_back({1, id + 1});
            pools.push_back(pool);
            Config::AwardTableInfo table;
            table.id = id;
            table.items.push_back({1, id});
            tables.push_back(table);
        }
        writeTable("AwardGroupInfo.dat", awardGroups);
        writeTable("AwardPoolInfo.dat", pools);
        writeTable("AwardTableInfo.dat", tables);
        for (const char* name : {"AwardGroupInfo.dat", "AwardPoolInfo.dat", "AwardTableInfo.dat"})
            ReaderManager::instance().reloadOneDat(name);
    }

    void writeDemands(const std::vector<std::pair<uint32_t, std::vector<Config::DemandItem>>>& groups)
    {
        std::vector<Config::DemandGroupInfo> out;
        for (const auto& g : groups) {
            Config::DemandGroupInfo group;
            group.id = g.first;
            group.items = g.second;
            out.push_back(group);
        }
        writeTable("DemandGroupInfo.dat", out);
        ReaderManager::instance().reloadOneDat("DemandGroupInfo.dat");
    }

    void writeRules(const std::vector<Config::ProduceRuleInfo>& rules)
    {
        writeTable("ProduceRuleInfo.dat", rules);
        // A failed ASSERT leaves just this helper, and the calling test runs on.
        ASSERT_EQ(0, ReaderManager::instance().reloadOneDat("ProduceRuleInfo.dat"));
    }

    CardServices services;
    // Declared after services, which it refers to. Members are destroyed in reverse order, so the
    // scope ends while services still exists.
    ServicesScope servicesInstalled{services};
    ProduceRuleInfoReader* rules = Tarvik::Module<ProduceRuleInfoReader>::m_instance;
};

} // namespace

TEST_F(Production, IndexesAreBuiltOncePerLoadByInitData)
{
    // Table 1 leads to craft 5, table 2 to craft 6 and fund 9. Table 3 gives fund 2 twice (groups
    // 3 and 4) and card 7, and table 5 gives cards 7 and 8.
    writeAwards({{1, {craftAward(5)}},
                 {2, {craftAward(6), fundAward(9)}},
                 {3, {fundAward(2)}},
                 {4, {fundAward(2), cardAward(7, 1)}},
                 {5, {cardAward(7, 1), cardAward(8, 2)}}});
    writeDemands({{100, {craftDemand(5, 2)}}, {101, {craftDemand(5, 1), craftDemand(4, 7), craftDemand(5, 3)}}});
    // Demand group 999 and award table 77 do not exist; the rules naming them must still be
    // indexed by their other entries. Rule 20 stands before rule 10, so the choice between them
    // cannot rest on file order.
    writeRules({rule(20, {1}, {100}), rule(10, {1}, {100}), rule(30, {1}, {999, 101}), rule(40, {2}, {999}),
                rule(50, {3, 77}), rule(60, {5})});

    // Nothing before the production module's initialisation.
    EXPECT_FALSE(rules->built());
    EXPECT_FALSE(rules->getCraftProduceRule(5, 2));
    EXPECT_TRUE(rules->getinitProduceLine(6).empty());
    EXPECT_TRUE(rules->getAwardFund(2).empty());
    EXPECT_TRUE(rules->getAwardCard(71).empty());

    rules->initData();
    EXPECT_EQ(20u, rules->getCraftProduceRule(5, 2)->id); // the larger of two rules
    // Group 101 asks for craft 5 at level 1, craft 4 at 7, then craft 5 at 3. The demand for
    // another craft is passed over, so rule 30 counts as level 3 and level 1 finds nothing.
    EXPECT_EQ(30u, rules->getCraftProduceRule(5, 3)->id); // the last craft demand for the craft wins
    EXPECT_FALSE(rules->getCraftProduceRule(5, 1));
    EXPECT_FALSE(rules->getCraftProduceRule(5, 0));
    EXPECT_EQ(40u, rules->getCraftProduceRule(6, 0)->id); // no craft demand: the level-0 rule
    // Lists the level-0 rules of a craft. Rule 40 qualifies because its one demand group is
    // missing; the rules for craft 5 need level 2 or 3.
    EXPECT_EQ((std::vector<int>{40}), rules->getinitProduceLine(6));
    EXPECT_TRUE(rules->getinitProduceLine(5).empty());
    EXPECT_EQ((std::vector<uint32_t>{50, 50}), idsOf(rules->getAwardFund(2))); // once per award item
    EXPECT_EQ((std::vector<uint32_t>{40}), idsOf(rules->getAwardFund(9)));
    // Card 7 in phase 1 is in group 4, reached by rule 50, and in group 5, reached by rule 60.
    EXPECT_EQ((std::vector<uint32_t>{50, 60}), idsOf(rules->getAwardCard(71)));
    EXPECT_EQ((std::vector<uint32_t>{60}), idsOf(rules->getAwardCard(-1))); // no appearance: listed under -1
    EXPECT_TRUE(rules->getAwardFund(3).empty());

    rules->initData(); // again without a reload: nothing changes
    // A second run that appended to the lists would give 4 here.
    EXPECT_EQ(2u, rules->getAwardFund(2).size());

    writeRules({rule(40, {2})});
    // Loading rules drops the old indexes at once, so no lookup can return a rule of the earlier
    // table. They stay empty until the next initData.
    EXPECT_FALSE(rules->built());
    EXPECT_FALSE(rules->getCraftProduceRule(6, 0));
    EXPECT_TRUE(rules->getAwardFund(9).empty());
    rules->initData();
    EXPECT_EQ(40u, rules->getCraftProduceRule(6, 0)->id);
    // Rule 20 is no longer in the table, so the rebuilt index must not hold it.
    EXPECT_FALSE(rules->getCraftProduceRule(5, 2));
}

TEST_F(Production, CommodityIndexHoldsRulesAndFillsOnly)
{
    writeAwards({{1, {craftAward(7)}}});
    writeDemands({});
    // Rule 70 awards craft 7 and has no demands, which makes it a level-0 rule.
    writeRules({rule(70, {1})});
    writeTable<Config::BuildingTypeInfo>("BuildingTypeInfo.dat", {{1, 50}});
    writeTable<Config::CraftInfo>("CraftInfo.dat", {{4, 0, 0, 1, 0, {}, 0}, {7, 0, 0, 1, 0, {}, 0}});
    for (const char* name : {"BuildingTypeInfo.dat", "CraftInfo.dat"}) ReaderManager::instance().reloadOneDat(name);
    auto commodity = [](uint32_t id, uint32_t kind, uint32_t target) {
        Config::commodityInfo c;
        c.id = id;
        c.kind = kind;
        c.target = target;
        return c;
    };
    // Arguments are id, kind and target. Kinds 1 and 6 name a produce line directly, and 500 is
    // given by both. Kind 0 has to be resolved through other tables, and the remaining kinds lead
    // to no line.
    writeTable<Config::commodityInfo>("commodityInfo.dat",
                                      {commodity(3, 1, 500), commodity(9, 6, 500), commodity(12, 0, 50),
                                       commodity(13, 3, 71), commodity(14, 4, 1), commodity(15, 5, 1),
                                       commodity(16, 7, 501), commodity(17, 42, 502)});
    auto* commodities = Tarvik::Module<commodityInfoReader>::m_instance;
    ASSERT_EQ(0, ReaderManager::instance().reloadOneDat("commodityInfo.dat"));

    EXPECT_EQ(9, commodities->getFromProduceLineId(500));
    EXPECT_EQ((std::vector<int>{500}), commodities->getProduceLineId(3));
    EXPECT_TRUE(commodities->getProduceLineId(12).empty()); // production indexes not built yet
    // Ids 13 to 17 exist but have other kinds; 99 is not in the table at all.
    for (int id : {13, 14, 15, 16, 17, 99}) EXPECT_TRUE(commodities->getProduceLineId(id).empty()) << id;
    for (uint32_t line : {1u, 50u, 71u, 501u, 502u}) EXPECT_EQ(-1, commodities->getFromProduceLineId(line)) << line;

    rules->initData();
    // The commodity table was not reloaded in between, so the rule index is consulted at the time
    // of the call.
    EXPECT_EQ((std::vector<int>{70}), commodities->getProduceLineId(12));
    EXPECT_EQ(-1, commodities->getFromProduceLineId(70));

    // A full reload loads the rules (emptying their indexes) before the commodities.
    ReaderManager::instance().reload();
    EXPECT_FALSE(rules->built());
    EXPECT_EQ(-1, commodities->getFromProduceLineId(70));
    EXPECT_EQ(9, commodities->getFromProduceLineId(500));

    writeTable<Config::commodityInfo>("commodityInfo.dat", {commodity(3, 1, 600)});
    ReaderManager::instance().reloadOneDat("commodityInfo.dat");
    EXPECT_EQ(-1, commodities->getFromProduceLineId(500));
    EXPECT_EQ(3, commodities->getFromProduceLineId(600));
}

TEST_F(Production, DemandIndexFollowsTheDemandTableInRuleOrder)
{
    // Slots 1 and 2 form the key {8, 2}. Slot 3 is reported as the minimum, with a maximum of 0.
    Config::DemandItem quest;
    quest.kind = Config::DEMAND_ACHIEVEMENT;
    quest.slot1 = 8;
    quest.slot2 = 2;
    quest.slot3 = 5;
    writeDemands({{100, {craftDemand(5, 2), quest}}, {101, {craftDemand(4, 7), craftDemand(5, 3)}}});
    // Group 999 does not exist; rule 30 names group 100 twice.
    writeRules({rule(30, {}, {101, 999, 100, 100}), rule(10, {}, {100})});
    // Turns references into {rule, min, max} rows that compare and print easily.
    auto entries = [](const std::vector<ProduceRuleInfoReader::DemandRef>& refs) {
        std::vector<std::vector<uint32_t>> out;
        for (const auto& r : refs) out.push_back({r.rule, r.min, r.max});
        return out;
    };
    using Rows = std::vector<std::vector<uint32_t>>;
    // Rule 10 comes first although it is written second. Rule 30 then follows its own group list:
    // 101 gives 3, 999 gives nothing, and 100 gives 2 twice.
    EXPECT_EQ((Rows{{10, 2, 99}, {30, 3, 99}, {30, 2, 99}, {30, 2, 99}}), entries(rules->craftDemands(5)));
    EXPECT_EQ((Rows{{30, 7, 99}}), entries(rules->craftDemands(4)));
    EXPECT_EQ((Rows{{10, 5, 0}, {30, 5, 0}, {30, 5, 0}}), entries(rules->achievementDemands({8, 2})));
    EXPECT_TRUE(rules->craftDemands(6).empty());
    // The key is an ordered pair, so swapped numbers must not match.
    EXPECT_TRUE(rules->achievementDemands({2, 8}).empty());

    // The demand table loads after the rules: a reload of it alone is seen.
    writeDemands({{100, {craftDemand(6, 1)}}});
    // Neither a rule reload nor initData has run since the first lookup, so an index kept from
    // then would still show the old demands.
    EXPECT_TRUE(rules->craftDemands(5).empty());
    EXPECT_TRUE(rules->achievementDemands({8, 2}).empty());
    // Group 101 is gone too, which leaves rule 30 its two mentions of group 100.
    EXPECT_EQ((Rows{{10, 1, 99}, {30, 1, 99}, {30, 1, 99}}), entries(rules->craftDemands(6)));
}
