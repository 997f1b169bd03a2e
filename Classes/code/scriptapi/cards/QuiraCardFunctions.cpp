// The card screens' questions: owned cards, stars, generations, appearances,
// models, pictures, rarities, skills and the star-up cost.
#include <algorithm>
#include <string>
#include <vector>

#include "config/ResourceData.h"
#include "config/cards/capsules.h"
#include "config/cards/classification.h"
#include "config/cards/growth.h"
#include "config/cards/stars.h"
#include "config/groups.h"
#include "config/texts.h"
#include "modules/battle/Competition_Set.h"
#include "modules/cards/CardRules.h"
#include "modules/property/Property_Set.h"
#include "scriptapi/cards/CardApiSupport.h"

using namespace cardapi;
using Tarvik::reader;

namespace {

// Gives "" without the string table. With it, the reader's answer is returned as it is.
const char* stringText(uint32_t id)
{
    StringTableInfoReader* strings = reader<StringTableInfoReader>();
    return strings ? strings->GetStringInfo(int(id)) : "";
}

// The sign is tested before the cast, because -1 would otherwise become 4294967295 and be looked
// up as a real id. Callers can therefore pass on a -1 that means "no appearance" and get null
// back.
std::shared_ptr<const Config::UnitAppearanceInfo> appearance(int id)
{
    UnitAppearanceInfoReader* looks = reader<UnitAppearanceInfoReader>();
    return looks && id >= 0 ? looks->getItem(uint32_t(id), true) : nullptr;
}

// A picture of the star's appearance, through the star reader.
const char* starPicture(int card, int star, const char* (StarsUpgradeInfoReader::*picture)(int, int))
{
    // Holds the parts of the card id. They are filled by split(), so they may be read only after
    // it has returned true.
    Unit_Set::CapsuleIdParts id;
    StarsUpgradeInfoReader* stars = reader<StarsUpgradeInfoReader>();
    // The member pointer chooses which picture getter runs, so the four picture functions below
    // share one set of checks. A refused card id or a missing reader gives "". The star is not
    // checked here and goes to the reader as it came.
    return split(card, id) && stars ? (stars->*picture)(int(id.nake), star) : "";
}

// Appearance id of a live battle unit passed to one of the appearance reader's queries;
// a unit not in the battle asks for appearance -1, not for a record of id 0.
int battleUnitField(int unit, int (UnitAppearanceInfoReader::*field)(int))
{
    // Without the reader the answer is -1, and the battle is not asked at all.
    UnitAppearanceInfoReader* looks = reader<UnitAppearanceInfoReader>();
    if (!looks) return -1;
    const Proto::ObjectInCompetition* live = Competition_Set::getInstance()->unit(unit);
    // For a unit in the battle with appearance 1203, this calls the chosen query with 1203 and
    // returns its result unchanged.
    return (looks->*field)(live ? int(live->appearanceId) : -1);
}

} // namespace

// --- owned cards ---

bool r_IsHaveCard(lua_State*, const int& card)
{
    // Only the presence of a carry status counts; nothing inside it is read.
    return cards()->Unit_Set_getCapsuleCarryStatusByType(key(card)) != nullptr;
}
QUIRA_API(IsHaveCard)

std::vector<int> r_GetAllCard(lua_State*)
{
    std::vector<int> ids;
    // Lists the cards of the trait table, owned or not. The lower bound matches split(), so
    // 10,000,000 is left out and 10,000,001 is the first id taken. The upper bound keeps the cast
    // to int from turning an id negative. Without the reader the list is empty.
    if (CapsuleTraitInfoReader* traits = reader<CapsuleTraitInfoReader>())
        for (const Config::CapsuleTraitInfo& t : traits->records())
            if (t.id > 10000000u && t.id <= uint32_t(INT32_MAX)) ids.push_back(int(t.id));
    return ids;
}
QUIRA_API(GetAllCard)

std::vector<int> r_GetSelfCard(lua_State*)
{
    std::vector<int> ids;
    // These ids come from the card module, not from the trait table, and get no range check here.
    // They are copied one by one because scripts receive signed ints.
    for (uint32_t id : cards()->Unit_Set_getAllCard()) ids.push_back(int(id));
    return ids;
}
QUIRA_API(GetSelfCard)

