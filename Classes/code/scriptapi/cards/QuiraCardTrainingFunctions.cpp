// Card training: the training records of a card and what they cost with the
// trends the player keeps, the talent categories and trends a card can reach,
// the last generation of its evolutions, and the training and reset requests.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "config/ResourceData.h"
#include "config/cards/capsules.h"
#include "config/cards/growth.h"
#include "config/cards/training.h"
#include "config/global.h"
#include "config/groups.h"
#include "config/texts.h"
#include "modules/property/Property_Set.h"
#include "script/formula/FormulaBridge.h"
#include "scriptapi/cards/CardApiSupport.h"

using namespace cardapi;
using Tarvik::reader;

namespace {

using TrainPointer = CapsuleFacultyTrainInfoReader::Pointer;

// Null stands for a negative id, a missing reader or an unknown record, so callers need only one
// test. The sign is checked before the cast, which would otherwise make a huge id of it.
TrainPointer training(int id)
{
    CapsuleFacultyTrainInfoReader* trainings = reader<CapsuleFacultyTrainInfoReader>();
    return trainings && id >= 0 ? trainings->getItem(uint32_t(id), true) : nullptr;
}

// Takes the generation first and the card second, the reverse of the script functions. Both are
// int, so swapped arguments would still compile.
TrainPointer evolutionRecord(int generation, int card)
{
    CapsuleFacultyTrainInfoReader* trainings = reader<CapsuleFacultyTrainInfoReader>();
    return trainings ? trainings->getEvolutionCapsuleFacultyTrainInfo(generation, card) : nullptr;
}

// Turns a script list into a sorted set without duplicates: {3, 1, 3} becomes {1, 3}. Only the low
// eight bits of a value survive, so 257 would count as 1.
std::set<uint8_t> asBytes(const std::vector<int>& trends)
{
    std::set<uint8_t> bytes;
    for (int t : trends) bytes.insert(uint8_t(t));
    return bytes;
}

std::vector<Config::ConsumeItem> consumeItems(const std::vector<uint32_t>& groups)
{
    std::vector<Config::ConsumeItem> items;
    // The qualified name is required: the new variable is already in scope in its own initializer
    // and hides the function template reader. Without the reader the list stays empty.
    if (ConsumeGroupInfoReader* reader = Tarvik::reader<ConsumeGroupInfoReader>()) reader->getConsumeItemVec(groups, items);
    return items;
}

// Shared last step of the training and reset costs. The items are taken by value because
// onlyLacking replaces them with the outcome of the property check, which must happen before they
// are converted to resources.
std::vector<ResourceData> toResources(std::vector<Config::ConsumeItem> items, int filter, bool onlyLacking)
{
    if (onlyLacking) items = Property_Set::getInstance()->Property_Set_checkFailedConsumes(items);
    std::vector<ResourceData> out;
    getResourceDataFromConsumeVec(items, filter, out);
    return out;
}

// The talent item of a card generation; null for a refused id or a missing link.
const Config::nakeTalentInfoItem* talentItem(int card, int generation)
{
    Unit_Set::CapsuleIdParts id;
    nakeTalentInfoReader* talents = reader<nakeTalentInfoReader>();
    // The id parts are filled by split, so they may be read only after it has accepted the card.
    // The talent lookup uses the middle part, together with the nake part and the generation.
    if (!split(card, id) || !talents) return nullptr;
    return talents->getSkillCategoryConfig(int(id.nake), generation, int(id.middle));
}

// Keeps the order of the group and any duplicates in it. A missing reader or group gives an empty
// list, the same as a group without trends.
std::vector<int> trendsOfGroup(uint32_t group)
{
    std::vector<int> out;
    FacultyTrendGroupReader* groups = reader<FacultyTrendGroupReader>();
    if (auto rec = groups ? groups->getItem(group, true) : nullptr)
        for (const Config::nakeTalentTrendItem& t : rec->trends) out.push_back(t.trend);
    return out;
}

// Adds one trend-change entry's cost to `items`; false when its formula fails.
// `groupLimit` caps how many ratio groups are weighed.
bool addTrendChangeConsume(const Config::CapsuleFacultyTrendChangeConfig& entry, const std::set<uint8_t>& chosen,
                           size_t groupLimit, std::vector<Config::ConsumeItem>& items)
{
    std::vector<int> unchosen, kept;
    // Groups are taken from the front of the list. With a limit of 2 and three ratio groups the
    // third is not weighed at all, neither as kept nor as unchosen; SIZE_MAX lets all of them
    // through.
    const size_t walked = std::min(groupLimit, entry.ratioGroups.size());
    for (size_t i = 0; i < walked; ++i) {
        // A group counts as kept when the player's chosen set holds its category. Its weight then
        // goes into one of the two lists from which the formula derives the multiplier n.
        const Config::CapsuleFacultyTrendRatioGroup& g = entry.ratioGroups[i];
        (chosen.count(g.category) ? kept : unchosen).push_back(int(g.weight));
    }
    int n = 0;
    if (!computeWeightLockRatio(entry.lockParamA, int(entry.lockParamB), unchosen, kept, n)) return false;
    // A multiplier of zero or less means that this entry costs nothing. That is still success, so
    // the caller goes on with the remaining entries.
    if (n <= 0) return true;
    // Remembers where this entry's items begin, so that the multiplication below leaves the base
    // cost and the items of earlier entries alone. With two items already present and n = 3, a new
    // item of 50 at index 2 becomes 150, while indexes 0 and 1 keep their amounts.
    const size_t first = items.size();
    std::vector<Config::ConsumeItem> added = consumeItems(entry.consumeGroups);
    items.insert(items.end(), added.begin(), added.end());
    // The product is formed in 64 bits and clamped before it is narrowed. An amount of 2000000000
    // with n = 2 gives 4000000000 and is stored as 2147483647 instead of wrapping to a negative
    // cost.
    for (size_t i = first; i < items.size(); ++i)
        items[i].amount = int32_t(std::clamp<int64_t>(int64_t(items[i].amount) * n, INT32_MIN, INT32_MAX));
    return true;
}

// Adds up the record's base cost and the cost of each trend change, then filters and converts the
// sum. The trends are those the player keeps; groupLimit is passed through to each entry.
std::vector<ResourceData> trainingCost(int id, const std::vector<int>& trends, int filter, bool onlyLacking,
                                       size_t groupLimit)
{
    TrainPointer rec = training(id);
    if (!rec) return {};
    const std::set<uint8_t> chosen = asBytes(trends);
    std::vector<Config::ConsumeItem> items = consumeItems(rec->consumeGroups);
    // One failed formula empties the whole result, so a script does not get a partial cost that
    // looks complete.
    for (const Config::CapsuleFacultyTrendChangeConfig& entry : rec->trendChanges)
        if (!addTrendChangeConsume(entry, chosen, groupLimit, items)) return {};
    return toResources(std::move(items), filter, onlyLacking);
}

} // namespace

