/*
 * Tests lookups in the cost, demand and award group tables, with a fake player answering the fund,
 * cooldown and demand questions of the readers. The fixture installs the player as the services
 * before each test; a test then writes and loads a table through load(), sets the player's state
 * and compares what the reader returns. That state may change between calls without a reload,
 * because the checks ask the player anew. The last test runs without the fixture and sees the
 * default services.
 */
#include <map>

#include "ConfigTestSupport.h"
#include "config/groups.h"

using namespace configtest;
using namespace Config;

namespace {

// A player with funds and running cooldowns, checking as the property module
// does: costs summed per key first, demands one by one.
class FakePlayer : public Services {
public:
    std::map<int, int> funds;
    std::map<uint32_t, int> cooldownLeft; // seconds
    std::vector<uint32_t> failingDemandKinds;
    int demandChecks = 0;

    std::vector<DemandItem> Property_Set_checkFailedDemands(const std::vector<DemandItem>& demands) override
    {
        // Counts calls, not demands, so a test can show that the player was not asked at all.
        ++demandChecks;
        std::vector<DemandItem> out;
        for (const auto& d : demands)
            for (uint32_t k : failingDemandKinds)
                if (d.kind == k) out.push_back(d);
        return out;
    }

    std::vector<ConsumeItem> Property_Set_checkFailedConsumes(const std::vector<ConsumeItem>& costs) override
    {
        // Amounts with equal keys are added up, so 30 and 50 of fund 5 become one cost of 80, and
        // the result comes out in key order.
        std::map<ConsumeItemKey, int> totals;
        combineConsumeToMap(costs, totals);
        std::vector<ConsumeItem> out;
        for (const auto& t : totals) {
            // operator[] makes a missing entry zero, so an unset fund holds nothing and an unset
            // cooldown has run out. Kinds other than funds are looked up as cooldowns.
            bool fails = t.first.kind == CONSUME_FUND ? funds[int(t.first.key)] < t.second
                                                      : cooldownLeft[t.first.key] >= 1;
            if (fails) out.push_back({t.first, t.second});
        }
        return out;
    }

    int Property_Set_getRoleFund(int fund) override { return funds[fund]; }
};

ConsumeItem cost(uint32_t kind, uint32_t key, int32_t amount)
{
    return ConsumeItem{ConsumeItemKey{kind, key}, amount};
}

template <class G, class I> G group(uint32_t id, std::vector<I> items)
{
    G g;
    g.id = id;
    g.name = "g" + std::to_string(id);
    g.items = std::move(items);
    return g;
}

class Groups : public ConfigFixture {
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        setServices(&player);
    }
    void TearDown() override
    {
        // The player is a member of the fixture, so the services must let go of it before it is
        // destroyed.
        setServices(nullptr);
        ConfigFixture::TearDown();
    }

    template <class R, class T> R& load(const std::vector<T>& records)
    {
        writeTable(R::FileName, records);
        R& r = *Tarvik::Module<R>::m_instance;
        r.initial();
        return r;
    }

    FakePlayer player;
};

} // namespace

TEST_F(Groups, CostsCheckedAloneButListedSummed)
{
    // Group 7 names fund 5 twice, 30 and 50, and the player gets 60: enough for either cost alone
    // but short of their sum of 80.
    auto& costs = load<ConsumeGroupInfoReader>(std::vector<ConsumeGroupInfo>{
        group<ConsumeGroupInfo>(7, std::vector<ConsumeItem>{cost(0, 5, 30), cost(1, 2, 0), cost(0, 5, 50)}),
        group<ConsumeGroupInfo>(8, std::vector<ConsumeItem>{cost(1, 2, 0)}),
        group<ConsumeGroupInfo>(9, std::vector<ConsumeItem>{cost(3, 0, 10)}),
    });
    player.funds[5] = 60;
    player.cooldownLeft[2] = 30;

    std::vector<ConsumeItem> items{cost(4, 4, 4)};
    // One item already there plus three for each mention of group 7 gives seven, so repeated ids
    // are not merged.
    costs.getConsumeItemVec({7, 99, 7}, items);
    ASSERT_EQ(7u, items.size()); // appended after what was there; 99 adds nothing
    EXPECT_EQ(30, items[1].amount);
    EXPECT_EQ(50, items[6].amount);

    EXPECT_TRUE(costs.getConsumeGroupIsEnough(7)); // 30 and 50 each payable from 60
    EXPECT_TRUE(costs.getConsumeGroupIsEnough(8)); // cooldown costs are not looked at
    EXPECT_TRUE(costs.getConsumeGroupIsEnough(9));
    EXPECT_FALSE(costs.getConsumeGroupIsEnough(99));
    player.funds[5] = 49;
    EXPECT_FALSE(costs.getConsumeGroupIsEnough(7));
    player.funds[5] = 60;

    std::vector<ResourceData> failing;
    // The true flag asks for failing costs only, and these are checked together, so 60 falls short
    // of 80. Cost kind 1 is reported as resource kind 6.
    costs.getConsumeGroupResourceData(7, RESOURCE_ALL, true, failing);
    EXPECT_EQ((std::vector<ResourceData>{{0, 5, 0, 80}, {6, 2, 0, 0}}), failing); // key order, summed
    std::vector<ResourceData> all;
    // Without the failing-only flag the stored costs are listed one by one, and the fund filter
    // leaves out the cooldown.
    costs.getConsumeGroupResourceData(7, RESOURCE_FUND, false, all);
    EXPECT_EQ((std::vector<ResourceData>{{0, 5, 0, 30}, {0, 5, 0, 50}}), all);
    costs.getConsumeGroupResourceData(99, RESOURCE_ALL, false, all);
    EXPECT_EQ(2u, all.size());
}

