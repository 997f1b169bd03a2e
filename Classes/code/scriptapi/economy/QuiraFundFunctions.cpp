// The player's funds and crafts as the city screens show them, and the cards behind
// evolution-point funds.
#include <algorithm>

#include "config/buildings.h"
#include "config/economy.h"
#include "modules/cards/CardRules.h"
#include "modules/login/Login_Set.h"
#include "modules/city/City_Set.h"
#include "modules/cards/Unit_Set.h"
#include "modules/property/Property_Set.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/binding/QuiraStub.h"
#include "scriptapi/binding/QuiraTableRows.h"
#include "scriptapi/economy/EconomyLookups.h"
#include "scriptapi/economy/QuiraEconomyFunctions.h"

using economy::keep;
using Tarvik::reader;

namespace {

// Serves script queries on funds and crafts by joining table rows with the player's state. Fund
// and craft ids are turned into rows by two small lookups that give null when the table is absent,
// and each caller picks its own fallback: 0, -1 or an empty text. Current amounts, levels and
// experience come from the property module, while regeneration, shortfalls and card phases come
// from the login, city and card modules. Text results live in a static string per function and
// last until that function is called again.
Property_Set* property() { return Property_Set::getInstance(); }

// The cast turns a negative id into a very large one, so -1 is searched as 4294967295. Callers
// have to test the result before reading a field.
FundTypeInfoReader::Pointer fundRow(int fund)
{
    FundTypeInfoReader* funds = reader<FundTypeInfoReader>();
    return funds ? funds->getItem(static_cast<uint32_t>(fund)) : nullptr;
}

CraftInfoReader::Pointer craftRow(int craft)
{
    CraftInfoReader* crafts = reader<CraftInfoReader>();
    return crafts ? crafts->getItem(static_cast<uint32_t>(craft)) : nullptr;
}

// Effect kind 0 counts regeneration speeds, kind 1 bounds (of `fund`, any when negative).
bool effectCounts(int kind, int fund, uint16_t propertyId)
{
    if (kind == 0) {
        FundChargingInfoReader* charging = reader<FundChargingInfoReader>();
        // The fund plays no part for speeds: the same property counts whichever fund was asked
        // for.
        return charging && charging->isSpeed(propertyId);
    }
    if (kind == 1) {
        FundTypeInfoReader* funds = reader<FundTypeInfoReader>();
        uint16_t which = static_cast<uint16_t>(fund);
        // A null pointer stands for any fund. With fund -1 the 16-bit copy holds 65535, but its
        // address is not passed on, so that number is not used as a fund id.
        return funds && funds->isLimit(propertyId, fund < 0 ? nullptr : &which);
    }
    // An unknown kind counts no effect, which makes the gain computed from it 0 rather than an
    // error.
    return false;
}

// The value of a level's last counting effect; 0 without one.
int countedValue(const Config::CraftLevelConfig& level, int kind, int fund)
{
    int v = 0;
    for (const Config::CraftPropertyEffect& e : level.effects)
        if (effectCounts(kind, fund, e.property))
            v = static_cast<int>(e.value);
    return v;
}

} // namespace

std::string craftNameText(int craft)
{
    // Returns an own string, so C++ callers need not care about later calls; r_GetCraftName is the
    // one that stores it for the script.
    auto row = craftRow(craft);
    return row ? tableText(row->name) : std::string();
}

std::vector<int> r_GetAllFundByType(lua_State* L, const int& type)
{
    (void)L;
    FundTypeInfoReader* funds = reader<FundTypeInfoReader>();
    return funds ? funds->getAllFundByType(type) : std::vector<int>();
}
QUIRA_API(GetAllFundByType)

int r_GetFundType(lua_State* L, const int& fund)
{
    (void)L;
    auto row = fundRow(fund);
    // An unknown fund and a fund whose type is 0 both answer 0.
    return row ? static_cast<int>(row->type) : 0;
}
QUIRA_API(GetFundType)