// --- training records and their costs ---

std::vector<int> r_GetCapsuleTrainForFaculty(lua_State*, const int& faculty, const int& value)
{
    std::vector<int> ids;
    if (CapsuleFacultyTrainInfoReader* trainings = reader<CapsuleFacultyTrainInfoReader>())
        for (const TrainPointer& rec : trainings->getFacultyUpTranInfo(uint8_t(faculty), value)) ids.push_back(int(rec->id));
    return ids;
}
QUIRA_API(GetCapsuleTrainForFaculty)

std::vector<int> r_GetCapsuleTrainForEvolution(lua_State*, const int& card, const int& generation)
{
    // The list holds at most one id; it is a list so that scripts can treat it like the result of
    // GetCapsuleTrainForFaculty. The arguments change order on the way to the helper.
    TrainPointer rec = evolutionRecord(generation, card);
    return rec ? std::vector<int>{int(rec->id)} : std::vector<int>{};
}
QUIRA_API(GetCapsuleTrainForEvolution)

std::vector<int> r_GetCapsuleTrainChangeTrends(lua_State*, const int& id)
{
    // The set merges categories that occur in several entries and returns them in ascending order.
    // They are the same values that addTrendChangeConsume compares with the chosen trends, so a
    // script can pass a selection of them to the cost functions.
    std::set<int> trends;
    if (TrainPointer rec = training(id))
        for (const Config::CapsuleFacultyTrendChangeConfig& entry : rec->trendChanges)
            for (const Config::CapsuleFacultyTrendRatioGroup& g : entry.ratioGroups) trends.insert(g.category);
    return std::vector<int>(trends.begin(), trends.end());
}
QUIRA_API(GetCapsuleTrainChangeTrends)