TEST_F(Groups, DemandChecks)
{
    auto& demands = load<DemandGroupInfoReader>(std::vector<DemandGroupInfo>{
        group<DemandGroupInfo>(1, std::vector<DemandItem>{{1, 29, 2, 5, 0}, {6, 100, 200, 0, 0}, {1, 30, 1, 1, 0}}),
        group<DemandGroupInfo>(2, std::vector<DemandItem>{}),
    });
    player.failingDemandKinds = {DEMAND_CRAFT, DEMAND_KIND4};

    EXPECT_FALSE(demands.getDemandGroupIsEnough(99));
    EXPECT_EQ(0, player.demandChecks); // an unknown group asks nothing
    EXPECT_TRUE(demands.getDemandGroupIsEnough(2));
    EXPECT_FALSE(demands.getDemandGroupIsEnough(1));
    player.failingDemandKinds = {DEMAND_KIND4};
    EXPECT_TRUE(demands.getDemandGroupIsEnough(1));

    player.failingDemandKinds = {DEMAND_CRAFT};
    std::vector<ResourceData> failing;
    // slot1 becomes the id and slot2 the amount, so {1, 29, 2, 5, 0} is reported as 29 with 2 and
    // the 5 is dropped.
    demands.getDemandGroupResourceData(1, RESOURCE_ALL, true, failing);
    EXPECT_EQ((std::vector<ResourceData>{{1, 29, 0, 2}, {1, 30, 0, 1}}), failing); // file order
    std::vector<ResourceData> times;
    // Demand kind 6 comes back as resource kind 7 with both window ends, 100 and 200.
    demands.getDemandGroupResourceData(1, RESOURCE_TIME, false, times);
    EXPECT_EQ((std::vector<ResourceData>{{7, 100, 0, 200}}), times);

    EXPECT_TRUE(demands.demandGroupIsHasCraftDemand(1, 30));
    EXPECT_FALSE(demands.demandGroupIsHasCraftDemand(1, 100)); // the window's start is no craft
    EXPECT_FALSE(demands.demandGroupIsHasCraftDemand(99, 29));

    std::vector<DemandItem> items;
    demands.getDemandItemVec({2, 1}, items);
    EXPECT_EQ(3u, items.size());
}

TEST_F(Groups, AwardTablesListPoolGroups)
{
    auto pool = [](uint32_t id, std::vector<std::vector<AwardPoolItem>> groups) {
        AwardPoolInfo p;
        p.id = id;
        p.mode = 9;
        for (auto& items : groups) p.groups.push_back(AwardPoolGroup{std::move(items)});
        return p;
    };
    load<AwardPoolInfoReader>(std::vector<AwardPoolInfo>{
        pool(1, {{{5, 10}, {0xFFFFFFFF, 11}}, {{1, 12}}}),
        pool(2, {}),
    });
    auto& tables = load<AwardTableInfoReader>(std::vector<AwardTableInfo>{
        group<AwardTableInfo>(1, std::vector<AwardTableItem>{{1, 1}, {2, 2}, {3, 99}, {4, 1}}),
    });

    // The second number of each table item picks a pool: pool 1 gives 10, 11, 12, pool 2 is empty,
    // 99 does not exist, and pool 1 follows again.
    EXPECT_EQ((std::vector<int>{10, 11, 12, 10, 11, 12}), tables.getAwardGroup(1));
    EXPECT_TRUE(tables.getAwardGroup(5).empty());

    std::vector<int> out{7};
    Tarvik::Module<AwardPoolInfoReader>::m_instance->getAwardGroup(1, out);
    EXPECT_EQ((std::vector<int>{7, 10, 11, 12}), out);

    auto& awards = load<AwardGroupInfoReader>(std::vector<AwardGroupInfo>{group<AwardGroupInfo>(10, std::vector<AwardItem>(2))});
    std::vector<AwardItem> items;
    awards.getAwardItemVec({10, 11, 10}, items);
    EXPECT_EQ(4u, items.size());
}

TEST(ServicesUnwired, AnswerAsAnEmptyPlayer)
{
    Services& s = services();
    EXPECT_EQ(0, s.Property_Set_getRoleFund(7));
    std::vector<DemandItem> demands{{1, 29, 1, 1, 0}};
    EXPECT_EQ(1u, s.Property_Set_checkFailedDemands(demands).size());
    // Both fund costs are summed to 80 against a fund of 0, while the cost of kind 2 is not
    // reported as failing.
    auto failed = s.Property_Set_checkFailedConsumes({cost(0, 7, 30), cost(0, 7, 50), cost(2, 0, 1)});
    ASSERT_EQ(1u, failed.size());
    EXPECT_EQ(80, failed[0].amount);
}