int r_GetFundDetailedType(lua_State* L, const int& fund)
{
    (void)L;
    auto row = fundRow(fund);
    return row ? static_cast<int>(row->detailedType) : 0;
}
QUIRA_API(GetFundDetailedType)

const char* r_GetFundName(lua_State* L, const int& fund)
{
    (void)L;
    // Each text function has a holder of its own, so a name and a description can be held
    // together, but two names cannot.
    static std::string text;
    auto row = fundRow(fund);
    return keep(text, row ? tableText(row->name) : std::string());
}
QUIRA_API(GetFundName)

const char* r_getFundDes(lua_State* L, const int& fund)
{
    (void)L;
    static std::string text;
    auto row = fundRow(fund);
    return keep(text, row ? tableText(row->description) : std::string());
}
QUIRA_API(getFundDes)

const char* r_GetFundResource(lua_State* L, const int& fund, const int& kind)
{
    (void)L;
    static std::string text;
    FundTypeInfoReader* funds = reader<FundTypeInfoReader>();
    return keep(text, funds ? funds->getFundResource(fund, kind) : std::string());
}
QUIRA_API(GetFundResource)

int r_getFundValue(lua_State* L, const int& fund)
{
    (void)L;
    return property()->Property_Set_getRoleFund(fund);
}
QUIRA_API(getFundValue)

int r_getFundBoundValue(lua_State* L, const int& fund)
{
    (void)L;
    return property()->Property_Set_getFundBoundValue(fund);
}
QUIRA_API(getFundBoundValue)

int r_GetFundAddSpeed(lua_State* L, const int& fund)
{
    (void)L;
    return property()->Property_Set_getFundAddSpeed(fund);
}
QUIRA_API(GetFundAddSpeed)

int r_GetFundRecoveryTime(lua_State* L, const int& fund)
{
    (void)L;
    // The recovery time is kept by the login module, not by the property module that answers for
    // the amount, the bound and the speed.
    return Login_Set::getInstance()->Login_Set_getFundRecoveryTime(fund);
}
QUIRA_API(GetFundRecoveryTime)

int r_GetScrambleChallengeCost(lua_State* L)
{
    (void)L;
    return property()->Property_Set_getRoleProperty(101);
}
QUIRA_API(GetScrambleChallengeCost)

// The city module's last fund shortfall of a building; 0 before the first.
int r_GetNotEnoughFund(lua_State* L)
{
    (void)L;
    return City_Set::getInstance()->notEnoughFund();
}
QUIRA_API(GetNotEnoughFund)

int r_GetNotEnoughFundValue(lua_State* L)
{
    (void)L;
    return City_Set::getInstance()->notEnoughFundValue();
}
QUIRA_API(GetNotEnoughFundValue)

int r_GetFundNotEnoughProduceLine(lua_State* L)
{
    (void)L;
    return City_Set::getInstance()->fundNotEnoughProduceLine();
}
QUIRA_API(GetFundNotEnoughProduceLine)

int r_GetEvolutionPointFromCapsule(lua_State* L, const int& card)
{
    (void)L;
    FundTypeInfoReader* funds = reader<FundTypeInfoReader>();
    return funds ? funds->getEvolutionPointFromCapsule(card) : -1;
}
QUIRA_API(GetEvolutionPointFromCapsule)

int r_getEvolutionPointFundToCapsule(lua_State* L, const int& fund)
{
    (void)L;
    auto row = fundRow(fund);
    // A capsule of 0 means the fund has none and is reported as -1, the same as an unknown fund.
    return row && row->capsule != 0 ? static_cast<int>(row->capsule) : -1;
}
QUIRA_API(getEvolutionPointFundToCapsule)

std::vector<int> r_getEvolutionPointFundToCapsuleList(lua_State* L, const int& fund)
{
    (void)L;
    (void)fund;
    return std::vector<int>();
}
QUIRA_API(getEvolutionPointFundToCapsuleList)