std::vector<ResourceData> r_GetCapsuleTrainConsume(lua_State*, const int& id, const std::vector<int>& trends,
                                                   const int& filter, const bool& onlyLacking)
{
    // No card is given here, so no limit can be derived and every ratio group is weighed.
    return trainingCost(id, trends, filter, onlyLacking, SIZE_MAX);
}
QUIRA_API(GetCapsuleTrainConsume)

std::vector<int> r_ComputeCardTalentProbableCategory(lua_State*, const int& card, const int& generation, const bool& follow);

std::vector<ResourceData> r_GetCapsuleTrainConsumeByCardID(lua_State* L, const int& id, const std::vector<int>& trends,
                                                           const int& filter, const bool& onlyLacking, const int& card,
                                                           const int& generation)
{
    // The number of categories the card can have at this generation limits the ratio groups. A
    // card with two categories is priced on the first two groups of each entry, so the order of
    // ratioGroups matters. Passing false keeps later evolutions out of the count.
    const size_t categories = r_ComputeCardTalentProbableCategory(L, card, generation, false).size();
    return trainingCost(id, trends, filter, onlyLacking, categories);
}
QUIRA_API(GetCapsuleTrainConsumeByCardID)

std::vector<ResourceData> r_GetCapsuleTrainAwards(lua_State*, const int& id, const int& filter)
{
    std::vector<ResourceData> out;
    TrainPointer rec = training(id);
    AwardGroupInfoReader* awards = reader<AwardGroupInfoReader>();
    if (!rec || !awards) return out;
    std::vector<Config::AwardItem> items;
    awards->getAwardItemVec(rec->consumeGroups, items);
    getResourceDataFromAwardItemVec(items, filter, out);
    return out;
}
QUIRA_API(GetCapsuleTrainAwards)

// --- training requests and the card module's training figures ---

void r_ProcessCapsuleTrain(lua_State*, const int& card, const int& id, const std::vector<int>& trends)
{
    // Nothing is sent when the module has no carry status for the card or the id is negative. The
    // sign test also protects the unsigned cast below.
    if (!cards()->Unit_Set_getCapsuleCarryStatusByType(key(card)) || id < 0) return;
    // The same conversion as in trainingCost, so the request carries the trends in the form in
    // which they were priced: unique, ascending and reduced to bytes.
    const std::set<uint8_t> bytes = asBytes(trends);
    cards()->Unit_Set_CZ_TrainCapsuleFacutly_Req(key(card), uint32_t(id), 3, std::vector<int>(bytes.begin(), bytes.end()));
}
QUIRA_API(ProcessCapsuleTrain)

void r_ProcessTrainCapsuleFacutlyType(lua_State*, const int& card, const int& kind)
{
    cards()->Unit_Set_processTrainCapsuleFacutlyType(key(card), kind);
}
QUIRA_API(ProcessTrainCapsuleFacutlyType)

