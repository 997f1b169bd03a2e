// The walks over the building and production tables: a craft's building, what its next
// level unlocks, and the funds its rules produce.
#include "scriptapi/city/CityUnlocks.h"

#include <map>

#include "config/economy.h"
#include "config/groups.h"
#include "config/production.h"
#include "modules/property/Property_Set.h"
#include "scriptapi/economy/KeptAnswers.h"

namespace {

using Tarvik::reader;

// The record of that id read in place (the same record getItem hands out): the unlock
// walk visits it once per candidate rule.
template <class R> const typename R::Record* findIn(uint32_t id)
{
    R* r = reader<R>();
    return r ? r->records().find(static_cast<typename R::Key>(id)) : nullptr;
}

int nextLevelOf(int craft) { return Property_Set::getInstance()->Property_Set_getCraftLv(craft) + 1; }

bool namesCraft(const Config::DemandItem& d, int craft)
{
    return d.kind == Config::DEMAND_CRAFT && static_cast<int64_t>(d.slot1) == craft;
}

// Of one rule's craft demands: the lowest level of the last naming the craft (c) and
// the craft of the last with the range 0 to 0 (d, the building the rule builds); -1 for
// none. A rule kept with 0 <= c <= next always passes the rule scan's candidate test
// (a demand for the craft reaching 0..next, listProducesDemandByCraft), so the rules
// are walked once instead of listed first and scanned again.
void scanCraftDemands(const Config::ProduceRuleInfo& rule, int craft, int64_t& c, int64_t& d)
{
    c = d = -1;
    for (uint32_t groupId : rule.demandGroups) {
        const Config::DemandGroupInfo* group = findIn<DemandGroupInfoReader>(groupId);
        if (group == nullptr)
            continue;
        for (const Config::DemandItem& item : group->items) {
            if (item.kind != Config::DEMAND_CRAFT)
                continue;
            if (namesCraft(item, craft))
                c = item.slot2;
            if (item.slot2 == 0 && item.slot3 == 0)
                d = static_cast<int32_t>(item.slot1);
        }
    }
}

bool needsCraftLevel(const Config::ProduceRuleInfo& rule, int craft, int level)
{
    for (uint32_t groupId : rule.demandGroups)
        if (const Config::DemandGroupInfo* group = findIn<DemandGroupInfoReader>(groupId))
            for (const Config::DemandItem& item : group->items)
                if (namesCraft(item, craft) && static_cast<int64_t>(item.slot2) == level)
                    return true;
    return false;
}

void appendAwardedFunds(const Config::ProduceRuleInfo& rule, std::vector<int>& out)
{
    AwardTableInfoReader* tables = reader<AwardTableInfoReader>();
    if (tables == nullptr)
        return;
    for (uint32_t tableId : rule.awardTables)
        for (int groupId : tables->getAwardGroup(static_cast<int>(tableId)))
            if (const Config::AwardGroupInfo* group = findIn<AwardGroupInfoReader>(static_cast<uint32_t>(groupId)))
                for (const Config::AwardItem& item : group->items)
                    if (item.key.kind == Config::AWARD_FUND)
                        out.push_back(item.key.body.fund);
}

// A demand group of the rule, or else of one of its occupy types, names the craft.
bool ruleNeedsCraft(const Config::ProduceRuleInfo& rule, int craft)
{
    DemandGroupInfoReader* demands = reader<DemandGroupInfoReader>();
    if (demands == nullptr)
        return false;
    for (uint32_t id : rule.demandGroups)
        if (demands->demandGroupIsHasCraftDemand(static_cast<int>(id), craft))
            return true;
    for (uint32_t typeId : rule.occupyTypes)
        if (const Config::ProduceOccupyTypeInfo* type = findIn<ProduceOccupyTypeInfoReader>(typeId))
            for (uint32_t id : type->demandGroups)
                if (demands->demandGroupIsHasCraftDemand(static_cast<int>(id), craft))
                    return true;
    return false;
}

} // namespace

const Config::buildingInfo* buildingOfCraft(int craft)
{
    const Config::CraftInfo* row = findIn<CraftInfoReader>(static_cast<uint32_t>(craft));
    const Config::BuildingTypeInfo* type = row ? findIn<BuildingTypeInfoReader>(row->buildingType) : nullptr;
    return type ? findIn<BuildingInfoReader>(type->building) : nullptr;
}

namespace {

std::vector<UnlockBuildingInfo> walkUnlockBuildingInfo(int craft)
{
    std::vector<UnlockBuildingInfo> out;
    const int next = nextLevelOf(craft);
    if (next < 0)
        return out;
    ProduceRuleInfoReader* rules = reader<ProduceRuleInfoReader>();
    if (rules == nullptr)
        return out;
    std::map<int, UnlockBuildingInfo> byBuilding;
    for (const Config::ProduceRuleInfo& rule : rules->records()) {
        int64_t c = -1, d = -1;
        scanCraftDemands(rule, craft, c, d);
        if (c < 0 || c > next || d < 0)
            continue;
        const Config::buildingInfo* building = buildingOfCraft(static_cast<int>(d));
        if (building == nullptr)
            continue;
        const int id = static_cast<int>(building->id);
        auto it = byBuilding.find(id);
        if (it == byBuilding.end()) {
            UnlockBuildingInfo info;
            info.buildingId = id;
            info.count = c == next ? 1 : 0;
            info.bNewBuilding = c == next ? 1 : 0;
            byBuilding.emplace(id, info);
        } else if (c == next) {
            ++it->second.count;
        } else {
            it->second.bNewBuilding = 0;
        }
    }
    for (const auto& entry : byBuilding)
        if (entry.second.count > 0)
            out.push_back(entry.second);
    return out;
}

std::vector<int> walkUnlockFunds(int craft)
{
    std::vector<int> out;
    ProduceRuleInfoReader* rules = reader<ProduceRuleInfoReader>();
    if (rules == nullptr)
        return out;
    const int next = nextLevelOf(craft);
    for (const Config::ProduceRuleInfo& rule : rules->records())
        if (needsCraftLevel(rule, craft, next))
            appendAwardedFunds(rule, out);
    return out;
}

} // namespace

// A city panel asks these for every building each frame; the walks over every rule run
// once per change.
std::vector<UnlockBuildingInfo> lvupUnlockBuildingInfo(int craft)
{
    static KeptAnswers<int, std::vector<UnlockBuildingInfo>> kept;
    return kept.get(craft, [&] { return walkUnlockBuildingInfo(craft); });
}

std::vector<int> lvupUnlockFunds(int craft)
{
    static KeptAnswers<int, std::vector<int>> kept;
    return kept.get(craft, [&] { return walkUnlockFunds(craft); });
}

std::vector<int> craftProduceFundTypeRules(int craft, int fundType)
{
    std::vector<int> out;
    FundTypeInfoReader* funds = reader<FundTypeInfoReader>();
    ProduceRuleInfoReader* rules = reader<ProduceRuleInfoReader>();
    if (funds == nullptr || rules == nullptr)
        return out;
    for (int fund : funds->getAllFundByType(fundType))
        for (const ProduceRuleInfoReader::Pointer& rule : rules->getAwardFund(fund))
            if (rule && ruleNeedsCraft(*rule, craft))
                out.push_back(static_cast<int>(rule->id));
    return out;
}