// The owned card's phase, else the first generation that has an appearance.
int r_getEvolutionPointFundToPhase(lua_State* L, const int& fund)
{
    // Reuses the script function directly; the test for 0 or less below catches its -1.
    int card = r_getEvolutionPointFundToCapsule(L, fund);
    if (card <= 0)
        return -1;
    // The player's own card wins over the tables; a phase of 0 or less falls through to the
    // search.
    int phase = Unit_Set::getInstance()->Unit_Set_getCardPhase(static_cast<uint32_t>(card));
    if (phase > 0)
        return phase;
    // Runs upwards so that the lowest generation is found: with appearances at 2 and 4 the answer
    // is 2. Generation 0 is a valid answer, which is why failure is -1.
    for (int g = 0; g <= 6; ++g)
        if (r_GetCardGenerationUnitAppearance(card, g) > 0)
            return g;
    return -1;
}
QUIRA_API(getEvolutionPointFundToPhase)

int r_GetCraftLv(lua_State* L, const int& craft)
{
    (void)L;
    // Declared in the shared economy header, so other files can call it directly and its signature
    // cannot be changed here alone.
    return property()->Property_Set_getCraftLv(craft);
}
QUIRA_API(GetCraftLv)

int r_GetCraftExp(lua_State* L, const int& craft)
{
    (void)L;
    return property()->Property_Set_getCraftExp(craft);
}
QUIRA_API(GetCraftExp)

const char* r_GetCraftName(lua_State* L, const int& craft)
{
    (void)L;
    static std::string text;
    return keep(text, craftNameText(craft));
}
QUIRA_API(GetCraftName)

int r_GetCraftMaxExp(lua_State* L, const int& craft)
{
    (void)L;
    auto row = craftRow(craft);
    if (!row)
        return 0;
    // Levels are indexed by the level itself, and the clamp keeps a negative level from becoming a
    // huge index. With entries 0 to 10, a craft at level 9 reads entry 10, while at level 10 the
    // next index is 11 and the answer is 0, so 0 also marks the top level.
    size_t next = static_cast<size_t>(std::max(0, property()->Property_Set_getCraftLv(craft))) + 1;
    return next < row->levels.size() ? static_cast<int>(row->levels[next].experience) : 0;
}
QUIRA_API(GetCraftMaxExp)

int r_GetCraftTotalExp(lua_State* L, const int& craft, const int& level)
{
    (void)L;
    auto row = craftRow(craft);
    if (!row)
        return -1;
    // Must come before the size test, whose cast would make a negative level look too large and
    // answer -1 instead of 0.
    if (level < 0)
        return 0;
    if (static_cast<size_t>(level) >= row->levels.size())
        return -1;
    uint32_t sum = 0;
    // Includes both level 0 and the asked level: entries of 0, 100 and 250 give 350 for level 2.
    for (int i = 0; i <= level; ++i)
        sum += row->levels[static_cast<size_t>(i)].experience;
    return static_cast<int>(sum);
}
QUIRA_API(GetCraftTotalExp)

// What a higher level adds to the counted effect: mode 0 the next level, mode 1 the best
// level above; no counted effect there leaves the current value (answer 0).
int r_GetCraftFundAddNumberEx(lua_State* L, const int& craft, const int& fund, const int& mode, const int& kind)
{
    (void)L;
    auto row = craftRow(craft);
    if (!row)
        return 0;
    // If the level lies beyond the table the loop does not run, both values stay 0 and so does the
    // answer.
    size_t level = static_cast<size_t>(std::max(0, property()->Property_Set_getCraftLv(craft)));
    int current = 0, target = 0;
    // Starts at the current level to pick up the base value, then looks above it. With 10 now,
    // nothing counted at the next level and 25 at the one after, mode 0 ends with target 0 and
    // mode 1 with 25.
    for (size_t i = level; i < row->levels.size(); ++i) {
        int v = countedValue(row->levels[i], kind, fund);
        if (i == level)
            current = v;
        else if (mode == 0 && i == level + 1)
            target = v;
        else if (mode == 1 && v > target)
            target = v;
    }
    // Without this a next level that lacks the effect would show as a loss of the whole current
    // value. In the case of 10, 0 and 25, mode 0 now gives 0 and mode 1 gives 15. Any other mode
    // leaves target at 0 and answers 0 as well.
    if (target == 0)
        target = current;
    // Can be negative: a current value of 10 followed by 8 gives -2 in mode 0.
    return target - current;
}
QUIRA_API(GetCraftFundAddNumberEx)

