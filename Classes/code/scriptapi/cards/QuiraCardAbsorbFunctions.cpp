// Absorbing cards into cards, one at a time or in a series, converting funds
// into card experience, and the level and experience figures of the growth tables.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "config/ResourceData.h"
#include "config/cards/growth.h"
#include "config/global.h"
#include "config/groups.h"
#include "scriptapi/cards/CardApiSupport.h"

using namespace cardapi;
using Tarvik::reader;

namespace {
// Gives the settings record with id 1, or null when the reader or the record is missing. Callers
// have to test the result before they use it.
std::shared_ptr<const Config::GlobalConfigInfo> globalSettings()
{
    GlobalConfigInfoReader* global = reader<GlobalConfigInfoReader>();
    return global ? global->getItem(1, true) : nullptr;
}
} // namespace

// The script passes one table, read into the record as id first and generate second. Both numbers
// go to the card module unchanged, without the clamping of negatives that key() does.
int r_GetAbsorbedCapsuleUnitAppearance(lua_State*, const AbsorbedCapsule& card)
{
    return cards()->Unit_Set_getAbsorbedCapsuleUnitAppearance(card.id, card.generate);
}
// The macro takes the address of the r_ function, so it has to come after the definition. The
// types after lua_State* decide which script arguments are read and in what order, so changing
// that parameter list changes the call scripts must make.
QUIRA_API(GetAbsorbedCapsuleUnitAppearance)

// --- series and single absorbs ---

void r_BeginAbsorbeCapsule(lua_State*, const int& target)
{
    // The target is passed on as it came, so a negative id reaches the module as a negative
    // number. The result type is void, so the script gets no return value.
    cards()->Unit_Set_beginAbsorbeCapsule(target);
}
QUIRA_API(BeginAbsorbeCapsule)

void r_AbsorbeCapsule(lua_State*, const int& fed, const int& target)
{
    cards()->Unit_Set_absorbeCapsule(fed, target);
}
QUIRA_API(AbsorbeCapsule)

void r_EndAbsorbeCapsule(lua_State*)
{
    cards()->Unit_Set_endAbsorbeCapsule();
}
QUIRA_API(EndAbsorbeCapsule)

std::vector<ResourceData> r_GetAbsorbeCapsuleCost(lua_State*, const int& card)
{
    // The module fills the list. If it adds nothing, the script gets an empty table and not nil,
    // because a vector is always pushed as a table.
    std::vector<ResourceData> out;
    cards()->Unit_Set_getAbsorbeCapsuleCost(key(card), out);
    return out;
}
QUIRA_API(GetAbsorbeCapsuleCost)

int r_GetAbsorbeCapsuleExp(lua_State*, const int& card)
{
    // Asks about the card that is passed in, unlike GetManualAbsorbeCapsuleExp, which takes no
    // card and reads what the module holds.
    return cards()->Unit_Set_getCardAbsorbeCapsuledRewardFormat(key(card));
}
QUIRA_API(GetAbsorbeCapsuleExp)

int r_GetAbsorbeCapsuleOldAttribute(lua_State*, const int& index)
{
    return cards()->Unit_Set_getAbsorbeCapsuleOldAttribute(index);
}
QUIRA_API(GetAbsorbeCapsuleOldAttribute)

AbsorbedCapsule r_GetAbsorbedCapsule(lua_State*)
{
    const Unit_Set::AbsorbedCapsule absorbed = cards()->Unit_Set_getAbsorbedCapsule();
    // Turns the module's own struct into the script record of the same name. The braces fill it by
    // position, so id has to stay ahead of generate in both places.
    return {absorbed.id, absorbed.generate};
}
QUIRA_API(GetAbsorbedCapsule)

std::vector<int> r_GetAbsorbedCapsuleList(lua_State*)
{
    // Goes to the script as a table counted from 1, in the order the module returns.
    return cards()->Unit_Set_getAbsorbedCapsuleList();
}
QUIRA_API(GetAbsorbedCapsuleList)

std::vector<int> r_GetAbsorbedCapsuleLvList(lua_State*)
{
    return cards()->Unit_Set_getAbsorbedCapsuleLvList();
}
QUIRA_API(GetAbsorbedCapsuleLvList)

