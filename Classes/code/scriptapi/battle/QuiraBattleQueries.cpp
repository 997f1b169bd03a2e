// What the battle scripts read of the step being replayed and of the battle's units.
#include <algorithm>
#include <string>
#include <vector>

#include "config/cards/growth.h"
#include "modules/battle/Competition_Set.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/binding/QuiraStub.h"
#include "scriptapi/binding/QuiraTableRows.h"
#include "scriptapi/rolemodel/RoleModels.h"

using Tarvik::TinyBinary;

namespace {
// Internal linkage lets the playback code have its own helper of the same name without a clash at
// link time.
Competition_Set* battle() { return Competition_Set::getInstance(); }
// Swaps a null pointer for the text of the shared NULLString, so the unit text functions below
// never hand null to their stubs. The pointer stays valid after the return because NULLString
// outlives the call.
const char* orEmpty(const char* text) { return text ? text : NULLString.c_str(); }
} // namespace

// ---- the current step ----

#define QUIRA_BATTLE_INT(Name, call)                                                                               \
    int r_##Name(lua_State* L)                                                                                  \
    {                                                                                                           \
        (void)L;                                                                                                \
        return battle()->call();                                                                                \
    }                                                                                                           \
    QUIRA_API(Name)
// The first argument is the name scripts use, the second the module method behind it. They need
// not match: GetCompetitionAttrOperateValue, for one, calls a method spelled with "Attrite". Each
// use expands to an r_ function and its stub, so the table at the end can refer to the l_ name.
QUIRA_BATTLE_INT(GetCompetitionTurn, Competition_Set_getCompetitionTurn)
QUIRA_BATTLE_INT(GetCurEventPromoter, Competition_Set_getCurEventPromoter)
QUIRA_BATTLE_INT(GetCurCompetitionEventSkillPromoter, Competition_Set_getCurCompetitionEventSkillPromoter)
QUIRA_BATTLE_INT(GetCompetitonSkillTarget, Competition_Set_getCompetitonSkillTarget)
QUIRA_BATTLE_INT(GetCompetitionSkillPhase, Competition_Set_getCompetitionSkillPhase)
QUIRA_BATTLE_INT(GetCompetitionSkillHitPhase, Competition_Set_getCompetitionSkillHitPhase)
QUIRA_BATTLE_INT(GetHitQuality, getHitQuality)
QUIRA_BATTLE_INT(GetHitResult, getHitResult)
QUIRA_BATTLE_INT(GetHitEventType, getHitEventType)
QUIRA_BATTLE_INT(GetCompetitionAttrAddType, Competition_Set_getCompetitionAttrAddType)
QUIRA_BATTLE_INT(GetCompetitionAttrAddDValue, Competition_Set_getCompetitionAttrAddDValue)
QUIRA_BATTLE_INT(GetCompetitionAttrOperateValue, Competition_Set_getCompetitionAttriteOperateValue)
QUIRA_BATTLE_INT(GetCurStatus, getCurrentStatus)
#undef QUIRA_BATTLE_INT

const char* r_GetCompetitionCurSkillName(lua_State* L)
{
    (void)L;
    // The name is found in three steps: current skill id to growth template id, template id to
    // table row, row to its name text. A failure at any step ends in NULLString rather than an
    // error.
    SkillGrowthTemplateInfoReader* templates = Tarvik::Module<SkillGrowthTemplateInfoReader>::m_instance;
    int skill = battle()->getCurrentSkill();
    // The null test has to come before the template lookup below, which dereferences the pointer.
    // A negative skill id is turned away here, before it can be used as a key.
    if (templates == nullptr || skill < 0)
        return NULLString.c_str();
    // The row key is unsigned, so a negative template id would become a very large key, -1 turning
    // into 4294967295.
    auto row = tableRow<SkillGrowthTemplateInfoReader>(
        static_cast<uint32_t>(templates->getSkillGrowthTemplateFromSkillId(skill)));
    // The row is tested because a template id need not have a row in the table.
    return row ? tableText(row->name) : NULLString.c_str();
}
QUIRA_API(GetCompetitionCurSkillName)

// Bit n of the flags, n's low 8 bits counting: 32 to 255 give the sign bit, without a
// shift of 32 or more.
bool r_GetHasHitQuality(lua_State* L, const int& bit)
{
    (void)L;
    // The mask runs before the cap: 3 stays 3, 40 is capped to 31, 256 wraps to 0, and -1 becomes
    // 255 and then 31.
    int shift = std::min(bit & 0xFF, 31);
    // Masking with 1 after the shift drops any copies of the sign bit that the shift brought in.
    // Flags of 12 give true for bits 2 and 3 and false for bit 0.
    return ((battle()->getHitQuality() >> shift) & 1) != 0;
}
QUIRA_API(GetHasHitQuality)

