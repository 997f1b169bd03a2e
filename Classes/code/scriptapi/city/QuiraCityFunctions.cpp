// The city script's and the city screens' commands and queries over the city,
// production and property modules: selection, level-ups, running lines, stored funds.
#include "framework/stream/TinyBinary.h"
#include "modules/city/City_Set.h"
#include "modules/produce/Produce_Set.h"
#include "modules/property/Property_Set.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/binding/QuiraStub.h"

namespace {

// Forwards script calls to the production, city and property module singletons, and turns their
// results into plain values for the script. A call enters through an l_ wrapper, which the table
// at the end lists beside its script name, and reaches the r_ function of the same name, which
// fetches its module anew and calls it. The player's and city's state stays in the modules.
// Several queries take no craft and answer for whatever the module holds as current, so their
// result depends on the calls made before them.
Produce_Set* produce() { return Produce_Set::getInstance(); }
City_Set* city() { return City_Set::getInstance(); }
Property_Set* property() { return Property_Set::getInstance(); }

} // namespace

// ---- production lines

int r_GetCurProduceLineNotEnoughWantFinishProduceLine(lua_State* L)
{
    (void)L;
    // The number comes from the module's WantFinishCraft getter, although the script name ends in
    // ProduceLine.
    return produce()->Produce_Set_getCurProduceLineNotEnoughWantFinishCraft();
}
// The table below takes the address of l_ plus this name, so the macro has to stand after the r_
// function and before the table.
QUIRA_API(GetCurProduceLineNotEnoughWantFinishProduceLine)

int r_GetCurProduceLineNotEnoughProduceLine(lua_State* L)
{
    (void)L;
    return produce()->Produce_Set_getCurProduceLineNotEnoughProduceLine();
}
QUIRA_API(GetCurProduceLineNotEnoughProduceLine)

void r_CancelBuildingLvup(lua_State* L, const int& craft)
{
    (void)L;
    produce()->Produce_Set_CancelBuildingLvup(craft);
}
QUIRA_API(CancelBuildingLvup)

void r_AccelerateBuildingLvup(lua_State* L, const int& craft)
{
    (void)L;
    produce()->Produce_Set_accelerateBuildingLvup(craft);
}
QUIRA_API(AccelerateBuildingLvup)

void r_AccelerateCraftProduceLine(lua_State* L, const int& ruleId, const int& craft)
{
    (void)L;
    // The rule comes first and the craft second, the reverse of GetUpdateProduceRuleFromFundType,
    // where the craft leads. Both are plain ints, so the compiler does not notice a swap.
    produce()->Produce_Set_accelerateCraftProduceLine(ruleId, craft);
}
QUIRA_API(AccelerateCraftProduceLine)

std::vector<int> r_GetUpdateProduceRuleFromFundType(lua_State* L, const int& craft, const int& fundType)
{
    (void)L;
    return produce()->Produce_Set_getUpdateProduceRuleFromFundType(craft, fundType);
}
QUIRA_API(GetUpdateProduceRuleFromFundType)

int r_GetProduceRuleTotalTimeByCraft(lua_State* L, const int& ruleId, const int& craft)
{
    (void)L;
    return produce()->Produce_Set_getProduceRuleTotalTimeByCraft(ruleId, craft);
}
QUIRA_API(GetProduceRuleTotalTimeByCraft)

int r_GetBuildingLeftLvUpTime(lua_State* L, const int& craft)
{
    (void)L;
    // Both start at 0 because the module fills them through its parameters. The total is needed
    // for the call alone and is dropped afterwards.
    uint32_t left = 0, total = 0;
    // A craft that is not levelling up answers 0 whatever was left in the variables. A script
    // therefore cannot tell an idle building from one whose time has just run out by this number;
    // GetCraftBuildingState is the separate query for the state.
    return produce()->Produce_Set_getCraftIsLvUping(craft, left, total) ? static_cast<int>(left) : 0;
}
QUIRA_API(GetBuildingLeftLvUpTime)

int r_GetProduceRuleLeftTimeByCraft(lua_State* L, const int& ruleId, const int& craft)
{
    (void)L;
    return produce()->Produce_Set_getProduceRuleLeftTimeByCraft(ruleId, craft);
}
QUIRA_API(GetProduceRuleLeftTimeByCraft)

int r_GetProduceRuleTotalTime(lua_State* L, const int& ruleId)
{
    (void)L;
    return produce()->Produce_Set_getProduceRuleTotalTime(ruleId);
}
QUIRA_API(GetProduceRuleTotalTime)

int r_GetProduceRuleLeftTime(lua_State* L, const int& ruleId)
{
    (void)L;
    return produce()->Produce_Set_getProduceRuleLeftTime(ruleId);
}
QUIRA_API(GetProduceRuleLeftTime)

// The rules of the running lines tied to the building, as the production module keeps them.
std::vector<int> r_GetUpdateProduceRule(lua_State* L, const int& craft)
{
    (void)L;
    return produce()->Produce_Set_getUpdateProduceRuleFromCraft(craft);
}
QUIRA_API(GetUpdateProduceRule)

// ---- the city map

// Craft ids travel as 16 bits; the module's own guard ignores it while placing or dragging.
void r_SelectBuilding(lua_State* L, const int& craft)
{
    (void)L;
    // The inner cast keeps the low 16 bits and the outer one widens them again without a sign:
    // 65537 selects craft 1, and -1 becomes 65535 instead of reaching the module as a negative id.
    city()->City_Set_selectBuildingByCraftID(static_cast<int>(static_cast<uint16_t>(craft)), false);
}
QUIRA_API(SelectBuilding)

void r_GatherCraftFund(lua_State* L, const int& craft)
{
    (void)L;
    city()->City_Set_quiraGatherCraftFund(craft);
}
QUIRA_API(GatherCraftFund)

