#pragma once
// What the production module reads of a production rule through the tables:
// the crafts it levels up, the crafts its demands name, the funds it awards.
#include <cstdint>
#include <memory>
#include <vector>

#include "config/production.h"

namespace ProduceRules {

using Rule = std::shared_ptr<const Config::ProduceRuleInfo>;

Rule find(uint32_t ruleId);
std::shared_ptr<const Config::ProduceOccupyTypeInfo> occupyType(uint32_t id);
std::shared_ptr<const Config::ProduceLineTypeInfo> lineType(uint32_t id);

// Craft ids of the kind-1 award items of the rule's award tables, in order.
std::vector<int> levelUpCrafts(const Config::ProduceRuleInfo& rule);
// Fund ids of the kind-0 award items of the rule's award tables, in order.
std::vector<int> awardedFunds(const Config::ProduceRuleInfo& rule);
// Craft ids of the kind-1 demand items of the groups, in order.
std::vector<int> craftDemands(const std::vector<uint32_t>& demandGroups);
// The rule's craft demands, or else those of the line's occupy type.
std::vector<int> lineCraftDemands(const Config::ProduceRuleInfo& rule, uint32_t lineKey);

bool contains(const std::vector<int>& list, int value);

} // namespace ProduceRules
