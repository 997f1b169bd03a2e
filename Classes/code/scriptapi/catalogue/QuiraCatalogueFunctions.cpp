// Single fields of the static tables by id: activities, chapter levels and chapters,
// races, attack types, grades, towns, card guides and passive skills, plus the limited-time
// activity window, the grade of a card phase, card generation names, role-model sizes
// and status names.
#include <string>
#include <vector>

#include "config/activity.h"
#include "config/campaign.h"
#include "config/cards/classification.h"
#include "config/cards/growth.h"
#include "config/cards/stars.h"
#include "config/templates.h"
#include "config/skills.h"
#include "config/towns.h"
#include "modules/login/Login_Set.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/binding/QuiraStub.h"
#include "scriptapi/binding/QuiraTableRows.h"
#include "scriptapi/cards/CardApiSupport.h"
#include "scriptapi/rolemodel/RoleModels.h"
#include "framework/util/WideMath.h"

namespace {

// Answers script calls from the static config tables, the login module and the role-model helper.
// A typical lookup passes the signed script id through key(), which turns -1 into 4294967295
// rather than rejecting it, fetches the row with tableRow, and returns one field or a default when
// there is no row. The functions that gather lists answer an empty one instead. Nothing is
// remembered between calls here. The array at the end pairs script names with their l_ entries and
// the script spaces they belong to, and catalogueApiTable hands it out.
uint32_t key(int id) { return static_cast<uint32_t>(id); }

// The ids of the activity rows that pass the test, ascending.
template <class Pass> std::vector<int> activityIds(Pass pass)
{
    // A table that is not loaded skips the loop and leaves this empty, which the caller cannot
    // tell from a table where no row passes. The ascending order is that of records(); nothing is
    // sorted here.
    std::vector<int> ids;
    if (ActivityInfoReader* activities = Tarvik::Module<ActivityInfoReader>::m_instance)
        for (const Config::ActivityInfo& row : activities->records())
            if (pass(row))
                ids.push_back(static_cast<int>(row.id));
    return ids;
}

} // namespace

// ---- activities ----

std::vector<int> r_GetAllActivityID(lua_State* L)
{
    (void)L;
    return activityIds([](const Config::ActivityInfo&) { return true; });
}
// The functions here are each followed by this macro under the same name, and the array at the end
// refers to the matching l_ name. A new lookup needs the function, the macro and an array row.
QUIRA_API(GetAllActivityID)

std::vector<int> r_GetAllActivityIDByActivityType(lua_State* L, const int& type)
{
    (void)L;
    // The type is captured by value and goes through key() like an id, so both follow the same
    // signed to unsigned conversion.
    return activityIds([type](const Config::ActivityInfo& row) { return row.type == key(type); });
}
QUIRA_API(GetAllActivityIDByActivityType)

const char* r_GetActivityNameByActivityID(lua_State* L, const int& id)
{
    (void)L;
    auto row = tableRow<ActivityInfoReader>(key(id));
    // The display name goes through tableText, while the picture and code fields below are handed
    // out as stored. A missing row gives NULLString's text, not a null pointer, so scripts still
    // receive a string.
    return row ? tableText(row->name) : NULLString.c_str();
}
QUIRA_API(GetActivityNameByActivityID)

#define QUIRA_ACTIVITY_TEXT(Name, field)                                                                           \
    const char* r_##Name(lua_State* L, const int& id)                                                           \
    {                                                                                                           \
        (void)L;                                                                                                \
        auto row = tableRow<ActivityInfoReader>(key(id));                                                       \
        return row ? row->field.c_str() : NULLString.c_str();                                                  \
    }                                                                                                           \
    QUIRA_API(Name)
QUIRA_ACTIVITY_TEXT(GetActivityPicByActivityID, picture)
QUIRA_ACTIVITY_TEXT(GetActivityTollGateModeCodeByActivityID, stageMode)
QUIRA_ACTIVITY_TEXT(GetActivityAwardSheetCodeByActivityID, awardSheet)
#undef QUIRA_ACTIVITY_TEXT

bool r_GetActivityIsLifeByActivityID(lua_State* L, const int& id)
{
    (void)L;
    auto row = tableRow<ActivityInfoReader>(key(id));
    // False covers two cases: the row holds 0, or there is no such activity. The row test comes
    // first because it guards the field access.
    return row && row->live != 0;
}
QUIRA_API(GetActivityIsLifeByActivityID)

