// The production-rule scans shared with the city and chapter functions: cooldowns left,
// and the rules whose demands name an achievement or a craft.
#include "scriptapi/economy/ProduceRuleScan.h"

#include <algorithm>

#include "config/groups.h"
#include "config/production.h"
#include "modules/property/Property_Set.h"

namespace {

using Tarvik::reader;

// Whether some demand item of the known groups passes the test, the records read in
// place.
template <class Test> bool anyDemand(const std::vector<uint32_t>& groups, const Test& test)
{
    DemandGroupInfoReader* demands = reader<DemandGroupInfoReader>();
    if (demands == nullptr)
        return false;
    for (uint32_t id : groups)
        if (const Config::DemandGroupInfo* group = demands->records().find(id))
            for (const Config::DemandItem& d : group->items)
                if (test(d))
                    return true;
    return false;
}

// The rules of the demand items that pass the test, once each. The items of one rule
// lie together and the rules in ascending id order, as a walk over the rules meets them.
template <class Hit> std::vector<int> rulesWhose(const std::vector<ProduceRuleInfoReader::DemandRef>& demands, const Hit& hit)
{
    std::vector<int> ids;
    for (const ProduceRuleInfoReader::DemandRef& d : demands)
        if ((ids.empty() || ids.back() != static_cast<int>(d.rule)) && hit(d))
            ids.push_back(static_cast<int>(d.rule));
    return ids;
}

} // namespace

int getCooldownLengthFromConsumeGroups(const std::vector<uint32_t>& consumeGroups)
{
    int longest = 0;
    ConsumeGroupInfoReader* costs = reader<ConsumeGroupInfoReader>();
    if (costs == nullptr)
        return longest;
    Property_Set* property = Property_Set::getInstance();
    for (uint32_t id : consumeGroups)
        if (const Config::ConsumeGroupInfo* group = costs->records().find(id))
            for (const Config::ConsumeItem& c : group->items)
                if (c.key.kind == Config::CONSUME_COOLDOWN)
                    longest = std::max(longest, property->Property_Set_getCoolDownLeftTime(static_cast<int>(c.key.key)));
    return longest;
}

bool isHitInDemandByAchivement(const std::vector<uint32_t>& demandGroups, const Config::QuestAchievementKey& key,
                               uint32_t high, uint32_t low)
{
    return anyDemand(demandGroups, [&](const Config::DemandItem& d) {
        return d.kind == Config::DEMAND_ACHIEVEMENT && d.questKey() == key && d.slot3 >= low && d.slot3 <= high;
    });
}

std::vector<int> listProducesDemandByAchivement(const Config::QuestAchievementKey& key, uint32_t high, uint32_t low)
{
    ProduceRuleInfoReader* rules = reader<ProduceRuleInfoReader>();
    return rules ? rulesWhose(rules->achievementDemands(key),
                              [&](const ProduceRuleInfoReader::DemandRef& d) { return d.min >= low && d.min <= high; })
                 : std::vector<int>();
}

bool isHitInDemandByCraft(const std::vector<uint32_t>& demandGroups, uint16_t craft, uint32_t low, uint32_t high)
{
    return anyDemand(demandGroups, [&](const Config::DemandItem& d) {
        return d.kind == Config::DEMAND_CRAFT && d.slot1 == craft && d.slot2 <= high && d.slot3 >= low;
    });
}

std::vector<int> listProducesDemandByCraft(uint16_t craft, uint32_t low, uint32_t high)
{
    ProduceRuleInfoReader* rules = reader<ProduceRuleInfoReader>();
    return rules ? rulesWhose(rules->craftDemands(craft),
                              [&](const ProduceRuleInfoReader::DemandRef& d) { return d.min <= high && d.max >= low; })
                 : std::vector<int>();
}
