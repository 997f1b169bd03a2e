// The formation screen: battle-screen position maps, grid and deploy cells,
// the formation catalogue, military ranks, the funds a formation screen lists
// and the formation chosen per purpose, and the card module's formation
// editing with the changes and enemy units its events announce.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/camps.h"
#include "config/cards/formations.h"
#include "config/cards/stars.h"
#include "config/models.h"
#include "modules/battle/Competition_Set.h"
#include "modules/cards/Unit_Set.h"
#include "modules/property/Property_Set.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/binding/QuiraStub.h"
#include "scriptapi/binding/QuiraTexts.h"
#include "framework/util/WideMath.h"

namespace {

// Space types are combined with OR, and the table at the end pairs each function with one of these
// masks. QS_FORMATION_EDIT holds the same types as QS_FORMATION_SCREENS except type 8, so the rows
// that change the edited formation leave type 8 out while the rows that read the update events
// include it.
constexpr QuiraSpaceMask QS_FORMATION_SCREENS = qsType(0) | qsType(5) | qsType(8);
constexpr QuiraSpaceMask QS_BATTLE = qsType(2) | qsType(3);
constexpr QuiraSpaceMask QS_FORMATION_EDIT = qsType(0) | qsType(5);

// The first record in key order whose key field equals the value (no cache).
template <class R, class Key> const typename R::Record* firstWith(Key key, uint32_t value)
{
    // Without a reader instance the search falls through to null, the same answer as for an
    // unknown key, so callers need one null check only. The pointer leads into the reader's own
    // records and must not be kept beyond them. The scan is linear on every call.
    if (const R* reader = Tarvik::Module<R>::m_instance)
        for (const auto& rec : reader->records())
            if (key(rec) == value) return &rec;
    return nullptr;
}

// The cast makes a negative id a large unsigned key, -1 becoming 4294967295, so it finds nothing
// unless a record really carries that number.
const Config::FormationPositionInfo* formation(int id)
{
    return firstWith<FormationPositionInfoReader>([](const Config::FormationPositionInfo& f) { return f.id; },
                                                  static_cast<uint32_t>(id));
}

// Ranks are matched by their rank field, so a script passes the rank value itself and not a
// position in the table.
const Config::MilitaryRankInfo* rank(int value)
{
    return firstWith<MilitaryRankInfoReader>([](const Config::MilitaryRankInfo& r) { return r.rank; },
                                             static_cast<uint32_t>(value));
}

// A real value × 100, truncated toward zero; values beyond int saturate.
int hundredths(float v)
{
    // Widening before the multiplication keeps the float's exact value: 1.15f is really
    // 1.1499999762, so the product is 114.99999762 and truncates to 114, where a float product
    // would round up to 115.
    double scaled = double(v) * 100.0;
    // Only NaN differs from itself. It has to be caught first, because both range checks below are
    // false for NaN and the final cast would then be undefined.
    if (!(scaled == scaled)) return 0;
    // The two range checks run before the cast because converting a double that does not fit an
    // int is undefined behaviour.
    if (scaled >= 2147483647.0) return 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest int cannot be
    // spelled as one negated int literal.
    if (scaled <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(scaled);
}

Unit_Set* cards() { return Unit_Set::getInstance(); }

// The appearance of the enemy unit being placed; null when unknown.
UnitAppearanceInfoReader::Pointer enemyAppearance()
{
    // Null comes back in three cases: the reader is absent, the module's id is negative, or
    // getItem finds no record. The four enemy readers further down turn each of them into their
    // own empty answer.
    UnitAppearanceInfoReader* appearances = Tarvik::Module<UnitAppearanceInfoReader>::m_instance;
    // The id is asked for anew on each call, so the answer follows whichever enemy unit the card
    // module holds at that moment.
    int id = cards()->Unit_Set_getEnemyFormationUpdateAppearance();
    // The sign test has to come before the cast, since -1 would otherwise be looked up as
    // 4294967295.
    return appearances && id >= 0 ? appearances->getItem(static_cast<uint32_t>(id), true)
                                  : UnitAppearanceInfoReader::Pointer();
}

// A grid position in thousandths of a pixel; 0 when no record serves the
// layout (the reader then leaves both coordinates as they are).
int gridValue(int x, int y, int axis)
{
    // Axis 0 picks x and any other value picks y, so x = 12 gives 12000. The product is formed in
    // 64 bits because an int overflows from 2147484 on: that value gives 2147484000, whose low 32
    // bits read as -2147483296.
    int64_t v = int64_t(axis != 0 ? y : x) * 1000;
    return static_cast<int>(static_cast<uint32_t>(v)); // the low 32 bits, never a signed overflow
}

// May be null, so the position functions test it before use. Without a reader they keep their
// zeroed coordinates and answer 0.
battleResolutionReader* grid() { return Tarvik::Module<battleResolutionReader>::m_instance; }

} // namespace

// ---- battle-screen positions, grid and deploy cells

int r_FormationPosConversionCompetitionPos(lua_State*, const int& a, const int& b, const int& useB)
{
    // With useB set, b passes through unchanged; otherwise a moves up by two, so 3 becomes 5. The
    // sum is made in 64 bits and then cut to 32, so 2147483647 wraps to -2147483647 without signed
    // overflow.
    return useB != 0 ? b : Tarvik::low32(int64_t(a) + 2);
}
QUIRA_API(FormationPosConversionCompetitionPos)

int r_SelfFormationPosConversionCompetitionPos(lua_State*, const int& a, const int& b, const int& useB)
{
    // The 32-bit difference, then its absolute value, both wrapping as ints do.
    return useB != 0 ? b : Tarvik::low32(std::abs(int64_t(Tarvik::low32(int64_t(a) - 1))));
}
QUIRA_API(SelfFormationPosConversionCompetitionPos)

int r_FormationPosConversionFactPos(lua_State*, const int& column, const int& row, const int& axis)
{
    // The zeros are the answer when nothing writes the coordinates, so they must be set before the
    // call; otherwise undefined values would reach the script.
    int x = 0, y = 0;
    // The last argument, 1 here, is all that separates this function from conversionFactPos, which
    // passes 0.
    if (battleResolutionReader* r = grid()) r->getGridPos(column, row, x, y, 1);
    return gridValue(x, y, axis);
}
QUIRA_API(FormationPosConversionFactPos)

int r_conversionFactPos(lua_State*, const int& column, const int& row, const int& axis)
{
    int x = 0, y = 0;
    // Same path as FormationPosConversionFactPos, but with 0 as the last argument. The two can
    // differ for the same cell and are not interchangeable.
    if (battleResolutionReader* r = grid()) r->getGridPos(column, row, x, y, 0);
    return gridValue(x, y, axis);
}
QUIRA_API(conversionFactPos)

int r_conversionFactPosByCampAndSize(lua_State*, const bool& camp, const int& column, const int& row, const int& axis)
{
    int x = 0, y = 0;
    // The camp flag goes to the reader as an extra argument after the same fixed 0 that
    // conversionFactPos uses; scaling and the choice of axis are shared through gridValue.
    if (battleResolutionReader* r = grid()) r->getGridPosByCampAndSize(column, row, x, y, 0, camp);
    return gridValue(x, y, axis);
}
QUIRA_API(conversionFactPosByCampAndSize)

// The lattice value of the formation's entry for the deploy cell at (folded
// column, row): columns from 2 on mirror onto 1 and 0.
int r_conversionFactPosByFormationIndex(lua_State*, const int& formationId, const int& column, const int& row,
                                        const int& axis)
{
    // Columns 0 and 1 stay, 2 becomes 1 and 3 becomes 0. A column of 4 would fold to -1, and the
    // result is not clamped.
    int folded = column <= 1 ? column : 3 - column;
    FormationPositionInfoReader* formations = Tarvik::Module<FormationPositionInfoReader>::m_instance;
    auto f = formations ? formations->getItem(static_cast<uint32_t>(formationId), true)
                        : FormationPositionInfoReader::Pointer();
    const FieldDeployIndexInfoReader* cells = Tarvik::Module<FieldDeployIndexInfoReader>::m_instance;
    // Both the formation and the cell table are needed, so either one missing gives -1, the same
    // answer as a cell outside the formation.
    if (!f || !cells) return -1;
    // The search has two steps: the cell table turns the folded column and row into a cell id,
    // then the formation's lattice is searched for that id. For column 3, row 1 it looks for a
    // cell with side 0 and logicalPosition 1.
    for (const Config::FieldDeployIndexInfo& cell : cells->records()) {
        if (int(cell.side) != folded || int(cell.logicalPosition) != row) continue;
        // When the lattice has no entry for this cell, the outer loop goes on, so a later cell
        // with the same side and row can still supply the answer.
        for (const Config::FormationLatticeInfo& entry : f->lattice)
            if (entry.deployIndex == cell.id) return static_cast<int>(axis != 0 ? entry.second : entry.first);
    }
    return -1;
}
QUIRA_API(conversionFactPosByFormationIndex)

// The cell's row, or its column mirrored (shifted by one on odd rows).
int r_GetFormationLogicPos(lua_State*, const int& cellId, const int& axis)
{
    FieldDeployIndexInfoReader* cells = Tarvik::Module<FieldDeployIndexInfoReader>::m_instance;
    auto cell = cells ? cells->getItem(static_cast<uint32_t>(cellId), true) : FieldDeployIndexInfoReader::Pointer();
    // 0 for an unknown cell is also a regular result, for instance the row of a cell in row 0, so
    // the script cannot tell the two apart by the value.
    if (!cell) return 0;
    int column = cell->side, row = cell->logicalPosition;
    // On row 0, columns 0, 1 and 2 become 2, 1 and 0; on row 1 the same columns become 3, 2 and 1.
    // The parentheses around row & 1 are needed because + binds tighter than &.
    return axis != 0 ? row : (row & 1) + 2 - column;
}
QUIRA_API(GetFormationLogicPos)

int r_GetTargetFormationID(lua_State*)
{
    // Read straight from the battle module, like GetSelfFormationID. The table pairs both with
    // QS_BATTLE alone.
    return static_cast<int>(Competition_Set::getInstance()->Competition_Set_getTargetFormationID());
}
QUIRA_API(GetTargetFormationID)

int r_GetSelfFormationID(lua_State*)
{
    return static_cast<int>(Competition_Set::getInstance()->Competition_Set_getSelfFormationID());
}
QUIRA_API(GetSelfFormationID)

// ---- the formation catalogue

int r_GetFormationCureGrade(lua_State*, const int& id)
{
    const auto* f = formation(id);
    // -1 marks an unknown id, so a grade of 0 stays distinct from a missing formation. The other
    // numeric getters of the catalogue keep the same rule.
    return f ? static_cast<int>(f->cureGrade) : -1;
}
QUIRA_API(GetFormationCureGrade)

int r_GetFormationDefenseGrade(lua_State*, const int& id)
{
    const auto* f = formation(id);
    return f ? static_cast<int>(f->defenseGrade) : -1;
}
QUIRA_API(GetFormationDefenseGrade)

int r_GetFormationDamageGrade(lua_State*, const int& id)
{
    const auto* f = formation(id);
    return f ? static_cast<int>(f->damageGrade) : -1;
}
QUIRA_API(GetFormationDamageGrade)

std::string r_GetFormationeLimitIcon(lua_State*, const int& id)
{
    const auto* f = formation(id);
    // Icons are handed out as the record's own string, while names, introductions and effects go
    // through quiraText. An unknown id gives an empty string in both cases.
    return f ? f->limitIcon.str() : std::string();
}
QUIRA_API(GetFormationeLimitIcon)

int r_GetFormationeLatticeInfoByID(lua_State*, const int& id, const int& cellId, const int& axis)
{
    // Takes the deploy cell's id directly, without the column folding of
    // conversionFactPosByFormationIndex. Axis 0 returns the entry's first value and any other axis
    // the second; an unknown formation and a cell outside its lattice both end in -1.
    if (const auto* f = formation(id))
        for (const Config::FormationLatticeInfo& entry : f->lattice)
            if (entry.deployIndex == static_cast<uint32_t>(cellId))
                return static_cast<int>(axis != 0 ? entry.second : entry.first);
    return -1;
}
QUIRA_API(GetFormationeLatticeInfoByID)

int r_GetFormationeLimitCardNumberByID(lua_State*, const int& id)
{
    const auto* f = formation(id);
    return f ? static_cast<int>(f->cardLimit) : -1;
}
QUIRA_API(GetFormationeLimitCardNumberByID)

std::string r_GetFormationeEffectsByID(lua_State*, const int& id)
{
    const auto* f = formation(id);
    return f ? quiraText(f->effects) : std::string();
}
QUIRA_API(GetFormationeEffectsByID)

std::string r_GetFormationIntroductionByID(lua_State*, const int& id)
{
    const auto* f = formation(id);
    return f ? quiraText(f->introduction) : std::string();
}
QUIRA_API(GetFormationIntroductionByID)

std::string r_GetFormationNameByID(lua_State*, const int& id)
{
    const auto* f = formation(id);
    return f ? quiraText(f->name) : std::string();
}
QUIRA_API(GetFormationNameByID)

std::vector<int> r_GetFormationeLimitCardPositionByID(lua_State*, const int& id)
{
    // The cell ids keep the order of the lattice entries, and each one can be passed as cellId to
    // GetFormationeLatticeInfoByID. The list is empty for an unknown formation.
    std::vector<int> cells;
    if (const auto* f = formation(id))
        for (const Config::FormationLatticeInfo& entry : f->lattice) cells.push_back(static_cast<int>(entry.deployIndex));
    return cells;
}
QUIRA_API(GetFormationeLimitCardPositionByID)

std::vector<int> r_GetAllFormationID(lua_State*)
{
    // Ids follow the reader's record order and can be fed one by one to the catalogue getters
    // above. Without a reader the list is empty, not an error.
    std::vector<int> ids;
    if (const FormationPositionInfoReader* formations = Tarvik::Module<FormationPositionInfoReader>::m_instance)
        for (const auto& f : formations->records()) ids.push_back(static_cast<int>(f.id));
    return ids;
}
QUIRA_API(GetAllFormationID)

std::vector<std::string> r_GetFormationEffectsIcon(lua_State*, const int& id)
{
    // An empty list stands both for an unknown formation and for one without effect icons;
    // otherwise the icons keep the order of the record.
    std::vector<std::string> icons;
    if (const auto* f = formation(id))
        for (const Config::FormationEffectsIcon& icon : f->effectIcons) icons.push_back(icon.icon.str());
    return icons;
}
QUIRA_API(GetFormationEffectsIcon)

// ---- military ranks, looked up by their rank value

int r_GetMilitaryRankHonor(lua_State*, const int& value)
{
    const auto* r = rank(value);
    // Honour and action are plain whole numbers, unlike hit points and attack, which are scaled by
    // 100. All four answer -1 when no record has this rank value.
    return r ? static_cast<int>(r->honour) : -1;
}
QUIRA_API(GetMilitaryRankHonor)

int r_GetMilitaryRankHP(lua_State*, const int& value)
{
    const auto* r = rank(value);
    // The script gets hundredths, so a record value of 12.5 arrives as 1250 and has to be divided
    // by 100 before use.
    return r ? hundredths(r->hitPoints) : -1;
}
QUIRA_API(GetMilitaryRankHP)

int r_GetMilitaryRankAttack(lua_State*, const int& value)
{
    const auto* r = rank(value);
    // Scaled by 100 in the same way as GetMilitaryRankHP, with the same truncation and saturation.
    return r ? hundredths(r->attack) : -1;
}
QUIRA_API(GetMilitaryRankAttack)

int r_GetMilitaryRankAction(lua_State*, const int& value)
{
    const auto* r = rank(value);
    return r ? static_cast<int>(r->action) : -1;
}
QUIRA_API(GetMilitaryRankAction)

std::string r_GetMilitaryRankName(lua_State*, const int& value)
{
    const auto* r = rank(value);
    return r ? quiraText(r->name) : std::string();
}
QUIRA_API(GetMilitaryRankName)

std::string r_GetMilitaryRankIcon(lua_State*, const int& value)
{
    const auto* r = rank(value);
    return r ? r->icon.str() : std::string();
}
QUIRA_API(GetMilitaryRankIcon)

// ---- funds and the formation per purpose

// The amounts above 0 of the funds held with an id in [first, end), by id: the
// same list as asking every id of the range, without walking billions of ids.
std::vector<int> r_GetFormationFundID(lua_State*, const int& first, const int& end)
{
    Property_Set* property = Property_Set::getInstance();
    std::vector<int> held;
    // The upper bound is exclusive: first = 10 and end = 13 accept 10, 11 and 12. When end is not
    // above first, nothing passes and the result is empty.
    for (const Proto::RoleFundStatus& fund : property->getFunds())
        if (int(fund.type) >= first && int(fund.type) < end) held.push_back(fund.type);
    // Sorting must come before unique, which drops only neighbouring duplicates. An id held in two
    // records would otherwise be asked twice and its amount listed twice.
    std::sort(held.begin(), held.end());
    held.erase(std::unique(held.begin(), held.end()), held.end());
    std::vector<int> amounts;
    for (int type : held) {
        // The amount comes from the property module by id and not from the fund record, which
        // serves here only to find the ids.
        int amount = property->Property_Set_getRoleFund(type);
        // Amounts of 0 or less are skipped and the ids are not returned. Ids 10, 11 and 12 with
        // amounts 5, 0 and 7 give {5, 7}, so a position in the list does not tell which fund it
        // belongs to.
        if (amount > 0) amounts.push_back(amount);
    }
    return amounts;
}
QUIRA_API(GetFormationFundID)

void r_SetUseFormation(lua_State*, const int& purpose, const int& formationId)
{
    // The formation id is passed on unsigned, so -1 reaches the property module as 4294967295. It
    // is not looked up in the catalogue first.
    Property_Set::getInstance()->Property_Set_setFormationIndexID(purpose, static_cast<uint32_t>(formationId));
}
QUIRA_API(SetUseFormation)

// The home-page card positions are neither kept nor restored.
Tarvik::TinyBinary r_GetHomePageCardPos(lua_State*) { return Tarvik::TinyBinary(); }
QUIRA_API(GetHomePageCardPos)

// ---- the formation being edited, kept by the card module

void r_BeginFormation(lua_State*, const int& type, const int& slot) { cards()->Unit_Set_beginFormation(type, slot); }
QUIRA_API(BeginFormation)

void r_AddFormationCard(lua_State*, const int& position, const int& card)
{
    cards()->Unit_Set_addFormationCard(position, card);
}
QUIRA_API(AddFormationCard)

void r_ClearFormation(lua_State*) { cards()->Unit_Set_clearFormation(); }
QUIRA_API(ClearFormation)

void r_SubmitCurFormation(lua_State*, const std::vector<int>& otherTypes)
{
    // The list names other types only; the formation being submitted is the one the module
    // currently holds, not an argument.
    cards()->Unit_Set_submitCurFormation(otherTypes);
}
QUIRA_API(SubmitCurFormation)

int r_GetFormationActionCost(lua_State*) { return cards()->Unit_Set_getFormationActionCost(); }
QUIRA_API(GetFormationActionCost)

int r_GetFormationRoleNum(lua_State*, const int& type, const int& slot, const int& role)
{
    // Counts for a formation named by type and slot, whereas GetFormationCurRoleNum takes the role
    // alone and leaves the choice of formation to the module.
    return cards()->Unit_Set_getFormationRoleNum(type, slot, role);
}
QUIRA_API(GetFormationRoleNum)

int r_GetFormationCurRoleNum(lua_State*, const int& role) { return cards()->Unit_Set_getFormationCurRoleNum(role); }
QUIRA_API(GetFormationCurRoleNum)

int r_GetFormationMax(lua_State*, const int& role) { return cards()->Unit_Set_getFormationMax(role); }
QUIRA_API(GetFormationMax)

bool r_GetFormationHasdeployTag(lua_State*, const int& position, const int& tag)
{
    return cards()->Unit_Set_getFormationHasdeployTag(position, tag);
}
QUIRA_API(GetFormationHasdeployTag)

int r_GetCapsuledeployTag(lua_State*, const int& card)
{
    return cards()->Unit_Set_getCardFormationDeployTag(static_cast<uint32_t>(card));
}
QUIRA_API(GetCapsuledeployTag)

bool r_GetCardIsInFormation(lua_State*, const int& card, const int& type)
{
    return cards()->Unit_Set_getCardIsInFormation(card, type);
}
QUIRA_API(GetCardIsInFormation)

// ---- what the formation events announce, read while they are handled

int r_GetFormationUpdateCard(lua_State*, const bool& entered) { return cards()->Unit_Set_getFormationUpdateCard(entered); }
QUIRA_API(GetFormationUpdateCard)

int r_GetFormationUpdatePos(lua_State*) { return cards()->Unit_Set_getFormationUpdatePos(); }
QUIRA_API(GetFormationUpdatePos)

int r_GetFormationUpdateLv(lua_State*) { return cards()->Unit_Set_getFormationUpdateLv(); }
QUIRA_API(GetFormationUpdateLv)

std::string r_GetEnemyFormationUpdateBattleBorder(lua_State*)
{
    // The four enemy readers each repeat this lookup and share no cached record, so a script that
    // wants matching values must read them all before the module moves on to another unit.
    auto a = enemyAppearance();
    return a ? a->battleBorder.str() : std::string();
}
QUIRA_API(GetEnemyFormationUpdateBattleBorder)

std::string r_GetEnemyFormationUpdateStarIcon(lua_State*)
{
    auto a = enemyAppearance();
    return a ? a->icon.str() : std::string();
}
QUIRA_API(GetEnemyFormationUpdateStarIcon)

int r_GetEnemyFormationUpdateModel(lua_State*)
{
    auto a = enemyAppearance();
    // An unknown unit gives model 0 here, not the -1 used by the catalogue and rank getters.
    return a ? static_cast<int>(a->model) : 0;
}
QUIRA_API(GetEnemyFormationUpdateModel)

std::string r_GetEnemyFormationUpdateName(lua_State*)
{
    auto a = enemyAppearance();
    // The name goes through quiraText, while the border and the star icon are returned as the
    // record's own strings.
    return a ? quiraText(a->name) : std::string();
}
QUIRA_API(GetEnemyFormationUpdateName)

// ---- the home page's card positions: handed on, neither kept nor restored

void r_SetHomePageCardPos(lua_State*, const Tarvik::TinyBinary& positions)
{
    // The packed value is passed on unopened, so its layout is a matter between the script and the
    // card module.
    cards()->Unit_Set_SetHomePageCardPos(positions, false);
}
QUIRA_API(SetHomePageCardPos)

void r_ApplyHomePageCardPos(lua_State*) { cards()->Unit_Set_ApplyHomePageCardPos(); }
QUIRA_API(ApplyHomePageCardPos)

namespace {
// Each row ties the name a script calls to its space mask and its l_ entry point. A new function
// needs its r_ body, its QUIRA_API line and a row here, and the table has to stay after them
// because it takes their addresses.
const QuiraApiEntry kFormations[] = {
    {"FormationPosConversionCompetitionPos", QS_ALL, &l_FormationPosConversionCompetitionPos},
    {"SelfFormationPosConversionCompetitionPos", QS_ALL, &l_SelfFormationPosConversionCompetitionPos},
    {"FormationPosConversionFactPos", QS_FORMATION_SCREENS, &l_FormationPosConversionFactPos},
    {"conversionFactPos", QS_ALL, &l_conversionFactPos},
    {"conversionFactPosByCampAndSize", QS_ALL, &l_conversionFactPosByCampAndSize},
    {"conversionFactPosByFormationIndex", QS_ALL, &l_conversionFactPosByFormationIndex},
    {"GetFormationLogicPos", QS_FORMATION_SCREENS, &l_GetFormationLogicPos},
    {"GetTargetFormationID", QS_BATTLE, &l_GetTargetFormationID},
    {"GetSelfFormationID", QS_BATTLE, &l_GetSelfFormationID},
    {"GetEnemyFormationUpdateBattleBorder", QS_FORMATION_SCREENS, &l_GetEnemyFormationUpdateBattleBorder},
    {"GetEnemyFormationUpdateStarIcon", QS_FORMATION_SCREENS, &l_GetEnemyFormationUpdateStarIcon},
    {"GetEnemyFormationUpdateModel", QS_FORMATION_SCREENS, &l_GetEnemyFormationUpdateModel},
    {"GetEnemyFormationUpdateName", QS_FORMATION_SCREENS, &l_GetEnemyFormationUpdateName},
    {"GetFormationUpdateLv", QS_FORMATION_SCREENS, &l_GetFormationUpdateLv},
    {"GetFormationUpdatePos", QS_FORMATION_SCREENS, &l_GetFormationUpdatePos},
    {"GetFormationUpdateCard", QS_FORMATION_SCREENS, &l_GetFormationUpdateCard},
    {"SubmitCurFormation", QS_FORMATION_EDIT, &l_SubmitCurFormation},
    {"ClearFormation", QS_FORMATION_EDIT, &l_ClearFormation},
    {"AddFormationCard", QS_FORMATION_EDIT, &l_AddFormationCard},
    {"BeginFormation", QS_FORMATION_EDIT, &l_BeginFormation},
    {"GetMilitaryRankHonor", QS_ALL, &l_GetMilitaryRankHonor},
    {"GetMilitaryRankHP", QS_ALL, &l_GetMilitaryRankHP},
    {"GetMilitaryRankAttack", QS_ALL, &l_GetMilitaryRankAttack},
    {"GetMilitaryRankAction", QS_ALL, &l_GetMilitaryRankAction},
    {"GetMilitaryRankName", QS_ALL, &l_GetMilitaryRankName},
    {"GetMilitaryRankIcon", QS_ALL, &l_GetMilitaryRankIcon},
    {"GetFormationCureGrade", QS_ALL, &l_GetFormationCureGrade},
    {"GetFormationDefenseGrade", QS_ALL, &l_GetFormationDefenseGrade},
    {"GetFormationDamageGrade", QS_ALL, &l_GetFormationDamageGrade},
    {"GetFormationeLimitIcon", QS_ALL, &l_GetFormationeLimitIcon},
    {"GetFormationeLatticeInfoByID", QS_ALL, &l_GetFormationeLatticeInfoByID},
    {"GetFormationeLimitCardNumberByID", QS_ALL, &l_GetFormationeLimitCardNumberByID},
    {"GetFormationeEffectsByID", QS_ALL, &l_GetFormationeEffectsByID},
    {"GetFormationIntroductionByID", QS_ALL, &l_GetFormationIntroductionByID},
    {"GetFormationNameByID", QS_ALL, &l_GetFormationNameByID},
    {"GetFormationeLimitCardPositionByID", QS_ALL, &l_GetFormationeLimitCardPositionByID},
    {"GetAllFormationID", QS_ALL, &l_GetAllFormationID},
    {"GetFormationEffectsIcon", QS_ALL, &l_GetFormationEffectsIcon},
    {"GetFormationFundID", QS_ALL, &l_GetFormationFundID},
    {"SetUseFormation", QS_ALL, &l_SetUseFormation},
    {"GetHomePageCardPos", QS_ALL, &l_GetHomePageCardPos},
    {"SetHomePageCardPos", QS_ALL, &l_SetHomePageCardPos},
    {"ApplyHomePageCardPos", QS_ALL, &l_ApplyHomePageCardPos},
    {"GetFormationActionCost", QS_ALL, &l_GetFormationActionCost},
    {"GetFormationRoleNum", QS_ALL, &l_GetFormationRoleNum},
    {"GetFormationCurRoleNum", QS_ALL, &l_GetFormationCurRoleNum},
    {"GetFormationMax", QS_ALL, &l_GetFormationMax},
    {"GetFormationHasdeployTag", QS_ALL, &l_GetFormationHasdeployTag},
    {"GetCapsuledeployTag", QS_ALL, &l_GetCapsuledeployTag},
    {"GetCardIsInFormation", QS_ALL, &l_GetCardIsInFormation},
};
} // namespace

// The table is built on the first call and lives until the process ends, so callers may keep the
// reference.
const QuiraApiTable& formationApiTable()
{
    static const QuiraApiTable table = QUIRA_API_TABLE("formation", kFormations);
    return table;
}