int r_GetCraftFundAddNumber(lua_State* L, const int& craft, const int& mode, const int& kind)
{
    // Fund -1 lets the bound of any fund count for kind 1; for kind 0 it changes nothing.
    return r_GetCraftFundAddNumberEx(L, craft, -1, mode, kind);
}
QUIRA_API(GetCraftFundAddNumber)

int r_GetCraftBuildingId(lua_State* L, const int& craft)
{
    (void)L;
    auto row = craftRow(craft);
    BuildingTypeInfoReader* types = reader<BuildingTypeInfoReader>();
    BuildingInfoReader* buildings = reader<BuildingInfoReader>();
    if (!row || types == nullptr || buildings == nullptr)
        return 0;
    // Follows the craft's building type to its building record, and a missing link at either step
    // ends in 0.
    auto type = types->getItem(row->buildingType);
    auto building = type ? buildings->getItem(type->building) : nullptr;
    if (!building)
        return 0;
    const Config::bulidingLvInfo* look = building->level(property()->Property_Set_getCraftLv(craft));
    // Despite the function's name this is the model of the building at the craft's present level,
    // so the number can change when the craft levels up.
    return look ? static_cast<int>(look->model) : 0;
}
QUIRA_API(GetCraftBuildingId)

int r_GetCraftEffectAttribute(lua_State* L, const int& craft, const int& level, const int& card, const int& fourth,
                              const int& attribute)
{
    (void)L;
    // A negative card id is no card (key 0).
    const uint32_t cardKey = card > 0 ? static_cast<uint32_t>(card) : 0;
    return Unit_Set::getInstance()->Unit_Set_getCraftLvEffectedAttribute(craft, level, cardKey, fourth, attribute);
}
QUIRA_API(GetCraftEffectAttribute)

namespace {
constexpr QuiraSpaceMask kCity = qsType(0) | qsType(6);
// Two entry macros replace a mask argument: E opens a function to all spaces, E_CITY limits it to
// the city ones, as the three shortfall queries need the city module's state.
#define E(Name) {#Name, QS_ALL, &l_##Name}
#define E_CITY(Name) {#Name, kCity, &l_##Name}
// The wrappers must already be defined above, since the entries take their addresses.
const QuiraApiEntry kFundFunctions[] = {
    E(GetAllFundByType),
    E(GetFundType),
    E(GetFundDetailedType),
    E(GetFundName),
    E(getFundDes),
    E(GetFundResource),
    E(getFundValue),
    E(getFundBoundValue),
    E(GetFundAddSpeed),
    E(GetFundRecoveryTime),
    E(GetScrambleChallengeCost),
    E_CITY(GetNotEnoughFund),
    E_CITY(GetNotEnoughFundValue),
    E_CITY(GetFundNotEnoughProduceLine),
    E(GetEvolutionPointFromCapsule),
    E(getEvolutionPointFundToCapsule),
    E(getEvolutionPointFundToCapsuleList),
    E(getEvolutionPointFundToPhase),
    E(GetCraftLv),
    E(GetCraftExp),
    E(GetCraftName),
    E(GetCraftMaxExp),
    E(GetCraftTotalExp),
    E(GetCraftFundAddNumberEx),
    E(GetCraftFundAddNumber),
    E(GetCraftBuildingId),
    E(GetCraftEffectAttribute),
};
#undef E_CITY
#undef E
} // namespace

const QuiraApiTable& fundApiTable()
{
    // The table is made once, on first use, and later calls return the same object.
    static const QuiraApiTable table = QUIRA_API_TABLE("fund", kFundFunctions);
    return table;
}
