// Taking resource records and absorbed cards apart for the scripts.
#include "config/ResourceData.h"
#include "config/campaign.h"
#include "config/cards/capsules.h"
#include "config/cards/growth.h"
#include "modules/quest/Quest_Set.h"
#include "modules/cards/Unit_Set.h"
#include "modules/property/Property_Set.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/binding/QuiraStub.h"
#include "scriptapi/economy/EconomyLookups.h"
#include "scriptapi/economy/QuiraEconomyFunctions.h"

using Tarvik::reader;

namespace {
// Reads single fields out of the resource records and absorbed capsules that scripts hold. The
// same key1 and value fields mean different things for different record types, so the key getters
// go through keyOfType, which answers 0 when the type does not fit. A script is expected to ask
// for the type first and then call the getter that matches it. The capsule functions look further
// data up in the config tables or hand the capsule to the unit module.
int keyOfType(const ResourceData& r, int type) { return r.type == type ? r.key1 : 0; }
} // namespace

int r_GetTypeFromResourceStruct(lua_State* L, const ResourceData& r)
{
    (void)L;
    return r.type;
}
QUIRA_API(GetTypeFromResourceStruct)

#define QUIRA_RESOURCE_KEY(Name, type)                                                                             \
    int r_##Name(lua_State* L, const ResourceData& r)                                                            \
    {                                                                                                            \
        (void)L;                                                                                                 \
        return keyOfType(r, type);                                                                               \
    }                                                                                                            \
    QUIRA_API(Name)
QUIRA_RESOURCE_KEY(GetFundFromResourceStruct, RESOURCE_FUND)
QUIRA_RESOURCE_KEY(GetCraftFromResourceStruct, RESOURCE_CRAFT)
QUIRA_RESOURCE_KEY(GetPropertyFromResourceStruct, RESOURCE_PROPERTY)
QUIRA_RESOURCE_KEY(GetCapsuleFromResourceStruct, RESOURCE_CAPSULE)
QUIRA_RESOURCE_KEY(GetCooldownFromResourceStruct, RESOURCE_COOLDOWN)
QUIRA_RESOURCE_KEY(GetStartTimeFromResourceStruct, RESOURCE_TIME)
#undef QUIRA_RESOURCE_KEY

int r_GetChapterLevelFromResourceStruct(lua_State* L, const ResourceData& r)
{
    (void)L;
    ChapterLevelInfoReader* levels = reader<ChapterLevelInfoReader>();
    // A wrong type answers -1 here, not 0 as in the key getters.
    if (r.type != RESOURCE_CHAPTER_LEVEL || levels == nullptr)
        return -1;
    // key1 holds a quest id and not the level itself, so the level has to be looked up. A null
    // result means that the quest has no level.
    const uint32_t* level = levels->getLevelFromQuest(static_cast<uint32_t>(r.key1));
    return level ? static_cast<int>(*level) : -1;
}
QUIRA_API(GetChapterLevelFromResourceStruct)

int r_GetValueFromResourceStruct(lua_State* L, const ResourceData& r)
{
    (void)L;
    return r.value;
}
QUIRA_API(GetValueFromResourceStruct)

int r_GetOverTimeFromResourceStruct(lua_State* L, const ResourceData& r)
{
    (void)L;
    // A time record keeps its start in key1 and its end in value. For other types value is not a
    // time, hence the 0.
    return r.type == RESOURCE_TIME ? r.value : 0;
}
QUIRA_API(GetOverTimeFromResourceStruct)

int r_GetOwnedValueAccordingResourceStruct(lua_State* L, const ResourceData& r, const int& expected)
{
    (void)L;
    // The script names the type it expects. A mismatch gives 0, which looks the same as owning
    // nothing.
    if (r.type != expected)
        return 0;
    Property_Set* property = Property_Set::getInstance();
    // Each type asks a different module, and the unit of the answer changes with it: an amount for
    // funds, a level for crafts, the time left for cooldowns.
    switch (r.type) {
    case RESOURCE_FUND: return property->Property_Set_getRoleFund(r.key1);
    case RESOURCE_CRAFT: return property->Property_Set_getCraftLv(r.key1);
    case RESOURCE_CHAPTER_LEVEL:
        // Quest progress needs both keys of the record; the other cases read key1 alone.
        return Quest_Set::getInstance()->Quest_Set_getQuestAchievementValue(static_cast<uint32_t>(r.key1),
                                                                              static_cast<uint32_t>(r.key2));
    case RESOURCE_PROPERTY: return property->Property_Set_getRoleProperty(r.key1);
    case RESOURCE_CAPSULE:
        // The carry status is reduced to 1 or 0, so the result says whether the capsule is
        // carried, not how many there are.
        return Unit_Set::getInstance()->Unit_Set_getCapsuleCarryStatusByType(static_cast<uint32_t>(r.key1)) ? 1 : 0;
    case RESOURCE_COOLDOWN: return property->Property_Set_getCoolDownLeftTime(r.key1);
    default: return 0;
    }
}
QUIRA_API(GetOwnedValueAccordingResourceStruct)

