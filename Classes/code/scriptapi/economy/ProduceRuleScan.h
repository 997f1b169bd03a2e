#pragma once
// Scans over the production rules that the production-line functions share with the
// city and chapter functions. Rule lists are ascending ids.
#include <cstdint>
#include <vector>

#include "config/items.h"

// The largest cooldown left (seconds) of the cooldown costs in those groups, from 0.
int getCooldownLengthFromConsumeGroups(const std::vector<uint32_t>& consumeGroups);

// Some achievement demand of the groups has that key and a minimum in low..high.
bool isHitInDemandByAchivement(const std::vector<uint32_t>& demandGroups, const Config::QuestAchievementKey& key,
                               uint32_t high, uint32_t low);
std::vector<int> listProducesDemandByAchivement(const Config::QuestAchievementKey& key, uint32_t high, uint32_t low);

// Some craft-level demand of the groups names the craft with minimum <= high and
// maximum >= low.
bool isHitInDemandByCraft(const std::vector<uint32_t>& demandGroups, uint16_t craft, uint32_t low, uint32_t high);
std::vector<int> listProducesDemandByCraft(uint16_t craft, uint32_t low, uint32_t high);
