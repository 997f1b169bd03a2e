#pragma once
// Walks over the building and production tables that answer what a building is,
// what it produces and what its next level unlocks.
#include <vector>

#include "config/buildings.h"
#include "scriptapi/binding/QuiraRecords.h"

// Craft -> craft record -> building type -> building record; null at the first missing one.
const Config::buildingInfo* buildingOfCraft(int craft);

// The buildings that the craft's next level makes buildable, ascending building id.
std::vector<UnlockBuildingInfo> lvupUnlockBuildingInfo(int craft);
// The funds awarded by the rules that need exactly the craft's next level, rule key order.
std::vector<int> lvupUnlockFunds(int craft);
// The rules awarding a fund of the fund type that need the craft, per fund in table order.
std::vector<int> craftProduceFundTypeRules(int craft, int fundType);
