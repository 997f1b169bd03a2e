// Production lines: what a rule needs, costs and gives, its cooldown and time, and the
// commands that start, cancel and speed up lines.
#include <algorithm>

#include "config/groups.h"
#include "config/production.h"
#include "modules/frame/FormatLeftTime.h"
#include "modules/produce/Produce_Set.h"
#include "modules/property/Property_Set.h"
#include "script/formula/FormulaBridge.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/binding/QuiraStub.h"
#include "scriptapi/economy/EconomyLookups.h"
#include "scriptapi/economy/ProduceRuleScan.h"
#include "scriptapi/economy/QuiraEconomyFunctions.h"

using economy::keep;
using Tarvik::reader;

namespace {

// Answers script questions about production rules and passes line commands on to the game modules.
// A query finds its rule row through produceRule, then follows the id lists on that row into the
// demand, consume, award or occupy tables and flattens what it finds into ResourceData records. A
// missing table or row ends in an empty list, empty text or a plain number, so scripts get no
// error from here. The entry table at the end ties each handler to its script name and to the
// space types that may call it.
Produce_Set* produce() { return Produce_Set::getInstance(); }
Property_Set* property() { return Property_Set::getInstance(); }

// The demand items of one group, or those the player does not meet.
void appendDemands(const Config::DemandGroupInfo& group, int filter, bool onlyFailed, std::vector<ResourceData>& out)
{
    // The property module picks out the unmet items first, so both branches share one conversion
    // and append to the same list.
    if (onlyFailed)
        getResourceDataFromDemandVec(property()->Property_Set_checkFailedDemands(group.items), filter, out);
    else
        getResourceDataFromDemandVec(group.items, filter, out);
}

} // namespace

// Null stands both for a table that is not there and for an id without a row, so callers need one
// test. The id is cast to unsigned, which turns -1 into 4294967295 for the lookup.
ProduceRuleInfoReader::Pointer produceRule(int ruleId)
{
    ProduceRuleInfoReader* rules = reader<ProduceRuleInfoReader>();
    return rules ? rules->getItem(static_cast<uint32_t>(ruleId)) : nullptr;
}

// An unknown rule gives empty text instead of a formatted zero. The shop functions use this too,
// so a change of format shows up there as well.
std::string produceLineTimeText(int ruleId)
{
    auto rule = produceRule(ruleId);
    return rule ? formatLeftTime(static_cast<int>(rule->duration), 2, nullptr) : std::string();
}

// The rule is looked up by the craft's present level: a craft at level 3 asks for the rule stored
// under level 3. With no such rule the answer is 0, which callers must treat as "no rule".
int craftLevelUpRule(int craft)
{
    ProduceRuleInfoReader* rules = reader<ProduceRuleInfoReader>();
    auto rule = rules ? rules->getCraftProduceRule(craft, property()->Property_Set_getCraftLv(craft)) : nullptr;
    return rule ? static_cast<int>(rule->id) : 0;
}

std::vector<ResourceData> r_GetProduceLineDemand(lua_State* L, const int& ruleId, const int& filter,
                                                 const bool& onlyFailed)
{
    (void)L;
    std::vector<ResourceData> out;
    auto rule = produceRule(ruleId);
    DemandGroupInfoReader* demands = reader<DemandGroupInfoReader>();
    if (!rule || demands == nullptr)
        return out;
    // Records follow the order of the rule's group ids, and an id without a row is skipped without
    // ending the walk.
    for (uint32_t id : rule->demandGroups)
        if (auto group = demands->getItem(id))
            appendDemands(*group, filter, onlyFailed, out);
    return out;
}
QUIRA_API(GetProduceLineDemand)

// The rule's own demands, then those of its occupy types' groups that name the craft.
std::vector<ResourceData> r_GetProduceLineDemandByCraft(lua_State* L, const int& ruleId, const int& craft,
                                                        const int& filter, const bool& onlyFailed)
{
    // The rule's own demands go in first, so they are still returned below when the occupy table
    // cannot be read.
    std::vector<ResourceData> out = r_GetProduceLineDemand(L, ruleId, filter, onlyFailed);
    auto rule = produceRule(ruleId);
    DemandGroupInfoReader* demands = reader<DemandGroupInfoReader>();
    ProduceOccupyTypeInfoReader* occupy = reader<ProduceOccupyTypeInfoReader>();
    if (!rule || demands == nullptr || occupy == nullptr)
        return out;
    // Groups that do not name the craft are left out, so demands of occupy types tied only to
    // other crafts do not reach the list.
    for (uint32_t typeId : rule->occupyTypes)
        if (auto type = occupy->getItem(typeId))
            for (uint32_t id : type->demandGroups)
                if (demands->demandGroupIsHasCraftDemand(static_cast<int>(id), craft))
                    demands->getDemandGroupResourceData(static_cast<int>(id), filter, onlyFailed, out);
    return out;
}
QUIRA_API(GetProduceLineDemandByCraft)

