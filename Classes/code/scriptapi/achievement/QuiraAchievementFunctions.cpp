// The rest of the card file: the achievement list with its checks, the diamond price
// of a fund and its purchase, fund colours, status icons, building models, the production
// rule changed last and the values of the last card custom event.
#include <cstring>
#include <vector>

#include "config/buildings.h"
#include "config/campaign.h"
#include "config/economy.h"
#include "config/groups.h"
#include "config/skills.h"
#include "modules/produce/Produce_Set.h"
#include "modules/cards/Unit_Set.h"
#include "modules/property/Property_Set.h"
#include "script/formula/FormulaBridge.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/binding/QuiraStub.h"
#include "scriptapi/binding/QuiraTableRows.h"

namespace {

// The source fund in the rule lookup below: purchases search for a rule that converts from 1000
// into the wanted fund.
constexpr int kDiamondFund = 1000;
constexpr int kPresetPrice = 1000000;

// A list of demand groups is met when the player meets every item of them.
bool demandsMet(const std::vector<uint32_t>& groups)
{
    // If the demand table is not loaded, items stays empty and the check runs on an empty list.
    std::vector<Config::DemandItem> items;
    if (DemandGroupInfoReader* demands = Tarvik::Module<DemandGroupInfoReader>::m_instance)
        demands->getDemandItemVec(groups, items);
    return Property_Set::getInstance()->Property_Set_checkFailedDemands(items).empty();
}

// The formula's second result; 0 when the formula cannot run (its preset is never the
// answer).
int diamondPrice(const Config::FundConvertInfo* rule, int amount)
{
    // A missing rule also gives 0, so callers cannot tell it from a formula that failed or a price
    // that really is 0.
    if (rule == nullptr)
        return 0;
    int property = Property_Set::getInstance()->Property_Set_getRoleProperty(static_cast<int>(rule->formulaProperty));
    int first = 0, second = 0;
    // The rule supplies both the formula number and the role property fed into it, so the price
    // can vary with the player. The first result is discarded.
    if (!computeFundExchange(static_cast<int>(rule->formulaNumber), property, amount, kPresetPrice, kPresetPrice, first,
                             second))
        return 0;
    return second;
}

FundConvertInfoReader::Pointer ruleBuyingWithDiamonds(int fund)
{
    // Null both when the table is not loaded and when it has no such conversion; callers have to
    // check for it.
    FundConvertInfoReader* rules = Tarvik::Module<FundConvertInfoReader>::m_instance;
    return rules ? rules->getFundConvertItemFromFund(kDiamondFund, fund) : nullptr;
}

} // namespace

// ---- achievements ----

std::vector<int> r_ListAchievemtProduceRules(lua_State* L, const char* const& group, const bool& reachableOnly)
{
    (void)L;
    std::vector<int> ids;
    AchievementListInfoReader* list = Tarvik::Module<AchievementListInfoReader>::m_instance;
    // The null test on group must precede the strcmp in the loop, which needs two real strings.
    if (list == nullptr || group == nullptr)
        return ids;
    for (const Config::AchievementListInfo& row : list->records()) {
        // The code has to match exactly, including case; rows of other groups are skipped before
        // any demand is evaluated.
        if (std::strcmp(row.code.c_str(), group) != 0)
            continue;
        // With reachableOnly false no demands are checked and the whole group is listed. Otherwise
        // either set of demands is enough, so an achievement whose fetched demands are met stays
        // listed even if its open demands no longer hold.
        if (!reachableOnly || demandsMet(row.openDemandGroups) || demandsMet(row.fetchedDemandGroups))
            ids.push_back(static_cast<int>(row.id));
    }
    return ids;
}
QUIRA_API(ListAchievemtProduceRules)

const char* r_GetAchievemtProduceName(lua_State* L, const int& id)
{
    (void)L;
    auto row = tableRow<AchievementListInfoReader>(static_cast<uint32_t>(id));
    // Names and descriptions go through tableText, while icons and sheet codes are returned as
    // stored in the row. An unknown id gives NULLString's text rather than a null pointer.
    return row ? tableText(row->name) : NULLString.c_str();
}
QUIRA_API(GetAchievemtProduceName)

const char* r_GetAchievemtProduceDesc(lua_State* L, const int& id)
{
    (void)L;
    auto row = tableRow<AchievementListInfoReader>(static_cast<uint32_t>(id));
    return row ? tableText(row->description) : NULLString.c_str();
}
QUIRA_API(GetAchievemtProduceDesc)

const char* r_GetAchievemtProduceIcon(lua_State* L, const int& id)
{
    (void)L;
    auto row = tableRow<AchievementListInfoReader>(static_cast<uint32_t>(id));
    return row ? row->icon.c_str() : NULLString.c_str();
}
QUIRA_API(GetAchievemtProduceIcon)

const char* r_GetAwardSheetCodeByProduceID(lua_State* L, const int& id)
{
    (void)L;
    auto row = tableRow<AchievementListInfoReader>(static_cast<uint32_t>(id));
    return row ? row->awardSheetCode.c_str() : NULLString.c_str();
}
QUIRA_API(GetAwardSheetCodeByProduceID)

int r_GetAchievemtProgressScaleType(lua_State* L, const int& id)
{
    (void)L;
    auto row = tableRow<AchievementListInfoReader>(static_cast<uint32_t>(id));
    // An unknown id answers 0, which looks the same as a row whose scale type is 0.
    return row ? static_cast<int>(row->progressScaleType) : 0;
}
QUIRA_API(GetAchievemtProgressScaleType)