int r_GetCurNewCard(lua_State*)
{
    return int(cards()->getCurNewCard());
}
QUIRA_API(GetCurNewCard)

int r_GetCardStar(lua_State*, const int& card)
{
    return cards()->Unit_Set_getCardStar(key(card));
}
QUIRA_API(GetCardStar)

int r_GetCardHighestStar(lua_State*, const int& card)
{
    Unit_Set::CapsuleIdParts id;
    StarsUpgradeInfoReader* stars = reader<StarsUpgradeInfoReader>();
    // split() runs first and fills the id, then the reader is tested, so the call is made only
    // with both in hand. Otherwise the answer is -1.
    return split(card, id) && stars ? stars->getHighestStar(int(id.nake)) : -1;
}
QUIRA_API(GetCardHighestStar)

int r_GetCardGeneration(lua_State*, const int& card)
{
    return cards()->Unit_Set_getCardPhase(key(card));
}
QUIRA_API(GetCardGeneration)

int r_GetCardEvolutionGeneration(lua_State*, const int& card)
{
    return cards()->Unit_Set_getCardEvolutionGeneration(key(card));
}
QUIRA_API(GetCardEvolutionGeneration)

int r_GetCardRare(lua_State*, const int& card)
{
    return cards()->Unit_Set_getCardRare(key(card));
}
QUIRA_API(GetCardRare)

int r_GetCardAction(lua_State*, const int& card)
{
    return cards()->Unit_Set_getCardAction(key(card));
}
QUIRA_API(GetCardAction)

int r_GetCardMaxLevel(lua_State*, const int& card)
{
    // Passes the card alone, so the module settles which generation counts.
    // GetCardMaxLevelByCardIDAndEvolution lets the script name it.
    return cards()->Unit_Set_getCardMaxLevel(key(card));
}
QUIRA_API(GetCardMaxLevel)

int r_GetCardMaxLevelByCardIDAndEvolution(lua_State*, const int& card, const int& generation)
{
    return cards()->Unit_Set_getCardMaxLevel(key(card), generation);
}
QUIRA_API(GetCardMaxLevelByCardIDAndEvolution)

const char* r_GetCapsuleIntroduction(lua_State*, const int& card, const int& generation)
{
    const Config::nakeCapsulePhaseInfo* entry = cards()->Unit_Set_getCardPhaseInfo(key(card), generation);
    // The text comes from the phase record itself and not through the string table. An unknown
    // card or generation gives "".
    return entry ? entry->introduction.c_str() : "";
}
QUIRA_API(GetCapsuleIntroduction)

// --- appearances and models ---

int r_GetCardUnitAppearance(lua_State*, const int& card)
{
    // A different module query from the one behind GetCardUnitAppearanceByCardID, which asks for
    // the star appearance, so the two may differ for the same card.
    return cards()->Unit_Set_getCardUnitAppearance(key(card));
}
QUIRA_API(GetCardUnitAppearance)

int r_GetCardUnitAppearanceByCardID(lua_State*, const int& card)
{
    return cards()->Unit_Set_getCardUnitStarAppearance(key(card));
}
QUIRA_API(GetCardUnitAppearanceByCardID)

int lua_GetCardUnitAppearanceByStar(lua_State*, const int& card, const int& star)
{
    // Ids of 0 or below give -1 without reaching the native rule. The call has no lua_State
    // argument, which is what tells the native function apart from the script one.
    return card > 0 ? r_GetCardUnitAppearanceByStar(card, star) : -1;
}
// Two script names run this one implementation, so a change to it changes both. They differ in
// their masks: GetCardUnitAppearanceByStar is open to QS_ALL, GetCardModelIdByStar to the card
// spaces.
QUIRA_API_AS(GetCardUnitAppearanceByStar, lua_GetCardUnitAppearanceByStar)
QUIRA_API_AS(GetCardModelIdByStar, lua_GetCardUnitAppearanceByStar)