std::vector<int> r_GetAbsorbedCapsuleGradeList(lua_State*)
{
    return cards()->Unit_Set_getAbsorbedCapsuleGradeList();
}
QUIRA_API(GetAbsorbedCapsuleGradeList)

std::vector<int> r_GetAbsorbedCapsuleEvolutionPointList(lua_State*)
{
    return cards()->Unit_Set_getAbsorbedCapsuleEvolutionPointList();
}
QUIRA_API(GetAbsorbedCapsuleEvolutionPointList)

std::vector<int> r_GetAbsorbedCapsuleEvolutionPointTypeList(lua_State*)
{
    return cards()->Unit_Set_getAbsorbedCapsuleEvolutionPointTypeList();
}
QUIRA_API(GetAbsorbedCapsuleEvolutionPointTypeList)

int r_GetManualAbsorbeCapsule(lua_State*)
{
    return cards()->Unit_Set_getAbsorbeCapsule();
}
QUIRA_API(GetManualAbsorbeCapsule)

int r_GetManualAbsorbeCapsuleExp(lua_State*)
{
    return cards()->getAbsorbRewardExp();
}
QUIRA_API(GetManualAbsorbeCapsuleExp)

int r_GetManualAbsorbeCapsuleOldLv(lua_State*)
{
    return cards()->Unit_Set_getAbsorbeCapsuleOldLv();
}
QUIRA_API(GetManualAbsorbeCapsuleOldLv)

int r_GetManualAbsorbeCapsuleOldExp(lua_State*, const bool& needForLevel)
{
    return cards()->Unit_Set_getAbsorbeCapsuleOldExp(needForLevel);
}
QUIRA_API(GetManualAbsorbeCapsuleOldExp)

// --- funds to experience ---

int r_GetCardFundToCapsuleExp(lua_State*, const int& fund, const int& amount)
{
    return cards()->Unit_Set_getCardFundToCapsuleExp(fund, amount);
}
QUIRA_API(GetCardFundToCapsuleExp)

std::vector<ResourceData> r_GetCardFundToCapsuleConsume(lua_State*, const int& fund, const int& filter)
{
    std::vector<ResourceData> out;
    auto global = globalSettings();
    ConsumeGroupInfoReader* groups = reader<ConsumeGroupInfoReader>();
    // Without the settings or the group reader the answer is an empty list, the same as for a fund
    // that no rule names.
    if (!global || !groups) return out;
    for (const Config::GlobalConfigexchangeFund& rule : global->fundExchange) {
        // Compared in 64 bits, so a negative fund stays negative and can't match a large unsigned
        // id. The loop doesn't stop at a match: each rule for this fund is worked through in turn.
        if (int64_t(rule.fundId) != fund) continue;
        std::vector<Config::ConsumeItem> items;
        groups->getConsumeItemVec(rule.consumeGroups, items);
        // The filter is applied here, while the consume items are turned into resource records. No
        // amount enters the calculation, so the items are those the rule's groups list.
        getResourceDataFromConsumeVec(items, filter, out);
    }
    return out;
}
QUIRA_API(GetCardFundToCapsuleConsume)

void r_ApplyForFundToCapsuleExp(lua_State*, const int& card, const std::vector<int>& funds, const std::vector<int>& amounts)
{
    // The two lists pair up by position, so unequal lengths send nothing, and the script is not
    // told. A nil inside a list ends it early: three funds with the amounts 5, nil, 7 arrive as 3
    // against 1 and are dropped.
    if (funds.size() != amounts.size()) return;
    cards()->Unit_Set_CZ_FundToCapsuleExp_Req(key(card), funds, amounts);
}
QUIRA_API(ApplyForFundToCapsuleExp)

// --- levels and experience ---