std::vector<int> r_GetLimitActivityTime(lua_State* L)
{
    (void)L;
    Login_Set* login = Login_Set::getInstance();
    // Two numbers in a fixed order, start then end, so scripts tell them apart by position.
    return {login->getLimitActivityStartTime(), login->getLimitActivityEndTime()};
}
QUIRA_API(GetLimitActivityTime)

// ---- chapter levels and chapters ----

const char* r_GetTollGateName(lua_State* L, const int& level)
{
    (void)L;
    auto row = tableRow<ChapterLevelInfoReader>(key(level));
    // A level without a row gives a string here but -1 from the numeric level lookups below, so a
    // script has to test for the two differently.
    return row ? tableText(row->name) : NULLString.c_str();
}
QUIRA_API(GetTollGateName)

#define QUIRA_LEVEL_NUMBER(Name, field)                                                                            \
    int r_##Name(lua_State* L, const int& level)                                                                \
    {                                                                                                           \
        (void)L;                                                                                                \
        auto row = tableRow<ChapterLevelInfoReader>(key(level));                                                \
        return row ? static_cast<int>(row->field) : -1;                                                         \
    }                                                                                                           \
    QUIRA_API(Name)
QUIRA_LEVEL_NUMBER(GetTollGateFormationID, formation)
QUIRA_LEVEL_NUMBER(GetTollGateAttackStrategyFormation, attackStrategyFormation)
QUIRA_LEVEL_NUMBER(GetTollGateSweepProduceID, sweepRule)
#undef QUIRA_LEVEL_NUMBER

std::vector<int> r_GetTollGateAttackStrategyRaceIDs(lua_State* L, const int& level)
{
    (void)L;
    auto row = tableRow<ChapterLevelInfoReader>(key(level));
    // An unknown level and a level that lists no races both come out as an empty list.
    if (!row)
        return {};
    return std::vector<int>(row->attackStrategyRaces.begin(), row->attackStrategyRaces.end());
}
QUIRA_API(GetTollGateAttackStrategyRaceIDs)

// A deploy unit names a unit template; its race is that of the template's appearance.
std::vector<int> r_GetTollGateMonsterRace(lua_State* L, const int& level)
{
    (void)L;
    std::vector<int> races;
    auto row = tableRow<ChapterLevelInfoReader>(key(level));
    // Each step of the chain level, deploy template, unit template, appearance depends on the one
    // before, so a null row is passed along instead of being read. A broken link here ends the
    // call with an empty list.
    auto deploy = row ? tableRow<DeployTemplateInfoReader>(row->deployTemplate) : nullptr;
    if (!deploy)
        return races;
    // One race is added per unit that resolves, in deploy order and with repeats kept: units of
    // races 2, 2 and 5 give 2, 2, 5. A unit whose template or appearance is missing is left out,
    // so a position in the result need not match the unit's position.
    for (const Config::DeployUnitConfig& unit : deploy->units) {
        auto unitTemplate = tableRow<UnitTemplateInfoReader>(unit.unitTemplate);
        auto appearance = unitTemplate ? tableRow<UnitAppearanceInfoReader>(unitTemplate->appearance) : nullptr;
        if (appearance)
            races.push_back(static_cast<int>(appearance->race));
    }
    return races;
}
QUIRA_API(GetTollGateMonsterRace)

int r_GetChapterExplorationPorduceID(lua_State* L, const int& chapter)
{
    (void)L;
    auto row = tableRow<ChapterInfoReader>(key(chapter));
    // The default is 0 here, not the -1 of the numeric level lookups, so a script must not share
    // one "not found" test between them.
    return row ? static_cast<int>(row->explorationRule) : 0;
}
QUIRA_API(GetChapterExplorationPorduceID)

// ---- passive skills and card guides ----

// No row gives no text at all (nil), unlike the other name lookups.
const char* r_getPassiveName(lua_State* L, const int& skillTemplate)
{
    (void)L;
    auto row = tableRow<SkillGrowthTemplateInfoReader>(key(skillTemplate));
    return row ? tableText(row->name) : nullptr;
}
QUIRA_API(getPassiveName)