std::vector<ResourceData> r_GetTrainCapsuleFacutlyConsume(lua_State*, const int& card, const int& kind, const int& filter,
                                                          const bool& onlyLacking)
{
    std::vector<ResourceData> out;
    cards()->Unit_Set_getTrainCapsuleFacutlyConsume(key(card), kind, filter, onlyLacking, out);
    return out;
}
QUIRA_API(GetTrainCapsuleFacutlyConsume)

int r_GetTrainCapsuleFacutlyDemand(lua_State*, const int& card, const int& kind, const int& unused)
{
    // Despite its name, the last argument is passed on to the card module.
    return cards()->Unit_Set_getTrainCapsuleFacutlyDemand(key(card), kind, unused);
}
QUIRA_API(GetTrainCapsuleFacutlyDemand)

int r_GetTrainCapsuleFacutlyResultType(lua_State*, const int& card, const int& kind)
{
    return cards()->Unit_Set_getTrainCapsuleFacutlyResultType(key(card), kind);
}
QUIRA_API(GetTrainCapsuleFacutlyResultType)

int r_GetTrainCapsuleFacutlyTypeExpChange(lua_State*, const int& card, const int& kind)
{
    return cards()->Unit_Set_getTrainCapsuleFacutlyCardChangeExp(key(card), kind);
}
QUIRA_API(GetTrainCapsuleFacutlyTypeExpChange)

int r_GetCapsuleFacutlyTrainUpdateCard(lua_State*)
{
    // Takes no card: the module itself remembers which one was trained last.
    return cards()->getLastTrainedCard();
}
QUIRA_API(GetCapsuleFacutlyTrainUpdateCard)

// --- talents ---

int r_GetTalentTrendByTrendCategoryID(lua_State*, const int& trend)
{
    FacultyTrendGroupReader* groups = reader<FacultyTrendGroupReader>();
    return groups ? groups->getTalentID(trend) : -1;
}
QUIRA_API(GetTalentTrendByTrendCategoryID)

int r_GetCurCardTalentCategoryTrend(lua_State*, const int& card, const int& kind)
{
    // The kind is narrowed to a byte for the lookup. A null status means there is no such faculty
    // on the card and is reported as -1.
    const Proto::FacultyCategoryStatus* f = cards()->Unit_Set_getCapsuleFacultyByType(key(card), uint8_t(kind));
    return f ? int(f->trend) : -1;
}
QUIRA_API(GetCurCardTalentCategoryTrend)

std::vector<int> r_ComputeCardTalentProbableCategory(lua_State*, const int& card, const int& generation, const bool& follow)
{
    // Being a set, it absorbs categories met again in later generations, and the returned list is
    // ascending and free of duplicates.
    std::set<int> categories;
    Unit_Set::CapsuleIdParts id;
    if (!split(card, id)) return {};
    FacultyTrendGroupReader* groups = reader<FacultyTrendGroupReader>();
    SkillGrowthTemplateInfoReader* templates = reader<SkillGrowthTemplateInfoReader>();
    // Ends the walk when evolutions form a loop. From 1 with 1 to 2 and 2 to 1, it marks 2, then
    // 1, walks 1 again and stops when 2 cannot be inserted a second time.
    std::set<int> visited;
    int g = generation;
    // A generation without a talent item also ends the walk, even if its evolution record would
    // lead further.
    while (const Config::nakeTalentInfoItem* item = talentItem(card, g)) {
        for (const Config::nakeTalentCategoryItem& pair : item->categories) {
            auto group = groups ? groups->getItem(pair.trendGroup, true) : nullptr;
            // A category counts only if its group has trends and the first of them names a nonzero
            // talent with a growth template. Later trends are not examined. The empty test must
            // come before front(), which is undefined on an empty container.
            if (group && !group->trends.empty() && group->trends.front().talentId != 0 && templates &&
                templates->getItem(group->trends.front().talentId, true))
                categories.insert(pair.category);
        }
        // Without follow only the starting generation contributes, which is what
        // GetCapsuleTrainConsumeByCardID relies on for its limit.
        if (!follow) break;
        // The first evolution result is taken as the next generation; further results are ignored.
        // No record or no result marks the end of the chain.
        TrainPointer rec = evolutionRecord(g, card);
        if (!rec || rec->evolutionResult.empty()) break;
        g = rec->evolutionResult.front();
        // The starting generation is not marked, so a chain back to it is walked once more.
        if (!visited.insert(g).second) break;
    }
    return std::vector<int>(categories.begin(), categories.end());
}
QUIRA_API(ComputeCardTalentProbableCategory)