int r_GetCardModelId(lua_State*, const int& card)
{
    return cards()->Unit_Set_getCardModelId(key(card));
}
QUIRA_API(GetCardModelId)

int lua_GetCardGenerationUnitAppearance(lua_State*, const int& card, const int& generation)
{
    // Declared in CardApiSupport.h for other files as well, so its signature has to match the
    // declaration there.
    return card > 0 ? r_GetCardGenerationUnitAppearance(card, generation) : -1;
}
QUIRA_API_AS(GetCardGenerationUnitAppearance, lua_GetCardGenerationUnitAppearance)

int r_GetCardGenerateModelId(lua_State* L, const int& card, const int& generation)
{
    // Goes from card and generation to an appearance id, and from there to the record that holds
    // the model. If the first step gives -1, appearance() returns null and the script gets -1.
    auto look = appearance(lua_GetCardGenerationUnitAppearance(L, card, generation));
    return look ? int(look->model) : -1;
}
QUIRA_API(GetCardGenerateModelId)

int r_GetCardEvolutionUnitAppearance(lua_State*, const int& card)
{
    return cards()->Unit_Set_getCardEvolutionUnitAppearance(key(card));
}
QUIRA_API(GetCardEvolutionUnitAppearance)

int r_GetModelIdFromUnitAppearance(lua_State*, const int& id)
{
    auto look = appearance(id);
    // A missing appearance gives 0 here, not the -1 of GetCardGenerateModelId. Scripts that test
    // for failure have to use the right value for each.
    return look ? int(look->model) : 0;
}
QUIRA_API(GetModelIdFromUnitAppearance)

const char* r_GetNameFromUnitAppearance(lua_State*, const int& id)
{
    auto look = appearance(id);
    // The record holds a text id, not the text, so a second lookup in the string table follows.
    return look ? stringText(look->name) : "";
}
QUIRA_API(GetNameFromUnitAppearance)

int r_GetAttackTypeFromUnitAppearance(lua_State*, const int& id)
{
    auto look = appearance(id);
    // Like GetModelIdFromUnitAppearance, this answers 0 when there is no record.
    return look ? int(look->attackType) : 0;
}
QUIRA_API(GetAttackTypeFromUnitAppearance)

const char* r_GetIconByCardIDandStar(lua_State*, const int& card, const int& star)
{
    // The card id is split in starPicture(), so the reader is asked with the id's nake part and
    // not with the whole card id.
    return starPicture(card, star, &StarsUpgradeInfoReader::getIcon);
}
QUIRA_API(GetIconByCardIDandStar)

const char* r_GetbigStarBorderByCardIDandStar(lua_State*, const int& card, const int& star)
{
    return starPicture(card, star, &StarsUpgradeInfoReader::getBigStarBorder);
}
QUIRA_API(GetbigStarBorderByCardIDandStar)

const char* r_GetsmallStarBorderByCardIDandStar(lua_State*, const int& card, const int& star)
{
    return starPicture(card, star, &StarsUpgradeInfoReader::getSmallStarBorder);
}
QUIRA_API(GetsmallStarBorderByCardIDandStar)

const char* r_GetBattleBorderByCardIDandStar(lua_State*, const int& card, const int& star)
{
    return starPicture(card, star, &StarsUpgradeInfoReader::getBattleBorder);
}
QUIRA_API(GetBattleBorderByCardIDandStar)

// --- battle units ---

int r_GetCompetitionCardRarity(lua_State*, const int& unit)
{
    // Takes the number of a unit in the current battle, not a card id. The three battle queries
    // differ only in the reader method they name.
    return battleUnitField(unit, &UnitAppearanceInfoReader::getCardRarity);
}
QUIRA_API(GetCompetitionCardRarity)

int r_GetCompetitionCardGeneration(lua_State*, const int& unit)
{
    return battleUnitField(unit, &UnitAppearanceInfoReader::getCardGeneration);
}
QUIRA_API(GetCompetitionCardGeneration)

int r_GetCompetitionCardRace(lua_State*, const int& unit)
{
    return battleUnitField(unit, &UnitAppearanceInfoReader::getCardRace);
}
QUIRA_API(GetCompetitionCardRace)