const char* r_GetCapsuleGonglueText(lua_State* L, const int& guide)
{
    (void)L;
    auto row = tableRow<CapsuleGongLueReader>(key(guide));
    return row ? tableText(row->text) : NULLString.c_str();
}
QUIRA_API(GetCapsuleGonglueText)

std::vector<int> r_GetCapsuleGonglueShop(lua_State* L, const int& guide)
{
    (void)L;
    std::vector<int> shops;
    // The shops come out in the guide's item order, with repeats kept. GetCapsuleGonglueType takes
    // one of these values as its second argument.
    if (auto row = tableRow<CapsuleGongLueReader>(key(guide)))
        for (const Config::CapsuleGongLueItem& item : row->items)
            shops.push_back(static_cast<int>(item.source));
    return shops;
}
QUIRA_API(GetCapsuleGonglueShop)

int r_GetCapsuleGonglueType(lua_State* L, const int& guide, const int& shop)
{
    (void)L;
    // The first item with that shop decides. With items (shop 3, type 1) and (shop 3, type 2),
    // asking for shop 3 gives 1.
    if (auto row = tableRow<CapsuleGongLueReader>(key(guide)))
        for (const Config::CapsuleGongLueItem& item : row->items)
            if (item.source == key(shop))
                return static_cast<int>(item.type);
    // Reached both when the guide has no row and when none of its items names the shop, so 0 does
    // not tell which of the two happened.
    return 0;
}
QUIRA_API(GetCapsuleGonglueType)

// ---- races, attack types and grades ----

const char* r_GetRaceName(lua_State* L, const int& race)
{
    (void)L;
    auto row = tableRow<RaceInfoReader>(key(race));
    return row ? tableText(row->name) : NULLString.c_str();
}
QUIRA_API(GetRaceName)

const char* r_GetRaceResource(lua_State* L, const int& race)
{
    (void)L;
    auto row = tableRow<RaceInfoReader>(key(race));
    // The resource is returned as stored, without the tableText step that the race name takes. The
    // attack type lookups below split the same way.
    return row ? row->raceResource.c_str() : NULLString.c_str();
}
QUIRA_API(GetRaceResource)

const char* r_GetAttackTypeName(lua_State* L, const int& type)
{
    (void)L;
    auto row = tableRow<AttackTypeReader>(key(type));
    return row ? tableText(row->name) : NULLString.c_str();
}
QUIRA_API(GetAttackTypeName)

const char* r_GetAttackTypeResource(lua_State* L, const int& type)
{
    (void)L;
    auto row = tableRow<AttackTypeReader>(key(type));
    return row ? row->resource.c_str() : NULLString.c_str();
}
QUIRA_API(GetAttackTypeResource)

const char* r_GetAttackTypeBattleResource(lua_State* L, const int& type)
{
    (void)L;
    auto row = tableRow<AttackTypeReader>(key(type));
    // A separate field from the one GetAttackTypeResource returns; an empty battle resource does
    // not fall back to it.
    return row ? row->battleResource.c_str() : NULLString.c_str();
}
QUIRA_API(GetAttackTypeBattleResource)

const char* r_GetGradeName(lua_State* L, const int& grade)
{
    (void)L;
    auto row = tableRow<GradeInfoReader>(key(grade));
    return row ? tableText(row->name) : NULLString.c_str();
}
QUIRA_API(GetGradeName)

const char* r_GetGradeResource(lua_State* L, const int& grade, const int& resourceKey)
{
    (void)L;
    // Two steps: the row is found by grade, then its resource list is searched in order for the
    // key. The first match wins when a key is repeated.
    if (auto row = tableRow<GradeInfoReader>(key(grade)))
        for (const Config::GradeResourceInfo& entry : row->resources)
            if (entry.key == key(resourceKey))
                return entry.resource.c_str();
    // An unknown grade and a grade without that resource key both end here with the same text.
    return NULLString.c_str();
}
QUIRA_API(GetGradeResource)

