// The older card questions every script space asks: level and experience,
// attributes, race and rarity of a generation, race pictures, names and faculty levels.
#include <string>

#include "config/cards/capsules.h"
#include "config/cards/classification.h"
#include "config/cards/growth.h"
#include "scriptapi/cards/CardApiSupport.h"

using namespace cardapi;
using Tarvik::reader;

namespace {

// Null when the reader or the record is missing. The functions below turn that into an empty text.
std::shared_ptr<const Config::RaceInfo> race(int id)
{
    RaceInfoReader* races = reader<RaceInfoReader>();
    return races ? races->getItem(int32_t(id), true) : nullptr;
}

// A race id without a record, such as a -1 passed on from a failed lookup, gives "" and needs no
// check by the caller.
const char* eggPicture(int raceId)
{
    auto rec = race(raceId);
    return rec ? rec->eggResource.c_str() : "";
}

} // namespace

// --- level and experience ---

int r_GetCardLv(lua_State*, const int& card)
{
    // As in the other functions here, key() turns a negative id into 0, which no card has, so the
    // module never sees a negative number as a huge unsigned id.
    return cards()->Unit_Set_getCardLv(key(card));
}
QUIRA_API(GetCardLv)

int r_GetCardCurExp(lua_State*, const int& card)
{
    return cards()->Unit_Set_getCardCurExp(key(card));
}
QUIRA_API(GetCardCurExp)

int r_GetCardMaxExp(lua_State*, const int& card)
{
    return cards()->Unit_Set_getCardMaxExp(key(card));
}
QUIRA_API(GetCardMaxExp)

int r_GetCardEvolutionMaxExp(lua_State*, const int& card)
{
    Unit_Set* c = cards();
    // Works from the inside out: the card's phase gives the highest level for that phase, and that
    // level is the limit for the experience query. If the phase allows level 40, this is the same
    // as calling GetCardEvolutionMaxExpBylimitLv with 40.
    return c->Unit_Set_getCardEvolutionMaxExp(key(card), c->Unit_Set_getCardMaxLevel(key(card), c->Unit_Set_getCardPhase(key(card))));
}
QUIRA_API(GetCardEvolutionMaxExp)

int r_GetCardEvolutionMaxExpBylimitLv(lua_State*, const int& card, const int& level)
{
    // The script chooses the level limit here, and it is not checked against the card's phase.
    return cards()->Unit_Set_getCardEvolutionMaxExp(key(card), level);
}
QUIRA_API(GetCardEvolutionMaxExpBylimitLv)

int r_GetCardRankByEXP(lua_State*, const int& card, const int& added)
{
    // Added in 64 bits, so a large added value can't overflow before the comparison below.
    const int64_t total = int64_t(cards()->Unit_Set_getCardCurExp(key(card))) + added;
    CapsuleTraitInfoReader* traits = reader<CapsuleTraitInfoReader>();
    FacultyGrowthRuleInfoReader* rules = reader<FacultyGrowthRuleInfoReader>();
    if (!traits || !rules) return -1;
    // Uses the level category's growth pair. GetCardGenerateLevelNeedExp follows the same path but
    // takes its category from the script.
    const Config::FacultyGrowthPair* pair =
        traits->findGrowthForCategory(traits->getItem(key(card), true), Config::GrowthCategoryLevel);
    auto rule = pair ? rules->getItem(pair->growthRule, true) : nullptr;
    if (!rule) return -1;
    // Finds the first entry whose experience is strictly above the total and returns its position
    // counted from 1. With entries 100, 300 and 600, a total of 300 passes over the first two and
    // stops at 600, giving 3, while a total of 99 gives 1.
    for (size_t i = 0; i < rule->levels.size(); ++i)
        if (int64_t(int32_t(rule->levels[i].experience)) > total) return int(i) + 1;
    // The total has reached or passed the last entry, or the list is empty, so there is no next
    // entry to name.
    return -1;
}
QUIRA_API(GetCardRankByEXP)

// --- attributes ---

int r_GetCardAttribute(lua_State*, const int& card, const int& index)
{
    return cards()->Unit_Set_getCardAttribute(key(card), index);
}
QUIRA_API(GetCardAttribute)