int r_GetCompetitionMovePos(lua_State* L, const int& newPosition, const int& second)
{
    (void)L;
    // Scripts pass numbers for both switches; any value other than 0, negative ones included,
    // counts as true.
    return battle()->Competition_Set_getCompetitionMovePos(newPosition != 0, second != 0);
}
QUIRA_API(GetCompetitionMovePos)

bool r_GetSelfIsWin(lua_State* L)
{
    (void)L;
    return battle()->Competition_Set_getSelfIsWin();
}
QUIRA_API(GetSelfIsWin)

std::vector<TinyBinary> r_GetCompetitionEventdata(lua_State* L)
{
    (void)L;
    // The return type is a vector by value, so the stub works on its own list and not on the
    // module's. The two effect getters below do the same with their own argument lists.
    return battle()->getModelEventArgs();
}
QUIRA_API(GetCompetitionEventdata)

std::vector<TinyBinary> r_GetCompetitionEffectPlayData(lua_State* L)
{
    (void)L;
    return battle()->getEffectPlayArgs();
}
QUIRA_API(GetCompetitionEffectPlayData)

std::vector<TinyBinary> r_GetCompetitionEffectCustomEventData(lua_State* L)
{
    (void)L;
    return battle()->getEffectCustomArgs();
}
QUIRA_API(GetCompetitionEffectCustomEventData)

// ---- the current skill's and the statuses' parameters ----

bool r_GetCompetitionModelIsTalentOrSkill(lua_State* L, const int& kind)
{
    (void)L;
    return battle()->Competition_Set_getCompetitionModelIsTalentOrSkill(kind);
}
QUIRA_API(GetCompetitionModelIsTalentOrSkill)

bool r_GetCompetitionModelIsHasParam(lua_State* L, const int& param)
{
    (void)L;
    // Lets a script ask whether a parameter exists before it reads it with
    // GetCompetitionModelParam, which adds no check of its own.
    return battle()->Competition_Set_getCompetitionModelIsHasParam(param);
}
QUIRA_API(GetCompetitionModelIsHasParam)

TinyBinary r_GetCompetitionModelParam(lua_State* L, const int& param)
{
    (void)L;
    return battle()->Competition_Set_getCompetitionModelParam(param);
}
QUIRA_API(GetCompetitionModelParam)

bool r_GetStatusModelIsHasParam(lua_State* L, const int& status, const int& param)
{
    (void)L;
    // The status pair mirrors the model pair above but takes the status first and the parameter
    // second. Both are ints, so swapping them would compile unnoticed.
    return battle()->Competition_Set_getStatusModelIsHasParam(status, param);
}
QUIRA_API(GetStatusModelIsHasParam)

TinyBinary r_GetStatusModelParam(lua_State* L, const int& status, const int& param)
{
    (void)L;
    return battle()->Competition_Set_getStatusModelParam(status, param);
}
QUIRA_API(GetStatusModelParam)

// ---- units ----

std::vector<int> r_CompetitionAllHandle(lua_State* L)
{
    (void)L;
    // Gives scripts the handles that the unit functions below take as their first argument.
    return battle()->Competition_Set_competitionAllHandle();
}
QUIRA_API(CompetitionAllHandle)

int r_GetCompetitionUnuitGroup(lua_State* L, const int& handle)
{
    (void)L;
    // The script name is spelled "Unuit" although the module method is not. Scripts find the
    // function by this exact text, so correcting the spelling here alone would break them.
    return battle()->Competition_Set_getCompetitionUnitGroup(handle);
}
QUIRA_API(GetCompetitionUnuitGroup)

bool r_GetCompetitionUnitIsSelf(lua_State* L, const int& handle)
{
    (void)L;
    return battle()->Competition_Set_getCompetitionUnitIsSelf(handle);
}
QUIRA_API(GetCompetitionUnitIsSelf)

int r_GetCompetitionRoleParam(lua_State* L, const int& handle, const int& parameter)
{
    (void)L;
    // The stub returns int, so a parameter value outside the int range would not reach the script
    // unchanged.
    return static_cast<int>(battle()->Competition_Set_getCompetitionRoleParam(handle, parameter));
}
QUIRA_API(GetCompetitionRoleParam)

const char* r_GetCompetitionRoleNickName(lua_State* L, const int& handle)
{
    (void)L;
    return orEmpty(battle()->Competition_Set_getCompetitionRoleNickName(handle));
}
QUIRA_API(GetCompetitionRoleNickName)

