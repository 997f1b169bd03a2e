// Two economy queries over 2,000 production rules of 3 demand groups of 5 items,
// called from Lua, side by side with a bare loop over the same items in plain arrays
// (groups found by id with the same binary search). Goal: within 2x of the loop and
// under 1 ms a call.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include <lua.hpp>

#include "config/catalogue.h"
#include "config/codec/WriteArchive.h"
#include "config/economy.h"
#include "config/groups.h"
#include "config/production.h"
#include "config/shops.h"
#include "modules/produce/Produce_Set.h"
#include "modules/property/Property_Set.h"
#include "support/BenchTables.h"
#include "support/SideBySide.h"

int l_GetCraftTotoalEffectedProduceRuleList(lua_State* L);
int l_GetCommodityPrice(lua_State* L);

namespace {

using benchsupport::craftDemand;
using benchsupport::loadRows;

constexpr uint32_t kRules = 2000, kGroupsPerRule = 3, kItemsPerGroup = 5;
constexpr uint32_t kCraft = 7;     // the craft the level query asks about, at level 4
constexpr uint32_t kBuilding = 70; // its building has one craft per rule

// Rule r (ids 1..2000) builds craft 1000 + r (its first demand: that craft at level
// 0) and demands crafts 1..5 at low levels; every 100th rule also demands craft 7 from
// level 2 to 9. All but the last rule fail on their last item (craft 5 at level 50).
// Each rule costs fund 3 in its third consume group.
struct EconomyTables {
    std::vector<Config::DemandGroupInfo> demands;
    std::vector<Config::ProduceRuleInfo> rules;

    EconomyTables()
    {
        Config::createConfigReaders();
        std::vector<Config::ConsumeGroupInfo> costs;
        std::vector<Config::CraftInfo> crafts;
        std::vector<Config::AwardGroupInfo> awards;
        std::vector<Config::AwardPoolInfo> pools;
        std::vector<Config::AwardTableInfo> awardTables;
        for (uint32_t r = 1; r <= kRules; ++r) {
            Config::ProduceRuleInfo rule;
            rule.id = r;
            rule.occupyTypes = {1};
            for (uint32_t g = 0; g < kGroupsPerRule; ++g) {
                uint32_t id = r * 10 + g;
                Config::DemandGroupInfo group;
                group.id = id;
                for (uint32_t i = 0; i < kItemsPerGroup; ++i) {
                    uint32_t k = g * kItemsPerGroup + i;
                    if (k == 0)
                        group.items.push_back(craftDemand(1000 + r, 0, 0));
                    else if (k == 7 && r % 100 == 0)
                        group.items.push_back(craftDemand(kCraft, 2, 9));
                    else if (k == kGroupsPerRule * kItemsPerGroup - 1)
                        group.items.push_back(craftDemand(5, r == kRules ? 0 : 50, 99));
                    else
                        group.items.push_back(craftDemand(1 + k % 5, 0, 99));
                }
                demands.push_back(group);
                rule.demandGroups.push_back(id);
                Config::ConsumeGroupInfo cost;
                cost.id = id;
                Config::ConsumeItem c;
                c.key.kind = g == 2 ? Config::CONSUME_FUND : Config::CONSUME_COOLDOWN;
                c.key.key = g == 2 ? 3 : g;
                c.amount = int32_t(r);
                cost.items.assign(kItemsPerGroup, c);
                costs.push_back(cost);
                rule.consumeGroups.push_back(id);
            }
            Config::AwardItem a;
            a.key.kind = Config::AWARD_CRAFT;
            a.key.body.craft = uint16_t(1000 + r);
            a.count = 1;
            awards.push_back({r, "", {a}});
            pools.push_back({r, 0, {{{{1, r}}}}});
            awardTables.push_back({r, "", {{1, r}}});
            rule.awardTables = {r};
            rules.push_back(rule);
            Config::CraftInfo craft;
            craft.id = 1000 + r;
            craft.buildingType = 7;
            crafts.push_back(craft);
        }
        loadRows<DemandGroupInfoReader>(demands);
        loadRows<ConsumeGroupInfoReader>(costs);
        loadRows<AwardGroupInfoReader>(awards);
        loadRows<AwardPoolInfoReader>(pools);
        loadRows<AwardTableInfoReader>(awardTables);
        loadRows<ProduceRuleInfoReader>(rules);
        loadRows<CraftInfoReader>(crafts);
        loadRows<BuildingTypeInfoReader>(std::vector<Config::BuildingTypeInfo>{{7, kBuilding}});
        loadRows<FundTypeInfoReader>(std::vector<Config::FundTypeInfo>{});
        loadRows<RolePropertyInfoReader>(std::vector<Config::RolePropertyInfo>{});
        Config::commodityInfo commodity;
        commodity.id = 1;
        commodity.kind = Config::COMMODITY_BUILDING;
        commodity.target = kBuilding;
        loadRows<commodityInfoReader>(std::vector<Config::commodityInfo>{commodity});
        Produce_Set::getInstance()->init();
        std::vector<Proto::RoleCraftStatus> levels;
        for (uint16_t c = 1; c <= 7; ++c)
            levels.push_back({c, int16_t(c == kCraft ? 4 : 1), 0, 0});
        Property_Set::getInstance()->Property_Set_ZC_PlayerCraftStatus_Ntf(levels);
    }