int r_GetCardGenerateAttribute(lua_State*, const int& card, const int& generation, const int& level, const int& index)
{
    // Scripts pass level before index, but the module takes index before level. A call with
    // generation 2, level 30, index 4 goes on as 2, 4, 30. All are plain ints, so the compiler
    // would not notice if the order were mixed up.
    return cards()->Unit_Set_getCardGenerateLvAttribute(key(card), generation, index, level);
}
QUIRA_API(GetCardGenerateAttribute)

int r_GetCardGenerateNormalAttack(lua_State*, const int& card, const int& generation)
{
    // The phase record belongs to the card and generation together. A null record gives -1, which
    // keeps a missing entry apart from a stored type of 0.
    const Config::nakeCapsulePhaseInfo* entry = cards()->Unit_Set_getCardPhaseInfo(key(card), generation);
    return entry ? int(entry->normalAttackType) : -1;
}
QUIRA_API(GetCardGenerateNormalAttack)

// --- race and rarity ---

int r_GetCardGenerateRace(lua_State*, const int& card, const int& generation)
{
    const Config::nakeCapsulePhaseInfo* entry = cards()->Unit_Set_getCardPhaseInfo(key(card), generation);
    return entry ? int(entry->race) : -1;
}
QUIRA_API(GetCardGenerateRace)

int r_GetCardGenerationRareForCardBook(lua_State*, const int& card, const int& generation)
{
    // Reads the rarity straight from the phase record, while GetCardGenerationRare asks the
    // module's own rule. A change to one does not carry over to the other.
    const Config::nakeCapsulePhaseInfo* entry = cards()->Unit_Set_getCardPhaseInfo(key(card), generation);
    return entry ? int(entry->rarity) : -1;
}
QUIRA_API(GetCardGenerationRareForCardBook)

int r_GetCardGenerationRare(lua_State*, const int& card, const int& generation)
{
    return cards()->Unit_Set_getCardRare(key(card), generation);
}
QUIRA_API(GetCardGenerationRare)

const char* r_GetCardGenerationEggResource(lua_State*, const int& card, const int& generation)
{
    const Config::nakeCapsulePhaseInfo* entry = cards()->Unit_Set_getCardPhaseInfo(key(card), generation);
    // Two lookups in a row: the phase record gives the race, and the race record gives the
    // picture. A miss in either gives "".
    return entry ? eggPicture(int(entry->race)) : "";
}
QUIRA_API(GetCardGenerationEggResource)

int r_GetCardRace(lua_State*, const int& card)
{
    return cards()->Unit_Set_getCardRace(key(card));
}
QUIRA_API(GetCardRace)

const char* r_GetCardEggResource(lua_State*, const int& card)
{
    // Uses the race the module reports for the card, so no generation is needed, unlike
    // GetCardGenerationEggResource.
    return eggPicture(cards()->Unit_Set_getCardRace(key(card)));
}
QUIRA_API(GetCardEggResource)

const char* r_GetCardNameResource(lua_State*, const int& card)
{
    auto rec = race(cards()->Unit_Set_getCardRace(key(card)));
    return rec ? rec->nameResource.c_str() : "";
}
QUIRA_API(GetCardNameResource)

// --- names and pictures ---

const char* r_GetCardName(lua_State*, const int& card)
{
    // The module's text is passed on without a null check. A null pointer would reach the script
    // as nil, not as the "" that the race texts above give.
    return cards()->Unit_Set_getCardName(key(card));
}
QUIRA_API(GetCardName)

const char* r_GetCardBackground(lua_State*, const int& card)
{
    return cards()->Unit_Set_getCardBackground(key(card));
}
QUIRA_API(GetCardBackground)

int r_GetCardGrade(lua_State*, const int& card)
{
    return cards()->Unit_Set_getCardGrade(key(card));
}
QUIRA_API(GetCardGrade)

const char* r_GetCardSkillName(lua_State*, const int& card)
{
    return cards()->Unit_Set_getCardSkillName(key(card));
}
QUIRA_API(GetCardSkillName)