int r_GetGradeFromPhase(lua_State* L, const int& phase)
{
    (void)L;
    // Up to phase 6 the grade falls as the phase rises: phase 1 gives 6, phase 4 gives 3, phase 6
    // gives 1. From phase 7 on the answer stays at 6. There is no lower bound, so phase 0 gives 7.
    // The subtraction is done in 64 bits because 7 minus a very low int would overflow 32.
    return phase <= 6 ? Tarvik::low32(7 - int64_t(phase)) : 6;
}
QUIRA_API(GetGradeFromPhase)

const char* r_GetTownName(lua_State* L, const int& town)
{
    (void)L;
    auto row = tableRow<TownInfoReader>(key(town));
    return row ? tableText(row->name) : NULLString.c_str();
}
QUIRA_API(GetTownName)

// ---- card names, role models and statuses ----

const char* r_GetCardGenerationName(lua_State* L, const int& card, const int& generation)
{
    // The card and generation are first resolved to an appearance id, and the name is that
    // appearance's name. This lookup needs the Lua state, which the others here ignore.
    const int look = lua_GetCardGenerationUnitAppearance(L, card, generation);
    // A negative look means there is no appearance. It must be caught before key(), which would
    // turn -1 into 4294967295 and search the table for it.
    auto row = look < 0 ? nullptr : tableRow<UnitAppearanceInfoReader>(key(look));
    return row ? tableText(row->name) : NULLString.c_str();
}
QUIRA_API(GetCardGenerationName)

int r_GetModelHeight(lua_State* L, const int& roleModelId)
{
    (void)L;
    // Height and width share one helper, and the flag picks the side: true here, false in
    // GetModelWide. What an unknown model gives is decided there for both.
    return roleModelExtentOf(roleModelId, true);
}
QUIRA_API(GetModelHeight)

int r_GetModelWide(lua_State* L, const int& roleModelId)
{
    (void)L;
    return roleModelExtentOf(roleModelId, false);
}
QUIRA_API(GetModelWide)

const char* r_GetStatusName(lua_State* L, const int& status)
{
    (void)L;
    auto row = tableRow<StatusInfoReader>(key(status));
    // Unlike the other names in these lookups, the status name is returned as stored and does not
    // pass through tableText.
    return row ? row->name.c_str() : NULLString.c_str();
}
QUIRA_API(GetStatusName)

namespace {
// Used for GetLimitActivityTime alone; the other entries are open to QS_ALL.
constexpr QuiraSpaceMask kCardScreens = qsType(0) | qsType(5) | qsType(8);
// Builds the script name and the function pointer from one token, so the two cannot drift apart.
// The mask is fixed to QS_ALL, which is why an entry with a narrower mask is written out in full.
#define E(Name) {#Name, QS_ALL, &l_##Name}
const QuiraApiEntry kCatalogueFunctions[] = {
    E(GetAllActivityID),
    E(GetAllActivityIDByActivityType),
    E(GetActivityNameByActivityID),
    E(GetActivityPicByActivityID),
    E(GetActivityTollGateModeCodeByActivityID),
    E(GetActivityAwardSheetCodeByActivityID),
    E(GetActivityIsLifeByActivityID),
    {"GetLimitActivityTime", kCardScreens, &l_GetLimitActivityTime},
    E(GetTollGateName),
    E(GetTollGateFormationID),
    E(GetTollGateAttackStrategyFormation),
    E(GetTollGateAttackStrategyRaceIDs),
    E(GetTollGateSweepProduceID),
    E(GetTollGateMonsterRace),
    E(GetChapterExplorationPorduceID),
    E(getPassiveName),
    E(GetCapsuleGonglueText),
    E(GetCapsuleGonglueShop),
    E(GetCapsuleGonglueType),
    E(GetRaceName),
    E(GetRaceResource),
    E(GetAttackTypeName),
    E(GetAttackTypeResource),
    E(GetAttackTypeBattleResource),
    E(GetGradeName),
    E(GetGradeResource),
    E(GetGradeFromPhase),
    E(GetTownName),
    E(GetCardGenerationName),
    E(GetModelHeight),
    E(GetModelWide),
    E(GetStatusName),
};
#undef E
} // namespace

const QuiraApiTable& catalogueApiTable()
{
    // Built on the first call and kept for the rest of the program, so callers may hold on to the
    // reference; later calls return the same object.
    static const QuiraApiTable table = QUIRA_API_TABLE("catalogue", kCatalogueFunctions);
    return table;
}