int r_GetAbsorbeCapsuleId(lua_State* L, const AbsorbedCapsule& c)
{
    (void)L;
    return c.id;
}
QUIRA_API(GetAbsorbeCapsuleId)

int r_GetAbsorbeCapsuleGenerate(lua_State* L, const AbsorbedCapsule& c)
{
    (void)L;
    return c.generate;
}
QUIRA_API(GetAbsorbeCapsuleGenerate)

int r_GetAbsorbedCapsuleEvolutionFundType(lua_State* L, const AbsorbedCapsule& c)
{
    (void)L;
    (void)c;
    return -1;
}
QUIRA_API(GetAbsorbedCapsuleEvolutionFundType)

int r_GetAbsorbedCapsuleEarnBaseExp(lua_State* L, const AbsorbedCapsule& c, const int& category)
{
    (void)L;
    CapsuleTraitInfoReader* traits = reader<CapsuleTraitInfoReader>();
    auto trait = traits ? traits->getItem(static_cast<uint32_t>(c.id)) : nullptr;
    // -1 covers both a missing trait table and a capsule id without a trait row.
    if (!trait)
        return -1;
    // The category is narrowed to 8 bits, so it has to lie between 0 and 255 to arrive unchanged.
    // A trait without growth for that category also answers -1.
    const Config::FacultyGrowthPair* pair = traits->findGrowthForCategory(trait, static_cast<uint8_t>(category));
    return pair ? static_cast<int>(pair->baseReward) : -1;
}
QUIRA_API(GetAbsorbedCapsuleEarnBaseExp)

int r_GetAbsorbedCapsuleEvolutionPoint(lua_State* L, const AbsorbedCapsule& c)
{
    (void)L;
    Unit_Set::CapsuleIdParts parts;
    // parts may be read only after parsing has succeeded; an id that cannot be split ends here
    // with -1.
    if (!Unit_Set::Unit_Set_parseCapsuleId(static_cast<uint32_t>(c.id), parts))
        return -1;
    CapsuleInfoReader* capsules = reader<CapsuleInfoReader>();
    // The lookup uses the nake part of the id, not the whole id, together with the capsule's
    // generate value. A missing table gives 0, while a bad id gives -1.
    return capsules ? capsules->getCapsuleEvolutionPoint(static_cast<int>(parts.nake), c.generate) : 0;
}
QUIRA_API(GetAbsorbedCapsuleEvolutionPoint)

void r_ProcessAbsorbedCapsule(lua_State* L, const AbsorbedCapsule& c)
{
    (void)L;
    // generate is passed on as 8 bits, so it must stay within 0 to 255.
    Unit_Set::getInstance()->Unit_Set_processAbsorbeCapsule(c.id, static_cast<uint8_t>(c.generate), false);
}
QUIRA_API(ProcessAbsorbedCapsule)

namespace {
// All entries here are open to every space type, so the macro needs only the name and fills in
// QS_ALL itself.
#define E(Name) {#Name, QS_ALL, &l_##Name}
const QuiraApiEntry kResourceFunctions[] = {
    E(GetTypeFromResourceStruct),
    E(GetFundFromResourceStruct),
    E(GetCraftFromResourceStruct),
    E(GetChapterLevelFromResourceStruct),
    E(GetPropertyFromResourceStruct),
    E(GetCapsuleFromResourceStruct),
    E(GetCooldownFromResourceStruct),
    E(GetValueFromResourceStruct),
    E(GetStartTimeFromResourceStruct),
    E(GetOverTimeFromResourceStruct),
    E(GetOwnedValueAccordingResourceStruct),
    E(GetAbsorbeCapsuleId),
    E(GetAbsorbeCapsuleGenerate),
    E(GetAbsorbedCapsuleEvolutionFundType),
    E(GetAbsorbedCapsuleEarnBaseExp),
    E(GetAbsorbedCapsuleEvolutionPoint),
    E(ProcessAbsorbedCapsule),
};
#undef E
} // namespace

// Built once on first use and returned by reference, so later calls cost nothing more than the
// lookup.
const QuiraApiTable& resourceApiTable()
{
    static const QuiraApiTable table = QUIRA_API_TABLE("resource", kResourceFunctions);
    return table;
}