std::vector<int> r_GetCardGenerateTalentProbableTrend(lua_State*, const int& card, const int& generation, const int& category)
{
    const Config::nakeTalentInfoItem* item = talentItem(card, generation);
    if (!item) return {};
    for (const Config::nakeTalentCategoryItem& pair : item->categories)
        if (int(pair.category) != category) return trendsOfGroup(pair.trendGroup);
    return {};
}
QUIRA_API(GetCardGenerateTalentProbableTrend)

std::vector<int> r_GetCardGenerateFacultyProbableTrends(lua_State*, const int& card, const int& generation,
                                                        const int& category)
{
    const Config::nakeTalentInfoItem* item = talentItem(card, generation);
    nakeTalentInfoReader* talents = reader<nakeTalentInfoReader>();
    if (!item || !talents) return {};
    // The reader picks the category entry out of the item, with the category narrowed to a byte.
    // No match gives an empty list.
    const Config::nakeTalentCategoryItem* pair = talents->getSkillTrendCategoryConfig(*item, uint8_t(category));
    return pair ? trendsOfGroup(pair->trendGroup) : std::vector<int>{};
}
QUIRA_API(GetCardGenerateFacultyProbableTrends)

int r_GetCardGenerateMaxGenerate(lua_State*, const int& card, const int& generation)
{
    // Follows the first evolution result until there is none. With 1 to 2 and 2 to 3 a start at 1
    // returns 3, and a generation that does not evolve is returned unchanged. Unlike the category
    // walk, it needs no talent item along the way.
    int g = generation;
    std::set<int> seen;
    for (;;) {
        TrainPointer rec = evolutionRecord(g, card);
        if (!rec || rec->evolutionResult.empty()) break;
        g = rec->evolutionResult.front();
        // Stops on a loop after g has already moved on. With 1 to 2 and 2 to 1, a start at 1 goes
        // 2, 1, 2 and returns 2.
        if (!seen.insert(g).second) break;
    }
    return g;
}
QUIRA_API(GetCardGenerateMaxGenerate)

const char* r_GetFacultyIDName(lua_State*, const int& card, const int&, const int& skillTemplate)
{
    static std::string text;
    Unit_Set::CapsuleIdParts id;
    SkillGrowthTemplateInfoReader* templates = reader<SkillGrowthTemplateInfoReader>();
    StringTableInfoReader* strings = reader<StringTableInfoReader>();
    auto rec = templates && skillTemplate >= 0 ? templates->getItem(uint32_t(skillTemplate), true) : nullptr;
    // The card must be acceptable to split but does not affect the name, which comes from the
    // template's text id. Any missing link gives an empty text instead of a null pointer.
    if (!split(card, id) || !rec || !strings) return keep(text, "");
    return keep(text, strings->GetStringInfo(int(rec->name)));
}
QUIRA_API(GetFacultyIDName)

// --- resets ---