int r_GetCraftBuildingState(lua_State* L, const int& craft)
{
    (void)L;
    return city()->City_Set_getBuildingLvupState(craft);
}
QUIRA_API(GetCraftBuildingState)

int r_GetCurCarftByBuilding(lua_State* L)
{
    (void)L;
    // Takes no argument: the craft is the one the city module remembers, so read it before another
    // action can replace it.
    return city()->lastCraft();
}
QUIRA_API(GetCurCarftByBuilding)

void r_CancelSelectBuilding(lua_State* L)
{
    (void)L;
    city()->City_Set_setUnSelect();
}
QUIRA_API(CancelSelectBuilding)

int r_GetCurBuildingLevel(lua_State* L)
{
    (void)L;
    return city()->City_Set_getCurBuildingLevel();
}
QUIRA_API(GetCurBuildingLevel)

int r_GetCurBuildingState(lua_State* L)
{
    (void)L;
    return city()->City_Set_getCurBuildingLvupState();
}
QUIRA_API(GetCurBuildingState)

void r_LvUpCurBuilding(lua_State* L)
{
    (void)L;
    // The building is the module's current one, not one named by the script, so the choice of
    // building has to be settled before this call.
    city()->City_Set_levelUpCurBuilding();
}
QUIRA_API(LvUpCurBuilding)

std::vector<Tarvik::TinyBinary> r_GetCityCustomEventParams(lua_State* L)
{
    (void)L;
    // Returned by value, so the caller holds its own list and not a reference into the city
    // module.
    return city()->getCustomEventArgs();
}
QUIRA_API(GetCityCustomEventParams)

// ---- stored and produced funds, cooldowns

int r_GetCoolDownLeftTime(lua_State* L, const int& cooldown)
{
    (void)L;
    // The same module call supplies the cooldown costs of production rules in ProduceRuleScan,
    // where the result is counted in seconds.
    return property()->Property_Set_getCoolDownLeftTime(cooldown);
}
QUIRA_API(GetCoolDownLeftTime)

int r_GetCraftBuildingToStorkFundValue(lua_State* L, const int& craft, const int& fund, const bool& nextLevel)
{
    (void)L;
    return property()->Property_Set_getCraftBuildingToStorkFundValue(craft, fund, nextLevel);
}
QUIRA_API(GetCraftBuildingToStorkFundValue)

std::vector<int> r_GetCraftBuildingToStorkFund(lua_State* L, const int& craft)
{
    (void)L;
    return property()->Property_Set_getCraftBuildingToStorkFund(craft);
}
QUIRA_API(GetCraftBuildingToStorkFund)

int r_GetCraftBuildingToFund(lua_State* L, const int& craft)
{
    (void)L;
    return property()->Property_Set_getCraftBuildingToFund(craft);
}
QUIRA_API(GetCraftBuildingToFund)

int r_GetCraftBuildingLevel(lua_State* L, const int& craft)
{
    (void)L;
    // Asks the same module method as GetCraftLv among the fund functions. The two differ in where
    // scripts may call them: this one carries the city mask, the other QS_ALL.
    return property()->Property_Set_getCraftLv(craft);
}
QUIRA_API(GetCraftBuildingLevel)

int r_getCurFundType(lua_State* L)
{
    (void)L;
    return property()->Property_Set_getCurFundType();
}
QUIRA_API(getCurFundType)

namespace {
// Joins space types 0 and 6 into one mask. The unlock and fund files hold their own private
// copies, so a change of the city spaces has to be made in each of them.
constexpr QuiraSpaceMask kCity = qsType(0) | qsType(6);
// One token gives both the script name and the wrapper's address, so the two cannot drift apart.
// It also makes the letter case part of the script interface, as in getCurFundType with its small
// g.
#define E(Name, Mask) {#Name, Mask, &l_##Name}
// A function missing here still compiles but is not offered through this table.
// GetCoolDownLeftTime is the one entry open beyond the city spaces.
const QuiraApiEntry kCityFunctions[] = {
    E(GetCurProduceLineNotEnoughWantFinishProduceLine, kCity),
    E(GetCurProduceLineNotEnoughProduceLine, kCity),
    E(CancelBuildingLvup, kCity),
    E(AccelerateBuildingLvup, kCity),
    E(AccelerateCraftProduceLine, kCity),
    E(GetUpdateProduceRuleFromFundType, kCity),
    E(GetProduceRuleTotalTimeByCraft, kCity),
    E(GetBuildingLeftLvUpTime, kCity),
    E(GetProduceRuleLeftTimeByCraft, kCity),
    E(GetProduceRuleTotalTime, kCity),
    E(GetProduceRuleLeftTime, kCity),
    E(GetUpdateProduceRule, kCity),
    E(SelectBuilding, kCity),
    E(GatherCraftFund, kCity),
    E(GetCraftBuildingState, kCity),
    E(GetCurCarftByBuilding, kCity),
    E(CancelSelectBuilding, kCity),
    E(GetCurBuildingLevel, kCity),
    E(GetCurBuildingState, kCity),
    E(LvUpCurBuilding, kCity),
    E(GetCoolDownLeftTime, QS_ALL),
    E(GetCraftBuildingToStorkFundValue, kCity),
    E(GetCraftBuildingToStorkFund, kCity),
    E(GetCraftBuildingToFund, kCity),
    E(GetCraftBuildingLevel, kCity),
    E(getCurFundType, kCity),
    E(GetCityCustomEventParams, kCity),
};
#undef E
} // namespace

const QuiraApiTable& cityApiTable()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for whoever registers it.
    static const QuiraApiTable table = QUIRA_API_TABLE("city", kCityFunctions);
    return table;
}