// With the flag, each group's unpaid costs merged per fund and cooldown.
std::vector<ResourceData> r_GetProduceLineConsume(lua_State* L, const int& ruleId, const int& filter,
                                                  const bool& onlyFailed)
{
    (void)L;
    std::vector<ResourceData> out;
    auto rule = produceRule(ruleId);
    ConsumeGroupInfoReader* costs = reader<ConsumeGroupInfoReader>();
    if (!rule || costs == nullptr)
        return out;
    for (uint32_t id : rule->consumeGroups) {
        auto group = costs->getItem(id);
        if (!group)
            continue;
        // The check is given one group at a time, so this loop never merges costs across two
        // groups.
        if (onlyFailed)
            getResourceDataFromConsumeVec(property()->Property_Set_checkFailedConsumes(group->items), filter, out);
        else
            getResourceDataFromConsumeVec(group->items, filter, out);
    }
    return out;
}
QUIRA_API(GetProduceLineConsume)

std::vector<ResourceData> r_GetProduceLineAward(lua_State* L, const int& ruleId, const int& filter)
{
    (void)L;
    std::vector<ResourceData> out;
    auto rule = produceRule(ruleId);
    AwardTableInfoReader* tables = reader<AwardTableInfoReader>();
    AwardGroupInfoReader* groups = reader<AwardGroupInfoReader>();
    if (!rule || tables == nullptr || groups == nullptr)
        return out;
    // Awards are two steps away: each table id yields group ids, and each group holds the items.
    // Unknown groups are skipped.
    for (uint32_t tableId : rule->awardTables)
        for (int groupId : tables->getAwardGroup(static_cast<int>(tableId)))
            if (auto group = groups->getItem(static_cast<uint32_t>(groupId)))
                getResourceDataFromAwardItemVec(group->items, filter, out);
    return out;
}
QUIRA_API(GetProduceLineAward)

int r_GetProduceLineCooldown(lua_State* L, const int& ruleId)
{
    (void)L;
    auto rule = produceRule(ruleId);
    // -1 tells an unknown rule apart from 0, which means that nothing has to be waited for.
    if (!rule)
        return -1;
    // Starting at 0 keeps a negative time left from becoming the answer.
    int longest = 0;
    for (uint32_t id : rule->cooldowns)
        longest = std::max(longest, property()->Property_Set_getCoolDownLeftTime(static_cast<int>(id)));
    // Consume groups can carry cooldowns of their own, so the longer wait wins: with 30 and 90
    // left on the rule's cooldowns and 60 from its consume groups, the result is 90.
    return std::max(longest, getCooldownLengthFromConsumeGroups(rule->consumeGroups));
}
QUIRA_API(GetProduceLineCooldown)

const char* r_GetProduceLineTime(lua_State* L, const int& ruleId)
{
    (void)L;
    // The returned pointer must stay valid after the call, so the text lives in a static. The next
    // call of this function reuses it.
    static std::string text;
    return keep(text, produceLineTimeText(ruleId));
}
QUIRA_API(GetProduceLineTime)

int r_GetProduceLineUsingCount(lua_State* L, const int& lineType)
{
    (void)L;
    return produce()->Produce_Set_getProduceLineUsingCount(static_cast<uint16_t>(lineType));
}
QUIRA_API(GetProduceLineUsingCount)

int r_GetCraftBuildingLvUpProduceRule(lua_State* L, const int& craft)
{
    (void)L;
    return craftLevelUpRule(craft);
}
QUIRA_API(GetCraftBuildingLvUpProduceRule)

const char* r_GetBuildingLvUpTime(lua_State* L, const int& craft)
{
    (void)L;
    static std::string text;
    // 0 means that the craft has no rule at its present level, and the script then gets empty
    // text.
    int rule = craftLevelUpRule(craft);
    return keep(text, rule != 0 ? produceLineTimeText(rule) : std::string());
}
QUIRA_API(GetBuildingLvUpTime)

std::vector<int> r_GetCraftTotoalEffectedProduceRuleList(lua_State* L, const int& craft)
{
    (void)L;
    // The level is read on every call, so the list can change once the craft levels up.
    int level = property()->Property_Set_getCraftLv(craft);
    return listProducesDemandByCraft(static_cast<uint16_t>(craft), 1, static_cast<uint32_t>(level));
}
QUIRA_API(GetCraftTotoalEffectedProduceRuleList)

void r_CreateProduceLine(lua_State* L, const int& ruleId)
{
    (void)L;
    // No occupy type is named here, unlike in CreateProduceLineFromCraft, which sends the one it
    // found.
    produce()->Produce_Set_CZ_createProduceProcess_Req(ruleId);
}
QUIRA_API(CreateProduceLine)

