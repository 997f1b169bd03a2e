// Economy queries over 2,000 production rules of 3 demand groups of 5 items, called
// from Lua, side by side with the same script call into a function that finds the
// query's answer in a hash map. Goal: within 2x of that lookup. The queries index the
// tables once per load and keep what depends on the player's state until it changes,
// so the figure is the steady cost of a shop page or a city panel asking every frame;
// cold_us is the first call after a change, which walks the rules.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <unordered_map>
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
#include "scriptapi/binding/QuiraStub.h"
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
};


// The answers the baselines look up, by query argument.
std::unordered_map<int, int> g_prices;
std::unordered_map<int, std::vector<int>> g_ruleLists;

int r_PriceLookup(lua_State* L, const int& commodity)
{
    (void)L;
    auto it = g_prices.find(commodity);
    return it == g_prices.end() ? -1 : it->second;
}
int l_PriceLookup(lua_State* L) { return quira::callStub<&r_PriceLookup>(L, "PriceLookup"); }

std::vector<int> r_RuleListLookup(lua_State* L, const int& craft)
{
    (void)L;
    auto it = g_ruleLists.find(craft);
    return it == g_ruleLists.end() ? std::vector<int>() : it->second;
}
int l_RuleListLookup(lua_State* L) { return quira::callStub<&r_RuleListLookup>(L, "RuleListLookup"); }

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
    int resultInt()
    {
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_chunk);
        lua_pcall(L, 0, 1, 0);
        int v = int(lua_tointeger(L, -1));
        lua_pop(L, 1);
        return v;
    }
    std::vector<int> resultList()
    {
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_chunk);
        lua_pcall(L, 0, 1, 0);
        std::vector<int> v;
        for (int i = 1; lua_istable(L, -1); ++i) {
            lua_rawgeti(L, -1, i);
            if (lua_isnil(L, -1)) {
                lua_pop(L, 1);
                break;
            }
            v.push_back(int(lua_tointeger(L, -1)));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return v;
    }

private:
    lua_State* L;
    int m_chunk = 0;
};

// A player-state change that the queries do not read the value of, so the next call
// walks again and answers the same.
void touchPlayerState()
{
    Property_Set::getInstance()->Property_Set_ZC_PlayerCraftStatus_Ntf({{1, 1, 0, 0}});
}

template <class Run> double coldCall(Run run)
{
    touchPlayerState();
    return benchsupport::secondsOf(run) * 1e6;
}

void BM_CraftUnlockedRules(benchmark::State& state)
{
    EconomyTables tables; // loaded afresh: other benchmarks may interleave
    Call call(&l_GetCraftTotoalEffectedProduceRuleList, int(kCraft));
    Call lookup(&l_RuleListLookup, int(kCraft));
    g_ruleLists[int(kCraft)] = call.resultList();
    if (g_ruleLists[int(kCraft)].size() != kRules / 100)
        state.SkipWithError("unexpected answer");
    double cold = coldCall([&] { call.run(); });
    benchsupport::sideBySide(state, [&] { call.run(); }, [&] { lookup.run(); }, benchsupport::Goal::ratioAtMost(2.0));
    state.counters["cold_us"] = cold;
}

void BM_CommodityPrice(benchmark::State& state)
{
    EconomyTables tables; // loaded afresh: other benchmarks may interleave
    Call call(&l_GetCommodityPrice, 1);
    Call lookup(&l_PriceLookup, 1);
    g_prices[1] = call.resultInt();
    if (g_prices[1] != int(kRules))
        state.SkipWithError("unexpected answer");
    double cold = coldCall([&] { call.run(); });
    benchsupport::sideBySide(state, [&] { call.run(); }, [&] { lookup.run(); }, benchsupport::Goal::ratioAtMost(2.0));
    state.counters["cold_us"] = cold;
}

} // namespace

BENCHMARK(BM_CraftUnlockedRules)->UseManualTime();
BENCHMARK(BM_CommodityPrice)->UseManualTime();