int r_GetCompetitionUnitAppearanceId(lua_State* L, const int& handle)
{
    (void)L;
    return static_cast<int>(battle()->Competition_Set_getCompetitionUnitAppearanceId(handle));
}
QUIRA_API(GetCompetitionUnitAppearanceId)

const char* r_GetIconByID(lua_State* L, const int& handle)
{
    (void)L;
    // Despite the script name, the argument is a unit handle that is passed on as such, and the
    // result is the unit's star icon. A null from the module is replaced by NULLString.
    return orEmpty(battle()->Competition_Set_getCompetitionUnitStarIcon(handle));
}
QUIRA_API(GetIconByID)

const char* r_GetBattleBorderByID(lua_State* L, const int& handle)
{
    (void)L;
    return orEmpty(battle()->Competition_Set_getCompetitionUnitBattleBorder(handle));
}
QUIRA_API(GetBattleBorderByID)

int r_GetCompetitionUnitTemplate(lua_State* L, const int& handle)
{
    (void)L;
    return static_cast<int>(battle()->Competition_Set_getCompetitionUnitTemplate(handle));
}
QUIRA_API(GetCompetitionUnitTemplate)

int r_GetHandleWide(lua_State* L, const int& handle)
{
    (void)L;
    // Two lookups: the handle gives the unit's template, and the template gives the extent of its
    // role model. The last argument picks the side, false for the width here and true for the
    // height below.
    return roleModelExtentOf(static_cast<int>(battle()->Competition_Set_getCompetitionUnitTemplate(handle)), false);
}
QUIRA_API(GetHandleWide)

int r_GetHandleHeight(lua_State* L, const int& handle)
{
    (void)L;
    return roleModelExtentOf(static_cast<int>(battle()->Competition_Set_getCompetitionUnitTemplate(handle)), true);
}
QUIRA_API(GetHandleHeight)

int r_GetRoleModelParam(lua_State* L, const int& roleModelId, const int& key)
{
    (void)L;
    // Takes a role model id directly, unlike the functions above, which start from a unit handle.
    // Passing a handle here would query the wrong model.
    return roleModelParam(roleModelId, key);
}
QUIRA_API(GetRoleModelParam)

namespace {
// Bits 2 and 3, so 12. The queries go to those two space types only; type 0, which does get some
// playback commands, is left out.
constexpr QuiraSpaceMask kBattle = qsType(2) | qsType(3);
// The mask is fixed inside the macro because the rows share it. A query that is needed in another
// space type has to be written with a mask of its own.
#define E(Name) {#Name, kBattle, &l_##Name}
const QuiraApiEntry kBattleQueries[] = {
    E(GetCompetitionTurn),
    E(GetCurEventPromoter),
    E(GetCurCompetitionEventSkillPromoter),
    E(GetCompetitonSkillTarget),
    E(GetCompetitionCurSkillName),
    E(GetCompetitionSkillPhase),
    E(GetCompetitionSkillHitPhase),
    E(GetHitQuality),
    E(GetHasHitQuality),
    E(GetHitResult),
    E(GetHitEventType),
    E(GetCompetitionAttrAddType),
    E(GetCompetitionAttrAddDValue),
    E(GetCompetitionAttrOperateValue),
    E(GetCompetitionMovePos),
    E(GetCurStatus),
    E(GetSelfIsWin),
    E(GetCompetitionModelIsTalentOrSkill),
    E(GetCompetitionModelIsHasParam),
    E(GetCompetitionModelParam),
    E(GetStatusModelIsHasParam),
    E(GetStatusModelParam),
    E(GetCompetitionEventdata),
    E(GetCompetitionEffectPlayData),
    E(GetCompetitionEffectCustomEventData),
    E(CompetitionAllHandle),
    E(GetCompetitionUnuitGroup),
    E(GetCompetitionUnitIsSelf),
    E(GetCompetitionRoleParam),
    E(GetCompetitionRoleNickName),
    E(GetCompetitionUnitAppearanceId),
    E(GetIconByID),
    E(GetBattleBorderByID),
    E(GetCompetitionUnitTemplate),
    E(GetHandleWide),
    E(GetHandleHeight),
    E(GetRoleModelParam),
};
#undef E
} // namespace

// Built on the first call and returned by reference afterwards; the installer reaches the queries
// through this function.
const QuiraApiTable& battleQueryApiTable()
{
    static const QuiraApiTable table = QUIRA_API_TABLE("battle queries", kBattleQueries);
    return table;
}