std::vector<ResourceData> r_GetCapsuleResetGeneralComsume(lua_State*, const int& kind, const int& filter,
                                                          const bool& onlyLacking)
{
    GlobalConfigInfoReader* global = reader<GlobalConfigInfoReader>();
    // Both reset groups are read from record 1 of the global configuration.
    auto settings = global ? global->getItem(1, true) : nullptr;
    ConsumeGroupInfoReader* groups = reader<ConsumeGroupInfoReader>();
    // Only kinds 0 and 1 have a group. Any other kind yields an empty list, so it cannot fall
    // through to the second group in the selection below.
    if (!settings || !groups || (kind != 0 && kind != 1)) return {};
    const uint32_t group = kind == 0 ? settings->capsuleResetGroup0 : settings->capsuleResetGroup1;
    // A configured group that does not exist is caught here, before its items are collected.
    if (!groups->getItem(group, true)) return {};
    return toResources(consumeItems({group}), filter, onlyLacking);
}
QUIRA_API(GetCapsuleResetGeneralComsume)

void r_ApplyForResetCapsule(lua_State*, const int& card, const int& kind)
{
    cards()->Unit_Set_CZ_ResetCapsule_Req(key(card), uint8_t(kind));
}
QUIRA_API(ApplyForResetCapsule)

std::vector<ResourceData> r_GetAwardFromResetCard(lua_State*, const int& filter)
{
    std::vector<Config::AwardItem> items;
    // The results kept by the card module are rewritten as award items so that they pass through
    // the same converter and filter as the training awards.
    for (const Unit_Set::ResetResult& r : cards()->getResetResults()) {
        Config::AwardItem item;
        item.key.kind = r.type;
        // The key is written to both body fields, whatever the type, so the converter finds it in
        // whichever of the two it reads.
        item.key.body.fund = r.key;
        item.key.body.craft = r.key;
        item.count = r.amount;
        items.push_back(item);
    }
    std::vector<ResourceData> out;
    getResourceDataFromAwardItemVec(items, filter, out);
    return out;
}
QUIRA_API(GetAwardFromResetCard)

namespace {
#define E(Name, Mask) {#Name, Mask, &l_##Name}
// The mask limits where a function is offered. ProcessCapsuleTrain and ApplyForResetCapsule, which
// send requests, carry kCardRequests, unlike the queries around them; a new row needs its mask
// chosen with the same care.
const QuiraApiEntry kCardTrainingFunctions[] = {
    E(GetCapsuleTrainForFaculty, kCardSpaces),
    E(GetCapsuleTrainForEvolution, kCardSpaces),
    E(GetCapsuleTrainChangeTrends, kCardSpaces),
    E(GetCapsuleTrainConsume, kCardSpaces),
    E(GetCapsuleTrainConsumeByCardID, kCardSpaces),
    E(GetCapsuleTrainAwards, kCardSpaces),
    E(ProcessCapsuleTrain, kCardRequests),
    E(ProcessTrainCapsuleFacutlyType, QS_ALL),
    E(GetTrainCapsuleFacutlyConsume, QS_ALL),
    E(GetTrainCapsuleFacutlyDemand, QS_ALL),
    E(GetTrainCapsuleFacutlyResultType, QS_ALL),
    E(GetTrainCapsuleFacutlyTypeExpChange, kCardSpaces),
    E(GetCapsuleFacutlyTrainUpdateCard, kCardSpaces),
    E(GetTalentTrendByTrendCategoryID, QS_ALL),
    E(GetCurCardTalentCategoryTrend, QS_ALL),
    E(ComputeCardTalentProbableCategory, QS_ALL),
    E(GetCardGenerateTalentProbableTrend, QS_ALL),
    E(GetCardGenerateFacultyProbableTrends, QS_ALL),
    E(GetCardGenerateMaxGenerate, QS_ALL),
    E(GetFacultyIDName, QS_ALL),
    E(GetCapsuleResetGeneralComsume, kCardSpaces),
    E(ApplyForResetCapsule, kCardRequests),
    E(GetAwardFromResetCard, kCardSpaces),
};
#undef E
} // namespace

const QuiraApiTable& cardTrainingApiTable()
{
    // Created on first use and never rebuilt, so every caller shares one table.
    static const QuiraApiTable table = QUIRA_API_TABLE("card training", kCardTrainingFunctions);
    return table;
}