const char* r_GetCardSkillNameByStar(lua_State*, const int& card)
{
    return cards()->Unit_Set_getCardSkillNameByStar(key(card));
}
QUIRA_API(GetCardSkillNameByStar)

const char* r_GetCardTalentName(lua_State*, const int& card)
{
    return cards()->Unit_Set_getCardTalentName(key(card));
}
QUIRA_API(GetCardTalentName)

const char* r_GetCardTalentDescription(lua_State*, const int& card)
{
    return cards()->Unit_Set_getCardTalentDescription(key(card));
}
QUIRA_API(GetCardTalentDescription)

const char* r_GetCardTalentNextLvDescription(lua_State*, const int& card)
{
    return cards()->Unit_Set_getCardTalentDescription(key(card));
}
QUIRA_API(GetCardTalentNextLvDescription)

// --- faculties ---

int r_CardFacultySkillLv(lua_State*, const int& card, const int& slot)
{
    // The slot is narrowed to 8 bits for this query and for CardFacultyCurExp, while
    // CardFacultySkillMaxLv passes it as a full int.
    return cards()->Unit_Set_getCardFacultySkillLv(key(card), uint8_t(slot));
}
QUIRA_API(CardFacultySkillLv)

int r_CardFacultySkillMaxLv(lua_State*, const int& card, const int& slot)
{
    // A card without a carry status answers -1 here, before the maximum is looked up.
    if (!cards()->Unit_Set_getCapsuleCarryStatusByType(key(card))) return -1;
    return cards()->Unit_Set_getCardFacultySkillMaxLv(key(card), slot);
}
QUIRA_API(CardFacultySkillMaxLv)

int r_CardFacultyCurExp(lua_State*, const int& card, const int& slot)
{
    const Proto::FacultyCategoryStatus* f = cards()->Unit_Set_getCapsuleFacultyByType(key(card), uint8_t(slot));
    // No status for this card and slot gives -1, so 0 still means a faculty with no experience
    // yet.
    return f ? int(f->experience) : -1;
}
QUIRA_API(CardFacultyCurExp)

bool r_GetCardIsAbsorbed(lua_State*, const int& card, const int& other)
{
    // Both ids go through key(), so a negative on either side is asked about as 0.
    return cards()->Unit_Set_getCardIsAbsorbed(key(card), key(other));
}
QUIRA_API(GetCardIsAbsorbed)

namespace {
// Takes no mask, unlike the macro of the same name in the other card tables: each function listed
// here is open to QS_ALL.
#define E(Name) {#Name, QS_ALL, &l_##Name}
// A function defined above can be reached through this table only if it has a line here. The
// entry's name is the exact name scripts use, so renaming one breaks the scripts that call it.
const QuiraApiEntry kCardCommonFunctions[] = {
    E(GetCardLv),
    E(GetCardCurExp),
    E(GetCardMaxExp),
    E(GetCardEvolutionMaxExp),
    E(GetCardEvolutionMaxExpBylimitLv),
    E(GetCardRankByEXP),
    E(GetCardAttribute),
    E(GetCardGenerateAttribute),
    E(GetCardGenerateNormalAttack),
    E(GetCardGenerateRace),
    E(GetCardGenerationRareForCardBook),
    E(GetCardGenerationRare),
    E(GetCardGenerationEggResource),
    E(GetCardRace),
    E(GetCardEggResource),
    E(GetCardNameResource),
    E(GetCardName),
    E(GetCardBackground),
    E(GetCardGrade),
    E(GetCardSkillName),
    E(GetCardSkillNameByStar),
    E(GetCardTalentName),
    E(GetCardTalentDescription),
    E(GetCardTalentNextLvDescription),
    E(CardFacultySkillLv),
    E(CardFacultySkillMaxLv),
    E(CardFacultyCurExp),
    E(GetCardIsAbsorbed),
};
#undef E
} // namespace

// Built once, on the first call, and shared by all later callers.
const QuiraApiTable& cardCommonApiTable()
{
    static const QuiraApiTable table = QUIRA_API_TABLE("card common", kCardCommonFunctions);
    return table;
}
