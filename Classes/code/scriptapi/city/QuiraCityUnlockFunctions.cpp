// What a building is, produces and unlocks, read from the building and production
// tables, and the fields of the unlock records those answers are made of.
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/binding/QuiraStub.h"
#include "scriptapi/binding/QuiraTableRows.h"
#include "scriptapi/city/CityUnlocks.h"
#include "scriptapi/economy/EconomyLookups.h"

// Answers script questions about a craft's building: its types, its description, the rules that
// produce a fund type, and what the next level unlocks. The table walks are done by the functions
// of CityUnlocks.h; the code here checks arguments and shapes results. Unlock queries hand the
// script a list of records, and the three record getters then read one field each from a record
// passed back in.
int r_GetBuildingIdFromUnlockBuildingInfo(lua_State* L, const UnlockBuildingInfo& info)
{
    (void)L;
    return info.buildingId;
}
QUIRA_API(GetBuildingIdFromUnlockBuildingInfo)

int r_GetBuildingCountFromUnlockBuildingInfo(lua_State* L, const UnlockBuildingInfo& info)
{
    (void)L;
    return info.count;
}
QUIRA_API(GetBuildingCountFromUnlockBuildingInfo)

bool r_GetNewFromUnlockBuildingInfo(lua_State* L, const UnlockBuildingInfo& info)
{
    (void)L;
    // The field is stored as a number, so anything other than 0 counts as new.
    return info.bNewBuilding != 0;
}
QUIRA_API(GetNewFromUnlockBuildingInfo)

bool r_GetCraftIsHasBuildingType(lua_State* L, const int& craft, const int& type)
{
    (void)L;
    const Config::buildingInfo* building = buildingOfCraft(craft);
    // The null test must come first, as an unknown craft has no building. The sign test must
    // precede the cast, or a type of -1 would be looked up as 4294967295.
    return building != nullptr && type >= 0 && building->hasType(static_cast<uint32_t>(type));
}
QUIRA_API(GetCraftIsHasBuildingType)

const char* r_GetCraftBuildingDescribe(lua_State* L, const int& craft)
{
    (void)L;
    // Static so that the characters outlive the call. It is shared between crafts: asking for a
    // second craft overwrites the text the first pointer led to, so the caller has to copy the
    // text before asking again.
    static std::string text;
    const Config::buildingInfo* building = buildingOfCraft(craft);
    return economy::keep(text, building ? tableText(building->description) : std::string());
}
QUIRA_API(GetCraftBuildingDescribe)

std::vector<int> r_GetCraftBuildingProduceFundType(lua_State* L, const int& craft, const int& fundType)
{
    (void)L;
    return craftProduceFundTypeRules(craft, fundType);
}
QUIRA_API(GetCraftBuildingProduceFundType)

std::vector<UnlockBuildingInfo> r_GetCraftbuildingLvupUnlockBuildingInfo(lua_State* L, const int& craft)
{
    (void)L;
    return lvupUnlockBuildingInfo(craft);
}
// This name and GetCraftbuildingLvupUnlockFund have a small b in building, unlike their
// neighbours, and scripts must spell them that way.
QUIRA_API(GetCraftbuildingLvupUnlockBuildingInfo)

// What the next level lets the city produce: the fund awards of the rules it unlocks.
std::vector<int> r_GetCraftbuildingLvupUnlockFund(lua_State* L, const int& craft)
{
    (void)L;
    return lvupUnlockFunds(craft);
}
QUIRA_API(GetCraftbuildingLvupUnlockFund)

namespace {
constexpr QuiraSpaceMask kCity = qsType(0) | qsType(6);
#define E(Name, Mask) {#Name, Mask, &l_##Name}
// The record getters are open in every space because the query that yields the records is too;
// narrowing one side alone would leave scripts with records they cannot read, or getters without
// records.
const QuiraApiEntry kCityUnlockFunctions[] = {
    E(GetBuildingIdFromUnlockBuildingInfo, QS_ALL),
    E(GetBuildingCountFromUnlockBuildingInfo, QS_ALL),
    E(GetNewFromUnlockBuildingInfo, QS_ALL),
    E(GetCraftIsHasBuildingType, kCity),
    E(GetCraftBuildingDescribe, kCity),
    E(GetCraftBuildingProduceFundType, kCity),
    E(GetCraftbuildingLvupUnlockBuildingInfo, QS_ALL),
    E(GetCraftbuildingLvupUnlockFund, QS_ALL),
};
#undef E
} // namespace

const QuiraApiTable& cityUnlockApiTable()
{
    static const QuiraApiTable table = QUIRA_API_TABLE("cityUnlock", kCityUnlockFunctions);
    return table;
}