bool r_CheckAchievemtProduceFetched(lua_State* L, const int& id)
{
    (void)L;
    auto row = tableRow<AchievementListInfoReader>(static_cast<uint32_t>(id));
    // Uses the same fetched demands as the list above, evaluated afresh on each call. An unknown
    // id counts as not fetched.
    return row && demandsMet(row->fetchedDemandGroups);
}
QUIRA_API(CheckAchievemtProduceFetched)

int r_GetCurrentProduceRule(lua_State* L)
{
    (void)L;
    return Produce_Set::getInstance()->Produce_Set_getCurrentProduceRule();
}
QUIRA_API(GetCurrentProduceRule)

// ---- diamond purchases ----

int r_GetBuyFundNeedDiamondValue(lua_State* L, const int& amount)
{
    (void)L;
    // Prices with the fixed rule row 1 whatever the fund; the New variant below finds the rule by
    // fund. The temporary row pointer lives until the call has returned, so passing its raw
    // pointer is fine.
    return diamondPrice(tableRow<FundConvertInfoReader>(1).get(), amount);
}
QUIRA_API(GetBuyFundNeedDiamondValue)

int r_GetBuyFundNeedDiamondValueNew(lua_State* L, const int& fund, const int& amount)
{
    (void)L;
    return diamondPrice(ruleBuyingWithDiamonds(fund).get(), amount);
}
QUIRA_API(GetBuyFundNeedDiamondValueNew)

void r_BuyFundNeedDiamond(lua_State* L, const int& first, const int& fund, const int& second)
{
    (void)L;
    // Without a matching rule no request is made and the script gets no sign of it. Note the
    // order: the request takes second before first, the reverse of this function's parameters.
    if (auto rule = ruleBuyingWithDiamonds(fund))
        Property_Set::getInstance()->Property_Set_CZ_convertFundByRule_Req(static_cast<int>(rule->id), second, first,
                                                                           true);
}
QUIRA_API(BuyFundNeedDiamond)

// ---- display lookups ----

const char* r_GetFundColor(lua_State* L, const int& fund)
{
    (void)L;
    auto row = tableRow<FundTypeInfoReader>(static_cast<uint32_t>(fund));
    return row ? row->colour.c_str() : NULLString.c_str();
}
QUIRA_API(GetFundColor)

const char* r_GetStatusIcon(lua_State* L, const int& status)
{
    (void)L;
    auto row = tableRow<StatusInfoReader>(static_cast<uint32_t>(status));
    return row ? row->icon.c_str() : NULLString.c_str();
}
QUIRA_API(GetStatusIcon)

int r_GetModelFromBuildingId(lua_State* L, const int& building, const int& level)
{
    (void)L;
    auto row = tableRow<BuildingInfoReader>(static_cast<uint32_t>(building));
    // Levels count from 1 while the vector counts from 0: level 3 reads levels[2], and with three
    // entries level 4 gives -1. The test for level < 1 comes before the cast, which would turn a
    // negative level into a huge index.
    if (!row || level < 1 || static_cast<size_t>(level) > row->levels.size())
        return -1;
    return static_cast<int>(row->levels[static_cast<size_t>(level) - 1].model);
}
QUIRA_API(GetModelFromBuildingId)

std::vector<Tarvik::TinyBinary> r_GetCardCustomEventParams(lua_State* L)
{
    (void)L;
    return Unit_Set::getInstance()->getCustomEventArgs();
}
QUIRA_API(GetCardCustomEventParams)

namespace {
// Masks combine space types by OR, so an entry with this one is meant for types 0 and 6.
constexpr QuiraSpaceMask kCityScreens = qsType(0) | qsType(6);
constexpr QuiraSpaceMask kCardScreens = qsType(0) | qsType(5) | qsType(8);
// Builds a row from a single name, so the script name and the function cannot drift apart:
// E(GetFundColor, QS_ALL) becomes {"GetFundColor", QS_ALL, &l_GetFundColor}. The l_ function has
// to be declared before the table.
#define E(Name, Mask) {#Name, Mask, &l_##Name}
// A new function needs a row here as well as its QUIRA_API line, since the table returned below is
// built from this array.
const QuiraApiEntry kAchievementFunctions[] = {
    E(ListAchievemtProduceRules, kCityScreens),
    E(GetAchievemtProduceName, kCityScreens),
    E(GetAchievemtProduceDesc, kCityScreens),
    E(GetAchievemtProduceIcon, kCityScreens),
    E(GetAwardSheetCodeByProduceID, kCityScreens),
    E(GetAchievemtProgressScaleType, kCityScreens),
    E(CheckAchievemtProduceFetched, kCityScreens),
    E(GetCurrentProduceRule, kCityScreens),
    E(GetBuyFundNeedDiamondValue, QS_ALL),
    E(GetBuyFundNeedDiamondValueNew, QS_ALL),
    E(BuyFundNeedDiamond, QS_ALL),
    E(GetFundColor, QS_ALL),
    E(GetStatusIcon, qsType(2) | qsType(3)),
    E(GetModelFromBuildingId, QS_ALL),
    E(GetCardCustomEventParams, kCardScreens),
};
#undef E
} // namespace

const QuiraApiTable& achievementApiTable()
{
    // Built on the first call and kept for the rest of the run, so callers may hold on to the
    // reference.
    static const QuiraApiTable table = QUIRA_API_TABLE("achievements", kAchievementFunctions);
    return table;
}
