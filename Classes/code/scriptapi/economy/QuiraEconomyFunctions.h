#pragma once
// What the economy functions share with each other and with the city, card and
// chapter functions.
#include <string>
#include <vector>

#include <lua.hpp>

#include "config/production.h"
#include "config/ResourceData.h"

// The production rule of that id; null when unknown.
ProduceRuleInfoReader::Pointer produceRule(int ruleId);
// The rule's duration as the countdown formatter writes it; empty for an unknown rule.
std::string produceLineTimeText(int ruleId);
// The craft's rule for its current level (building it at level 0); 0 when none.
int craftLevelUpRule(int craft);
// The text of the craft's name; empty when unknown.
std::string craftNameText(int craft);

int r_GetCraftLv(lua_State* L, const int& craft);
int r_GetTimeAccelerateRuleValue(lua_State* L, const int& timeLeft);
int r_GetEvolutionPointFromCapsule(lua_State* L, const int& card);
const char* r_GetFundResource(lua_State* L, const int& fund, const int& kind);
std::vector<ResourceData> r_GetProduceLineDemand(lua_State* L, const int& ruleId, const int& filter,
                                                 const bool& onlyFailed);
std::vector<ResourceData> r_GetProduceLineConsume(lua_State* L, const int& ruleId, const int& filter,
                                                  const bool& onlyFailed);
std::vector<ResourceData> r_GetProduceLineAward(lua_State* L, const int& ruleId, const int& filter);