// --- rarities ---

const char* r_GetRareColor(lua_State*, const int& rarity)
{
    RareTypeInfoReader* rares = reader<RareTypeInfoReader>();
    // The reader is tested before the lookup and the record after it, so a missing table and an
    // unknown rarity both give "".
    auto rare = rares ? rares->getItem(int32_t(rarity), true) : nullptr;
    return rare ? rare->colour.c_str() : "";
}
QUIRA_API(GetRareColor)

const char* r_GetRareName(lua_State*, const int& rarity)
{
    const char* name = cards()->Unit_Set_getRareName(rarity);
    // A null pointer would be pushed as nil, so it is replaced here and the script always receives
    // a text.
    return name ? name : "";
}
QUIRA_API(GetRareName)

const char* r_GetRareResource(lua_State*, const int& rarity, const int& resourceKey)
{
    const char* resource = cards()->Unit_Set_getRareResource(rarity, resourceKey);
    return resource ? resource : "";
}
QUIRA_API(GetRareResource)

// --- skills ---

int r_GetCardStarSkillID(lua_State*, const int& card, const int& star)
{
    Unit_Set::CapsuleIdParts id;
    StarsUpgradeInfoReader* stars = reader<StarsUpgradeInfoReader>();
    // Asks for the active skill by the id's nake part and the star. A refused card id gives -1
    // even when the reader is there.
    return split(card, id) && stars ? stars->getActiveSkill(int(id.nake), star) : -1;
}
QUIRA_API(GetCardStarSkillID)

const char* lua_GetCardStarSkillName(lua_State*, const int& card, const int& star)
{
    // Filters out ids of 0 or below and leaves the other checks to the native rule. It does not
    // call split(), so a small positive id such as 5 is still passed on.
    return card > 0 ? r_GetCardStarSkillName(card, star) : "";
}
QUIRA_API_AS(GetCardStarSkillName, lua_GetCardStarSkillName)

int r_GetCardGenerateSkillID(lua_State*, const int& card, const int& generation)
{
    Unit_Set::CapsuleIdParts id;
    nakeSkillInfoReader* skills = reader<nakeSkillInfoReader>();
    // Needs two parts of the card id: nake names the entry, and low goes in as the third key. The
    // talent query below uses middle in that role, so the two calls can't be swapped for each
    // other.
    return split(card, id) && skills ? skills->getSkillGrowthTemplateId(int(id.nake), generation, int(id.low)) : -1;
}
QUIRA_API(GetCardGenerateSkillID)

const char* lua_GetCardGenerateSkillName(lua_State*, const int& card, const int& generation)
{
    return card > 0 ? r_GetCardGenerateSkillName(card, generation) : "";
}
QUIRA_API_AS(GetCardGenerateSkillName, lua_GetCardGenerateSkillName)

int r_GetCardGenerateSkillMaxLevel(lua_State*, const int& card, const int& generation)
{
    const Config::nakeCapsulePhaseInfo* entry = cards()->Unit_Set_getCardPhaseInfo(key(card), generation);
    // A missing phase record gives -1, so a stored maximum of 0 can still be told apart from an
    // unknown card or generation.
    return entry ? int(entry->skillMaxLevel) : -1;
}
QUIRA_API(GetCardGenerateSkillMaxLevel)

int r_GetCardGenerateTalentMaxLevel(lua_State*, const int& card, const int& generation)
{
    const Config::nakeCapsulePhaseInfo* entry = cards()->Unit_Set_getCardPhaseInfo(key(card), generation);
    return entry ? int(entry->talentMaxLevel) : -1;
}
QUIRA_API(GetCardGenerateTalentMaxLevel)