    const Config::DemandGroupInfo* group(uint32_t id) const
    {
        auto it = std::lower_bound(demands.begin(), demands.end(), id,
                                   [](const Config::DemandGroupInfo& g, uint32_t k) { return g.id < k; });
        return it != demands.end() && it->id == id ? &*it : nullptr;
    }
};

EconomyTables& tables()
{
    static EconomyTables t;
    return t;
}

int levelOf(uint32_t craft) { return craft <= 5 ? 1 : craft == kCraft ? 4 : 0; }

// A Lua state whose chunk calls `fn` with one argument and keeps the result.
class Call {
public:
    Call(lua_CFunction fn, int argument) : L(luaL_newstate())
    {
        lua_pushcfunction(L, fn);
        lua_setglobal(L, "f");
        luaL_loadstring(L, ("return f(" + std::to_string(argument) + ")").c_str());
        m_chunk = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    ~Call() { lua_close(L); }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
    void run()
    {
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_chunk);
        lua_pcall(L, 0, 1, 0);
        benchmark::DoNotOptimize(lua_topointer(L, -1));
        lua_pop(L, 1);
    }

private:
    lua_State* L;
    int m_chunk = 0;
};

void BM_CraftUnlockedRules(benchmark::State& state)
{
    EconomyTables& t = tables();
    Call call(&l_GetCraftTotoalEffectedProduceRuleList, int(kCraft));
    std::vector<int> found;
    auto bare = [&] {
        found.clear();
        const uint32_t level = uint32_t(levelOf(kCraft));
        for (const Config::ProduceRuleInfo& rule : t.rules) {
            bool hit = false;
            for (uint32_t id : rule.demandGroups)
                if (const Config::DemandGroupInfo* g = t.group(id))
                    for (const Config::DemandItem& d : g->items)
                        hit = hit || (d.kind == Config::DEMAND_CRAFT && d.slot1 == kCraft && d.slot2 <= level && d.slot3 >= 1);
            if (hit)
                found.push_back(int(rule.id));
        }
        benchmark::DoNotOptimize(found.data());
    };
    benchsupport::sideBySide(state, [&] { call.run(); }, bare, benchsupport::Goal::ratioAtMost(2.0));
}

void BM_CommodityPrice(benchmark::State& state)
{
    EconomyTables& t = tables();
    Call call(&l_GetCommodityPrice, 1);
    int price = 0;
    // The same walk: the rules in order, each checked over its demand items until the
    // first unmet one, then the first fund cost of the rule taken.
    auto bare = [&] {
        price = -1;
        for (size_t r = 0; r < t.rules.size() && price < 0; ++r) {
            bool met = true;
            for (uint32_t id : t.rules[r].demandGroups)
                if (const Config::DemandGroupInfo* g = t.group(id))
                    for (const Config::DemandItem& d : g->items) {
                        int level = levelOf(d.slot1);
                        met = met && uint32_t(level) >= d.slot2 && uint32_t(level) <= d.slot3;
                    }
            if (met || r + 1 == t.rules.size())
                price = int(t.rules[r].id);
        }
        benchmark::DoNotOptimize(price);
    };
    benchsupport::sideBySide(state, [&] { call.run(); }, bare, benchsupport::Goal::ratioAtMost(2.0));
}

} // namespace

BENCHMARK(BM_CraftUnlockedRules)->UseManualTime();
BENCHMARK(BM_CommodityPrice)->UseManualTime();
