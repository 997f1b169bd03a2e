// GetCraftbuildingLvupUnlockBuildingInfo over 2,000 production rules, called from Lua,
// beside a bare walk over the same records: one pass over the rules with the same
// demand scan, record chain and per-building counts. Goal: within 2x.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "config/buildings.h"
#include "config/economy.h"
#include "config/groups.h"
#include "config/production.h"
#include "modules/property/Property_Set.h"
#include "scriptapi/binding/QuiraRecords.h"
#include "support/BenchTables.h"
#include "support/LuaChunk.h"
#include "support/SideBySide.h"

// Times an unlock query called through Lua against a native pass that groups production rules by
// the building they lead to. The setup fills five config readers and sends one craft level to
// Property_Set, and the baseline then reads the same readers through their global instances. The
// baseline takes the craft and its level from the constants here, so these must agree with what
// the setup sends.
int l_GetCraftbuildingLvupUnlockBuildingInfo(lua_State* L);

namespace {

using benchsupport::craftDemand;
using benchsupport::loadRows;

// The 2,000 rules spread evenly over 50 buildings, 40 rules to a building.
constexpr uint32_t kRules = 2000, kBuilt = 50, kCraft = 5;
constexpr int kLevel = 4; // the next level is 5

// Rule i needs craft 5 at level i % 10 and builds craft 1000 + i % 50 (building
// 3000 + i % 50, through type 2000 + i % 50), with a fund demand beside.
void setUpRules()
{
    std::vector<Config::ProduceRuleInfo> rules;
    std::vector<Config::DemandGroupInfo> groups;
    for (uint32_t i = 1; i <= kRules; ++i) {
        Config::DemandItem fund;
        fund.kind = 5;
        fund.slot1 = 3;
        fund.slot2 = 10;
        // The upper value 99 keeps the craft 5 demand from looking like the built craft when i %
        // 10 is 0, since the scan takes a demand with both values 0 as the craft being built.
        groups.push_back({i, "g", {fund, craftDemand(kCraft, i % 10, 99), craftDemand(1000 + i % kBuilt, 0, 0)}});
        Config::ProduceRuleInfo r;
        r.id = i;
        r.demandGroups = {i};
        rules.push_back(r);
    }
    std::vector<Config::CraftInfo> crafts;
    std::vector<Config::BuildingTypeInfo> types;
    std::vector<Config::buildingInfo> buildings;
    for (uint32_t k = 0; k < kBuilt; ++k) {
        Config::CraftInfo c;
        c.id = 1000 + k;
        c.buildingType = 2000 + k;
        crafts.push_back(c);
        // This row links the craft to the building: craft 1005 has type 2005, which leads to
        // building 3005.
        types.push_back({2000 + k, 3000 + k});
        Config::buildingInfo b;
        b.id = 3000 + k;
        buildings.push_back(b);
    }
    loadRows<DemandGroupInfoReader>(groups);
    loadRows<ProduceRuleInfoReader>(rules);
    loadRows<CraftInfoReader>(crafts);
    loadRows<BuildingTypeInfoReader>(types);
    loadRows<BuildingInfoReader>(buildings);
    Proto::RoleCraftStatus level;
    level.craftId = kCraft;
    level.level = kLevel;
    Property_Set::getInstance()->Property_Set_ZC_PlayerCraftStatus_Ntf({level});
}

// Gathers, per building, the rules that open exactly at the next level. Because 50 is a multiple
// of 10, all rules of one building need the same level, so the result is five buildings (3005,
// 3015, 3025, 3035, 3045) with a count of 40 each.
std::vector<UnlockBuildingInfo> bareUnlocks()
{
    const int next = kLevel + 1;
    const auto& groups = Tarvik::Module<DemandGroupInfoReader>::m_instance->records();
    const auto& crafts = Tarvik::Module<CraftInfoReader>::m_instance->records();
    const auto& types = Tarvik::Module<BuildingTypeInfoReader>::m_instance->records();
    const auto& buildings = Tarvik::Module<BuildingInfoReader>::m_instance->records();
    std::map<int, UnlockBuildingInfo> byBuilding;
    for (const Config::ProduceRuleInfo& rule : Tarvik::Module<ProduceRuleInfoReader>::m_instance->records()) {
        // c is the level the rule needs of craft 5 and d is the craft it builds; -1 means no such
        // demand was found. If several demands match, the last one wins.
        int64_t c = -1, d = -1;
        for (uint32_t id : rule.demandGroups)
            if (const Config::DemandGroupInfo* g = groups.find(id))
                for (const Config::DemandItem& item : g->items) {
                    if (item.kind != Config::DEMAND_CRAFT)
                        continue;
                    if (item.slot1 == kCraft)
                        c = item.slot2;
                    if (item.slot2 == 0 && item.slot3 == 0)
                        d = item.slot1;
                }
        // Drops rules that don't involve craft 5, that need a level above the next one, or that
        // name no built craft. Rules for lower levels stay, as they decide whether the building is
        // new.
        if (c < 0 || c > next || d < 0)
            continue;
        // A missing record at any step gives null for the rest of the chain, and the rule is then
        // skipped.
        const Config::CraftInfo* craft = crafts.find(uint32_t(d));
        const Config::BuildingTypeInfo* type = craft ? types.find(craft->buildingType) : nullptr;
        const Config::buildingInfo* building = type ? buildings.find(type->building) : nullptr;
        if (!building)
            continue;
        UnlockBuildingInfo& e = byBuilding[int(building->id)];
        // A building id of 0 marks an entry the map has just created, so real building ids must
        // not be 0.
        if (e.buildingId == 0) {
            e.buildingId = int(building->id);
            e.bNewBuilding = c == next;
        } else if (c != next) {
            // One rule already open at a lower level is enough to show that the building is not
            // new.
            e.bNewBuilding = 0;
        }
        e.count += c == next;
    }
    std::vector<UnlockBuildingInfo> out;
    // Buildings reached solely by lower-level rules have a count of 0 and are left out. The map's
    // order makes the list ascend by building id.
    for (const auto& e : byBuilding)
        if (e.second.count > 0)
            out.push_back(e.second);
    return out;
}

void BM_GetCraftbuildingLvupUnlockBuildingInfo(benchmark::State& state)
{
    setUpRules();
    benchsupport::LuaChunk call(&l_GetCraftbuildingLvupUnlockBuildingInfo, "GetCraftbuildingLvupUnlockBuildingInfo",
                                "return #GetCraftbuildingLvupUnlockBuildingInfo(5)");
    benchsupport::sideBySide(
        state, [&] { call.run(); }, [&] { benchmark::DoNotOptimize(bareUnlocks()); }, benchsupport::Goal::ratioAtMost(2.0));
}
BENCHMARK(BM_GetCraftbuildingLvupUnlockBuildingInfo)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