int r_GetCardGenerateTalentIDEx(lua_State*, const int& card, const int& generation, const int& category, const int& trend)
{
    Unit_Set::CapsuleIdParts id;
    nakeTalentInfoReader* talents = reader<nakeTalentInfoReader>();
    // The id parts are needed for the lookup, so a refused card ends here with -1, as does a
    // missing reader.
    if (!split(card, id) || !talents) return -1;
    // Category is narrowed to 8 bits and trend to 16 to fit the reader's keys. The id's middle
    // part completes the lookup.
    const int skill = talents->getSkillGrowthTemplateId(int(id.nake), generation, uint8_t(category), uint16_t(trend),
                                                        int(id.middle));
    // The reader's 0 is turned into -1, so scripts test for one failure value: 0 becomes -1, while
    // 3051 is returned as 3051.
    return skill == 0 ? -1 : skill;
}
QUIRA_API(GetCardGenerateTalentIDEx)

const char* lua_GetCardGenerateTalentName(lua_State*, const int& card, const int& generation)
{
    // Hands card and generation on as they came. Unlike the two skill name functions above, it
    // does not filter the card id first.
    return r_GetCardGenerateTalentName(card, generation);
}
QUIRA_API_AS(GetCardGenerateTalentName, lua_GetCardGenerateTalentName)

int r_GetCardGenerateTalentID(lua_State*, const int&, const int&)
{
    return -1;
}
QUIRA_API(GetCardGenerateTalentID)

std::vector<int> r_GetCardPassiveSkillByCardIDandStar(lua_State*, const int& card, const int& star)
{
    std::vector<int> out;
    Unit_Set::CapsuleIdParts id;
    // The reader is tested before split(), and the list is filled only when both succeed. In all
    // other cases the script gets an empty table, not nil or -1.
    if (StarsUpgradeInfoReader* stars = reader<StarsUpgradeInfoReader>(); stars && split(card, id))
        stars->getAllPassiveSkill(int(id.nake), star, out);
    return out;
}
QUIRA_API(GetCardPassiveSkillByCardIDandStar)

std::vector<int> r_GetCardAllStarsPassiveSkillByCardID(lua_State*, const int& card, const int& star)
{
    std::vector<int> out;
    Unit_Set::CapsuleIdParts id;
    // Same checks as GetCardPassiveSkillByCardIDandStar, but another reader query, so both
    // functions take the same arguments and may return different lists.
    if (StarsUpgradeInfoReader* stars = reader<StarsUpgradeInfoReader>(); stars && split(card, id))
        stars->getFullStarsAllPassiveSkill(int(id.nake), star, out);
    return out;
}
QUIRA_API(GetCardAllStarsPassiveSkillByCardID)

int r_GetThePassiveSkillOpenTimeByCardIDandPosition(lua_State*, const int& card, const int& slot)
{
    Unit_Set::CapsuleIdParts id;
    StarsUpgradeInfoReader* stars = reader<StarsUpgradeInfoReader>();
    // Here 0 stands for a refused card id or a missing reader, where most of the other star
    // queries use -1.
    return split(card, id) && stars ? stars->GetThePassiveSkillOpenTimeByCardIDandPosition(int(id.nake), slot) : 0;
}
QUIRA_API(GetThePassiveSkillOpenTimeByCardIDandPosition)

// --- star-up cost ---

std::vector<ResourceData> r_GetCardStarUpConsume(lua_State*, const int& card, const int& star, const int& filter,
                                                 const bool& onlyLacking)
{
    std::vector<ResourceData> out;
    Unit_Set::CapsuleIdParts id;
    StarsUpgradeInfoReader* stars = reader<StarsUpgradeInfoReader>();
    ConsumeGroupInfoReader* groups = reader<ConsumeGroupInfoReader>();
    // All three are needed: the id parts to find the star entry, the star reader for its group ids
    // and the group reader for what is in them. Without any one of them the list is empty.
    if (!split(card, id) || !stars || !groups) return out;
    std::vector<uint32_t> ids;
    // Collects the ids of the consume groups for this star. The costs themselves are read group by
    // group in the loop.
    stars->GetStarUpConumes(int(id.nake), star, ids);
    for (uint32_t group : ids) {
        auto rec = groups->getItem(group, true);
        // A group id without a record is skipped, and the remaining groups still count.
        if (!rec) continue;
        std::vector<Config::ConsumeItem> items;
        // The reader takes a list of groups, so the single id is wrapped in one. The items vector
        // is new in each round, which keeps the groups apart.
        groups->getConsumeItemVec({group}, items);
        // Replaces the group's items with those the property module reports as failed. This has to
        // come before the conversion below, because the check works on consume items and not on
        // resource records. Each group is checked by itself, not against the sum of all groups.
        if (onlyLacking) items = Property_Set::getInstance()->Property_Set_checkFailedConsumes(items);
        // The script's filter is applied last, to whatever the check above has left.
        getResourceDataFromConsumeVec(items, filter, out);
    }
    return out;
}
QUIRA_API(GetCardStarUpConsume)