int r_GetOwnedCardExceptLevelOnEarnExp(lua_State*, const int& card, const int& gain)
{
    const int level = cards()->Unit_Set_getCardLv(key(card));
    // A level of -1 is handed straight back, before any experience is added up.
    if (level == -1) return -1;
    // Added in 64 bits and then clamped to the int range, so a large gain can't wrap to a
    // negative. For example, 2,000,000,000 plus 500,000,000 is 2,500,000,000, which is passed on
    // as 2,147,483,647.
    const int64_t total = int64_t(cards()->Unit_Set_getCardCurExp(key(card))) + gain;
    const int experience = int(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, total)));
    return cards()->Unit_Set_getCardExcpetLevelForExp(key(card), experience, level);
}
QUIRA_API(GetOwnedCardExceptLevelOnEarnExp)

int r_GetCardGenerateLevelNeedExp(lua_State*, const int& card, const int&, const int& category, const int& level)
{
    // The unnamed third parameter is not used, but it keeps its place so that category and level
    // are still read from the script's third and fourth arguments.
    CapsuleTraitInfoReader* traits = reader<CapsuleTraitInfoReader>();
    FacultyGrowthRuleInfoReader* rules = reader<FacultyGrowthRuleInfoReader>();
    if (!traits || !rules) return -1;
    // The card's trait record and the category pick a growth pair, and the pair names the rule
    // that holds the level list. A gap at any step ends in -1.
    const Config::FacultyGrowthPair* pair = traits->findGrowthForCategory(traits->getItem(key(card), true), uint8_t(category));
    auto rule = pair ? rules->getItem(pair->growthRule, true) : nullptr;
    // The level is an index from 0. The cast turns a negative level into a huge unsigned number,
    // so this one comparison refuses both ends: with 50 levels, 0 to 49 pass, while 50 and -1 give
    // -1.
    if (!rule || uint32_t(level) >= rule->levels.size()) return -1;
    return int(rule->levels[uint32_t(level)].experience);
}
QUIRA_API(GetCardGenerateLevelNeedExp)

namespace {
// Makes the script name from the function's name and points to its l_ function, so a QUIRA_API
// line for the same name has to come first.
#define E(Name, Mask) {#Name, Mask, &l_##Name}
// The mask says which script spaces an entry is meant for. GetAbsorbeCapsuleCost has its own,
// types 0 and 6, and the request ApplyForFundToCapsuleExp leaves out type 8, which the kCardSpaces
// queries include.
const QuiraApiEntry kCardAbsorbFunctions[] = {
    E(GetAbsorbedCapsuleUnitAppearance, QS_ALL),
    E(BeginAbsorbeCapsule, QS_ALL),
    E(AbsorbeCapsule, QS_ALL),
    E(EndAbsorbeCapsule, QS_ALL),
    E(GetAbsorbeCapsuleCost, qsType(0) | qsType(6)),
    E(GetAbsorbeCapsuleExp, kCardSpaces),
    E(GetAbsorbeCapsuleOldAttribute, kCardSpaces),
    E(GetAbsorbedCapsule, kCardSpaces),
    E(GetAbsorbedCapsuleList, QS_ALL),
    E(GetAbsorbedCapsuleLvList, QS_ALL),
    E(GetAbsorbedCapsuleGradeList, QS_ALL),
    E(GetAbsorbedCapsuleEvolutionPointList, QS_ALL),
    E(GetAbsorbedCapsuleEvolutionPointTypeList, QS_ALL),
    E(GetManualAbsorbeCapsule, kCardSpaces),
    E(GetManualAbsorbeCapsuleExp, kCardSpaces),
    E(GetManualAbsorbeCapsuleOldLv, kCardSpaces),
    E(GetManualAbsorbeCapsuleOldExp, kCardSpaces),
    E(GetCardFundToCapsuleExp, kCardSpaces),
    E(GetCardFundToCapsuleConsume, kCardSpaces),
    E(ApplyForFundToCapsuleExp, kCardRequests),
    E(GetOwnedCardExceptLevelOnEarnExp, kCardSpaces),
    E(GetCardGenerateLevelNeedExp, kCardSpaces),
};
#undef E
} // namespace

// The table is built on the first call, and later calls return the same object, so callers may
// keep the reference.
const QuiraApiTable& cardAbsorbApiTable()
{
    static const QuiraApiTable table = QUIRA_API_TABLE("card absorbs", kCardAbsorbFunctions);
    return table;
}
