// Production rule lookups through the tables: level-up crafts, awarded funds and craft
// demands of a rule or its line.
#include "modules/produce/ProduceRules.h"

#include <algorithm>

#include "config/groups.h"

namespace ProduceRules {

namespace {

using Tarvik::reader;

// Walks the award items of the rule's award tables in order.
template <class F> void forEachAward(const Config::ProduceRuleInfo& rule, F visit)
{
    AwardTableInfoReader* tables = reader<AwardTableInfoReader>();
    AwardGroupInfoReader* groups = reader<AwardGroupInfoReader>();
    if (!tables || !groups) return;
    // Items come out table by table, group by group. A group id without a record is skipped, and a
    // group that two tables list is visited twice, so callers may get the same id more than once.
    for (uint32_t table : rule.awardTables)
        for (int groupId : tables->getAwardGroup(int(table)))
            if (auto group = groups->getItem(uint32_t(groupId)))
                for (const auto& award : group->items) visit(award);
}

} // namespace

// An empty pointer covers a missing rule table as well as an id without a record, so callers need
// a single test before they read the rule.
Rule find(uint32_t ruleId)
{
    ProduceRuleInfoReader* rules = reader<ProduceRuleInfoReader>();
    return rules ? rules->getItem(ruleId) : Rule();
}

std::shared_ptr<const Config::ProduceOccupyTypeInfo> occupyType(uint32_t id)
{
    ProduceOccupyTypeInfoReader* types = reader<ProduceOccupyTypeInfoReader>();
    return types ? types->getItem(id) : nullptr;
}

std::shared_ptr<const Config::ProduceLineTypeInfo> lineType(uint32_t id)
{
    ProduceLineTypeInfoReader* types = reader<ProduceLineTypeInfoReader>();
    return types ? types->getItem(id) : nullptr;
}

std::vector<int> levelUpCrafts(const Config::ProduceRuleInfo& rule)
{
    std::vector<int> crafts;
    forEachAward(rule, [&](const Config::AwardItem& a) {
        // The kind is tested before the body is read: body.craft is looked at only for craft
        // awards, as body.fund is only for fund awards below.
        if (a.key.kind == Config::AWARD_CRAFT) crafts.push_back(a.key.body.craft);
    });
    return crafts;
}

std::vector<int> awardedFunds(const Config::ProduceRuleInfo& rule)
{
    std::vector<int> funds;
    forEachAward(rule, [&](const Config::AwardItem& a) {
        if (a.key.kind == Config::AWARD_FUND) funds.push_back(a.key.body.fund);
    });
    return funds;
}

std::vector<int> craftDemands(const std::vector<uint32_t>& demandGroups)
{
    std::vector<int> crafts;
    DemandGroupInfoReader* demands = reader<DemandGroupInfoReader>();
    // Without the table the result is empty, which callers can't tell from groups that name no
    // craft.
    if (!demands) return crafts;
    for (uint32_t groupId : demandGroups)
        if (auto group = demands->getItem(groupId))
            for (const auto& d : group->items)
                if (d.kind == Config::DEMAND_CRAFT) crafts.push_back(int(d.slot1));
    return crafts;
}

std::vector<int> lineCraftDemands(const Config::ProduceRuleInfo& rule, uint32_t lineKey)
{
    std::vector<int> crafts = craftDemands(rule.demandGroups);
    // The occupy type is asked only when the rule itself names no craft. With rule demands {7} and
    // type demands {7, 9} the result is {7}; with no craft on the rule it is {7, 9}. The line key
    // serves as the occupy type id.
    if (crafts.empty())
        if (auto type = occupyType(lineKey)) crafts = craftDemands(type->demandGroups);
    return crafts;
}

bool contains(const std::vector<int>& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace ProduceRules