namespace {
// The name given here becomes both the script name and the l_ function, so for the QUIRA_API_AS
// functions it is the macro's first argument that belongs in the list, not the lua_ name.
#define E(Name, Mask) {#Name, Mask, &l_##Name}
// The battle queries carry kBattleSpaces, script types 2 and 3, since they read units of a running
// battle. The other entries are open either to the card spaces or to QS_ALL.
const QuiraApiEntry kCardFunctions[] = {
    E(IsHaveCard, kCardSpaces),
    E(GetAllCard, kCardSpaces),
    E(GetSelfCard, kCardSpaces),
    E(GetCurNewCard, kCardSpaces),
    E(GetCardStar, QS_ALL),
    E(GetCardHighestStar, QS_ALL),
    E(GetCardGeneration, QS_ALL),
    E(GetCardEvolutionGeneration, QS_ALL),
    E(GetCardRare, QS_ALL),
    E(GetCardAction, QS_ALL),
    E(GetCardMaxLevel, kCardSpaces),
    E(GetCardMaxLevelByCardIDAndEvolution, kCardSpaces),
    E(GetCapsuleIntroduction, QS_ALL),
    E(GetCardUnitAppearance, QS_ALL),
    E(GetCardUnitAppearanceByCardID, QS_ALL),
    E(GetCardUnitAppearanceByStar, QS_ALL),
    E(GetCardModelIdByStar, kCardSpaces),
    E(GetCardModelId, kCardSpaces),
    E(GetCardGenerationUnitAppearance, QS_ALL),
    E(GetCardGenerateModelId, kCardSpaces),
    E(GetCardEvolutionUnitAppearance, QS_ALL),
    E(GetModelIdFromUnitAppearance, QS_ALL),
    E(GetNameFromUnitAppearance, QS_ALL),
    E(GetAttackTypeFromUnitAppearance, QS_ALL),
    E(GetIconByCardIDandStar, kCardSpaces),
    E(GetbigStarBorderByCardIDandStar, kCardSpaces),
    E(GetsmallStarBorderByCardIDandStar, kCardSpaces),
    E(GetBattleBorderByCardIDandStar, kCardSpaces),
    E(GetCompetitionCardRarity, kBattleSpaces),
    E(GetCompetitionCardGeneration, kBattleSpaces),
    E(GetCompetitionCardRace, kBattleSpaces),
    E(GetRareColor, QS_ALL),
    E(GetRareName, QS_ALL),
    E(GetRareResource, QS_ALL),
    E(GetCardStarSkillID, QS_ALL),
    E(GetCardStarSkillName, QS_ALL),
    E(GetCardGenerateSkillID, QS_ALL),
    E(GetCardGenerateSkillName, QS_ALL),
    E(GetCardGenerateSkillMaxLevel, QS_ALL),
    E(GetCardGenerateTalentMaxLevel, QS_ALL),
    E(GetCardGenerateTalentIDEx, QS_ALL),
    E(GetCardGenerateTalentName, QS_ALL),
    E(GetCardGenerateTalentID, QS_ALL),
    E(GetCardPassiveSkillByCardIDandStar, kCardSpaces),
    E(GetCardAllStarsPassiveSkillByCardID, kCardSpaces),
    E(GetThePassiveSkillOpenTimeByCardIDandPosition, kCardSpaces),
    E(GetCardStarUpConsume, kCardSpaces),
};
#undef E
} // namespace

// The first call builds the table, and every call returns a reference to that same object.
const QuiraApiTable& cardApiTable()
{
    static const QuiraApiTable table = QUIRA_API_TABLE("cards", kCardFunctions);
    return table;
}