// Starts the rule on the first occupy type whose demand groups hold a craft-level
// demand naming the craft.
void r_CreateProduceLineFromCraft(lua_State* L, const int& ruleId, const int& craft)
{
    (void)L;
    auto rule = produceRule(ruleId);
    DemandGroupInfoReader* demands = reader<DemandGroupInfoReader>();
    ProduceOccupyTypeInfoReader* occupy = reader<ProduceOccupyTypeInfoReader>();
    if (!rule || demands == nullptr || occupy == nullptr)
        return;
    for (uint32_t typeId : rule->occupyTypes) {
        auto type = occupy->getItem(typeId);
        if (!type)
            continue;
        for (uint32_t id : type->demandGroups) {
            auto group = demands->getItem(id);
            if (!group)
                continue;
            // The kind is tested together with slot1 because the number alone does not say that it
            // is a craft id. If no item matches in any type, the loops run out and no request is
            // sent.
            for (const Config::DemandItem& d : group->items)
                if (d.kind == Config::DEMAND_CRAFT && d.slot1 == static_cast<uint32_t>(craft)) {
                    // Returning right after the request keeps it to one line, even when several
                    // occupy types name the craft.
                    produce()->Produce_Set_CZ_createProduceProcess_Req(ruleId, static_cast<int>(typeId));
                    return;
                }
        }
    }
}
QUIRA_API(CreateProduceLineFromCraft)

void r_RemoveProduceRule(lua_State* L, const int& ruleId)
{
    (void)L;
    produce()->Produce_Set_removeProduceRule(ruleId);
}
QUIRA_API(RemoveProduceRule)

void r_RemoveProduceRuleByCraft(lua_State* L, const int& ruleId, const int& craft)
{
    (void)L;
    produce()->Produce_Set_removeProduceRuleByCraft(ruleId, craft);
}
QUIRA_API(RemoveProduceRuleByCraft)

void r_AccelerateProduceRule(lua_State* L, const int& ruleId)
{
    (void)L;
    produce()->Produce_Set_accelerateProduceRule(ruleId);
}
QUIRA_API(AccelerateProduceRule)

int r_GetTimeAccelerateRuleValue(lua_State* L, const int& timeLeft)
{
    (void)L;
    return timeAccelerateRuleValue(timeLeft);
}
QUIRA_API(GetTimeAccelerateRuleValue)

void r_pushAutoCreateProduceLine(lua_State* L, const int& id)
{
    (void)L;
    // This call goes to the property module, while the update call below goes to the produce
    // module.
    property()->Property_Set_pushAutoCreateProduceLine(id);
}
QUIRA_API(pushAutoCreateProduceLine)

void r_pushAutoCreateProduceLineUpdate(lua_State* L, const int& id)
{
    (void)L;
    produce()->Produce_Set_pushAutoCreateProduceLineUpdate(id);
}
QUIRA_API(pushAutoCreateProduceLineUpdate)

namespace {
// Limits the two pushAutoCreate functions to space types 0 and 6; the other entries are open to
// all.
constexpr QuiraSpaceMask kCity = qsType(0) | qsType(6);
// Builds the script name and the stub address from one word: E(CreateProduceLine, QS_ALL) becomes
// {"CreateProduceLine", QS_ALL, &l_CreateProduceLine}. A name without a matching stub fails to
// compile.
#define E(Name, Mask) {#Name, Mask, &l_##Name}
const QuiraApiEntry kProduceFunctions[] = {
    E(GetProduceLineDemand, QS_ALL),
    E(GetProduceLineDemandByCraft, QS_ALL),
    E(GetProduceLineConsume, QS_ALL),
    E(GetProduceLineAward, QS_ALL),
    E(GetProduceLineCooldown, QS_ALL),
    E(GetProduceLineTime, QS_ALL),
    E(GetProduceLineUsingCount, QS_ALL),
    E(GetCraftBuildingLvUpProduceRule, QS_ALL),
    E(GetBuildingLvUpTime, QS_ALL),
    E(GetCraftTotoalEffectedProduceRuleList, QS_ALL),
    E(CreateProduceLine, QS_ALL),
    E(CreateProduceLineFromCraft, QS_ALL),
    E(RemoveProduceRule, QS_ALL),
    E(RemoveProduceRuleByCraft, QS_ALL),
    E(AccelerateProduceRule, QS_ALL),
    E(GetTimeAccelerateRuleValue, QS_ALL),
    E(pushAutoCreateProduceLine, kCity),
    E(pushAutoCreateProduceLineUpdate, kCity),
};
#undef E
} // namespace

// The table is built on the first call and lives until the program ends, so callers may hold on to
// the reference.
const QuiraApiTable& produceApiTable()
{
    static const QuiraApiTable table = QUIRA_API_TABLE("produce", kProduceFunctions);
    return table;
}
