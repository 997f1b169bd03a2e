// The campaign screens: chapters in key order, each an ordered list of levels,
// the player's progress as the quest module keeps it, and what a level asks
// and costs.
#include <string>
#include <vector>

#include "config/ResourceData.h"
#include "config/campaign.h"
#include "config/cards/stars.h"
#include "config/groups.h"
#include "config/templates.h"
#include "modules/quest/Quest_Set.h"
#include "modules/cards/Unit_Set.h"
#include "modules/property/Property_Set.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/binding/QuiraStub.h"
#include "scriptapi/binding/QuiraTableRows.h"
#include "scriptapi/binding/QuiraTexts.h"
#include "scriptapi/economy/ProduceRuleScan.h"

namespace {

// Joins the static chapter and level tables with the progress held by Quest_Set and the current
// level held by Unit_Set. Single lookups fetch one row through chapter() or level() and answer an
// empty value, 0 or -1 when it is missing. Questions about order or progress walk the chapters
// with forEachChapter and ask finished() level by level. Costs and demands are expanded from the
// level's groups, optionally filtered by Property_Set, then converted for the script. A script
// sets the current level before it attacks, since the attack call takes no level id.
constexpr QuiraSpaceMask QS_CAMPAIGN = qsType(0) | qsType(5) | qsType(8);
// Choosing and attacking a level edits the formation: the UI and card spaces only.
constexpr QuiraSpaceMask QS_CAMPAIGN_EDIT = qsType(0) | qsType(5);

// Gives a null pointer when there is no such chapter, so callers test the result before reading
// it.
ChapterInfoReader::Pointer chapter(int id) { return tableRow<ChapterInfoReader>(static_cast<uint32_t>(id)); }
// The level counterpart of chapter(), with the same null result to test for.
ChapterLevelInfoReader::Pointer level(int id) { return tableRow<ChapterLevelInfoReader>(static_cast<uint32_t>(id)); }

// Every chapter in key order; none without the table.
template <class F> void forEachChapter(F&& visit)
{
    // The visitor has no way to stop the walk: a return inside it leaves just the current chapter.
    // Callers that are finished early keep a flag and skip the remaining chapters themselves.
    if (const ChapterInfoReader* chapters = Tarvik::Module<ChapterInfoReader>::m_instance)
        for (const Config::ChapterInfo& c : chapters->records()) visit(c);
}

bool finished(uint32_t levelId) { return Quest_Set::getInstance()->Quest_Set_getLevelAchievementIsFinished(levelId); }

// The first unfinished level of the walked chapters; else the last one
// visited, which `fallback` carries across calls; -1 when none was visited.
int firstUnfinished(const Config::ChapterInfo& c, int& fallback, bool& found)
{
    // With levels 11, 12, 13 and only 11 finished, this sets found and returns 12, leaving
    // fallback at 11. With all three finished, found stays false and both the result and fallback
    // are 13.
    for (uint32_t id : c.levels) {
        if (!finished(id)) {
            found = true;
            return static_cast<int>(id);
        }
        // Recorded for finished levels as they are passed, so a later chapter with no levels
        // leaves the previous chapter's last level in place.
        fallback = static_cast<int>(id);
    }
    return fallback;
}

} // namespace

int r_GetNextLevel(lua_State*, const int& levelId)
{
    // Lives outside the visitor so that it survives the step from one chapter to the next. With
    // chapters {101, 102} and {201}, asking for 102 sets it on the last level of the first chapter
    // and 201 is taken from the second.
    bool takeNext = false;
    // Starts as the level asked for, so the last level of the last chapter, an unknown level or a
    // missing table gives the same id back. A script sees "no next level" as an unchanged id.
    int next = levelId;
    bool done = false;
    forEachChapter([&](const Config::ChapterInfo& c) {
        for (uint32_t id : c.levels) {
            // Skips the chapters that come after the answer, since the walk itself goes on.
            if (done) return;
            if (takeNext) {
                next = static_cast<int>(id);
                done = true;
                return;
            }
            // Set after the check above, so the matching level never returns itself and the
            // following one is taken on the next pass.
            takeNext = id == static_cast<uint32_t>(levelId);
        }
    });
    return next;
}
QUIRA_API(GetNextLevel)

int r_GetLevelToChapter(lua_State*, const int& levelId)
{
    int found = -1;
    forEachChapter([&](const Config::ChapterInfo& c) {
        // A non-negative result doubles as the stop signal, so the first chapter in key order wins
        // if a level is listed in several.
        if (found >= 0) return;
        for (uint32_t id : c.levels)
            if (id == static_cast<uint32_t>(levelId)) {
                found = static_cast<int>(c.id);
                return;
            }
    });
    // Still -1 when no chapter lists the level.
    return found;
}
QUIRA_API(GetLevelToChapter)

std::vector<int> r_GetChapterNum(lua_State*)
{
    std::vector<int> ids;
    // Gives the chapter ids themselves, in key order, not a number; the count is the length of the
    // list.
    forEachChapter([&](const Config::ChapterInfo& c) { ids.push_back(static_cast<int>(c.id)); });
    return ids;
}
QUIRA_API(GetChapterNum)

int r_GetCurLevelQuestAssess(lua_State*)
{
    return static_cast<int>(Quest_Set::getInstance()->Quest_Set_getCurLevelQuestAssess());
}
QUIRA_API(GetCurLevelQuestAssess)

int r_GetLevelAttackStateType(lua_State*, const int& levelId)
{
    return Quest_Set::getInstance()->Quest_Set_getLevelAttackStateType(levelId);
}
QUIRA_API(GetLevelAttackStateType)

int r_GetLastChapterLevelByCode(lua_State*, const char* const& code)
{
    // Shared by all matching chapters. If every level of that mode is finished, it holds the last
    // one visited and becomes the answer; if no chapter matches, it is still -1.
    int fallback = -1;
    bool found = false;
    int answer = -1;
    forEachChapter([&](const Config::ChapterInfo& c) {
        // The codes are compared by their characters, not by pointer. Testing found first keeps
        // later chapters from overwriting the answer once an unfinished level has turned up.
        if (!found && std::string(c.modeCode.c_str()) == code) answer = firstUnfinished(c, fallback, found);
    });
    return found ? answer : fallback;
}
QUIRA_API(GetLastChapterLevelByCode)

int r_GetLastChapterLevel(lua_State*)
{
    int fallback = -1;
    bool found = false;
    int answer = -1;
    forEachChapter([&](const Config::ChapterInfo& c) {
        // The same search as GetLastChapterLevelByCode without the mode filter, so the chapters of
        // all modes count as one sequence in key order.
        if (!found) answer = firstUnfinished(c, fallback, found);
    });
    return found ? answer : fallback;
}
QUIRA_API(GetLastChapterLevel)

int r_GetChapterLevelAchievement(lua_State*, const int& levelId)
{
    return static_cast<int>(
        Quest_Set::getInstance()->Quest_Set_getChapterLevelAchievementAssessment(static_cast<uint32_t>(levelId)));
}
QUIRA_API(GetChapterLevelAchievement)

int r_GetChapterAchievement(lua_State*, const int& chapterId)
{
    return static_cast<int>(
        Quest_Set::getInstance()->Quest_Set_getChapterAchievementAssessment(static_cast<uint32_t>(chapterId)));
}
QUIRA_API(GetChapterAchievement)

std::string r_GetChapterLevelResource(lua_State*, const int& levelId, const int& key)
{
    // The first resource with a matching key is returned. An unknown level and a level without
    // that key both give an empty string.
    if (auto l = level(levelId))
        for (const auto& resource : l->resources)
            if (resource.key == static_cast<uint32_t>(key)) return resource.name.str();
    return std::string();
}
QUIRA_API(GetChapterLevelResource)

std::string r_GetTollGateIcon(lua_State*, const int& levelId)
{
    auto l = level(levelId);
    return l ? l->icon.str() : std::string();
}
QUIRA_API(GetTollGateIcon)

std::string r_GetTollGateDescription(lua_State*, const int& levelId)
{
    auto l = level(levelId);
    // Descriptions, titles and names pass through quiraText, while icons, backgrounds and mode
    // codes are returned as stored.
    return l ? quiraText(l->description) : std::string();
}
QUIRA_API(GetTollGateDescription)

std::vector<ResourceData> r_GetChapterLevelCost(lua_State*, const int& levelId, const int& resourceType,
                                                const bool& onlyUnpaid)
{
    std::vector<ResourceData> out;
    auto l = level(levelId);
    ConsumeGroupInfoReader* groups = Tarvik::Module<ConsumeGroupInfoReader>::m_instance;
    // An unknown level or a missing group table gives an empty list, the same answer as a level
    // that costs nothing.
    if (!l || !groups) return out;
    std::vector<Config::ConsumeItem> items;
    groups->getConsumeItemVec(l->consumeGroups, items);
    // The filter works on raw consume items, so it has to run before they are converted to
    // ResourceData. The module's reply replaces the whole list.
    if (onlyUnpaid) items = Property_Set::getInstance()->Property_Set_checkFailedConsumes(items);
    // resourceType is handed to the converter unchanged; the filter above does not look at it.
    getResourceDataFromConsumeVec(items, resourceType, out);
    return out;
}
QUIRA_API(GetChapterLevelCost)

std::vector<ResourceData> r_GetChapterLevelDemand(lua_State*, const int& levelId, const int& resourceType,
                                                  const bool& onlyUnmet)
{
    std::vector<ResourceData> out;
    auto l = level(levelId);
    DemandGroupInfoReader* groups = Tarvik::Module<DemandGroupInfoReader>::m_instance;
    if (!l || !groups) return out;
    std::vector<Config::DemandItem> items;
    groups->getDemandItemVec(l->demandGroups, items);
    // Demands follow the same order as costs: expand the groups, filter the raw items if asked,
    // then convert. Without the flag the full requirement is listed, whatever the player holds.
    if (onlyUnmet) items = Property_Set::getInstance()->Property_Set_checkFailedDemands(items);
    getResourceDataFromDemandVec(items, resourceType, out);
    return out;
}
QUIRA_API(GetChapterLevelDemand)

std::string r_GetChapterModeCode(lua_State*, const int& chapterId)
{
    auto c = chapter(chapterId);
    return c ? std::string(c->modeCode.c_str()) : std::string();
}
QUIRA_API(GetChapterModeCode)

std::string r_GetChapterBackground(lua_State*, const int& chapterId)
{
    auto c = chapter(chapterId);
    return c ? c->background.str() : std::string();
}
QUIRA_API(GetChapterBackground)

int r_GetChapterLevelNum(lua_State*, const int& chapterId)
{
    auto c = chapter(chapterId);
    // 0 stands for an unknown chapter as well as for one without levels.
    return c ? static_cast<int>(c->levels.size()) : 0;
}
QUIRA_API(GetChapterLevelNum)

std::string r_GetChapterTitle(lua_State*, const int& chapterId)
{
    auto c = chapter(chapterId);
    return c ? quiraText(c->title) : std::string();
}
QUIRA_API(GetChapterTitle)

std::string r_GetChapterName(lua_State*, const int& chapterId)
{
    auto c = chapter(chapterId);
    return c ? quiraText(c->name) : std::string();
}
QUIRA_API(GetChapterName)

std::vector<int> r_GetChapterLevel(lua_State*, const int& chapterId)
{
    std::vector<int> ids;
    if (auto c = chapter(chapterId))
        for (uint32_t id : c->levels) ids.push_back(static_cast<int>(id));
    // Keeps the chapter's own level order, which is also the order GetNextLevel and
    // GetChapterLevelOverNum follow.
    return ids;
}
QUIRA_API(GetChapterLevel)

int r_GetChapterLevelOverNum(lua_State*, const int& chapterId)
{
    auto c = chapter(chapterId);
    if (!c) return 0;
    int over = 0;
    for (uint32_t id : c->levels) {
        // Stops at the first gap, so this counts the finished levels at the start of the chapter
        // and not all of them: finished, finished, unfinished, finished gives 2. The result is
        // also the index of the first unfinished level, or the level count when all are done.
        if (!finished(id)) break;
        ++over;
    }
    return over;
}
QUIRA_API(GetChapterLevelOverNum)

// The role model of the level's first flagged defender that resolves to an
// appearance; -1 when none does.
int r_GetChapterLevelTitlePet(lua_State*, const int& levelId)
{
    auto l = level(levelId);
    // The empty Pointer gives both branches the same type and lets an unknown level and a missing
    // deploy template share the check below.
    auto deploy = l ? tableRow<DeployTemplateInfoReader>(l->deployTemplate) : DeployTemplateInfoReader::Pointer();
    if (!deploy) return -1;
    for (const Config::DeployUnitConfig& unit : deploy->units) {
        // Units without the mark are passed over even if they would resolve to an appearance.
        if (unit.titleMark == 0) continue;
        auto unitTemplate = tableRow<UnitTemplateInfoReader>(unit.unitTemplate);
        auto appearance = unitTemplate ? tableRow<UnitAppearanceInfoReader>(unitTemplate->appearance)
                                       : UnitAppearanceInfoReader::Pointer();
        // A marked unit with a missing template or appearance does not end the search; the loop
        // goes on to the next marked one.
        if (appearance) return static_cast<int>(appearance->model);
    }
    return -1;
}
QUIRA_API(GetChapterLevelTitlePet)

// The production rules whose demands ask for the level's achievement at 1.
std::vector<int> r_GetChapterLevelClearUnlockProduceLineInfo(lua_State*, const int& levelId)
{
    auto l = level(levelId);
    // The search uses the level's quest key, not its id, which is why the row is needed first. An
    // unknown level gives an empty list.
    return l ? listProducesDemandByAchivement(l->questKey, 1, 1) : std::vector<int>();
}
QUIRA_API(GetChapterLevelClearUnlockProduceLineInfo)

// ---- the current level, kept by the card module

int r_GetCurLevel(lua_State*) { return Unit_Set::getInstance()->Unit_Set_getCurLevel(); }
QUIRA_API(GetCurLevel)

// Announces the level's defenders at once; an unknown level changes nothing.
void r_SetCurChapterLevel(lua_State*, const int& levelId) { Unit_Set::getInstance()->Unit_Set_enterChapterLevel(levelId); }
// GetCurLevel and AttackCurChapterLevel take no id and rely on the level Unit_Set holds, so a
// script calls this before either of them.
QUIRA_API(SetCurChapterLevel)

// Submits the edited formation, then challenges the current level unless a
// challenge is still unanswered.
void r_AttackCurChapterLevel(lua_State*) { Unit_Set::getInstance()->Unit_Set_attackCurChapterLevel(); }
QUIRA_API(AttackCurChapterLevel)

namespace {
// Names and pointers are written out by hand here, so each string must be kept in step with its l_
// function. The two entries that choose or attack a level carry the narrower QS_CAMPAIGN_EDIT
// mask.
const QuiraApiEntry kChapters[] = {
    {"GetNextLevel", QS_CAMPAIGN, &l_GetNextLevel},
    {"GetLevelToChapter", QS_CAMPAIGN, &l_GetLevelToChapter},
    {"GetChapterNum", QS_CAMPAIGN, &l_GetChapterNum},
    {"GetCurLevelQuestAssess", QS_CAMPAIGN, &l_GetCurLevelQuestAssess},
    {"GetLevelAttackStateType", QS_CAMPAIGN, &l_GetLevelAttackStateType},
    {"GetLastChapterLevelByCode", QS_CAMPAIGN, &l_GetLastChapterLevelByCode},
    {"GetLastChapterLevel", QS_CAMPAIGN, &l_GetLastChapterLevel},
    {"GetChapterLevelAchievement", QS_CAMPAIGN, &l_GetChapterLevelAchievement},
    {"GetChapterAchievement", QS_CAMPAIGN, &l_GetChapterAchievement},
    {"GetChapterLevelResource", QS_CAMPAIGN, &l_GetChapterLevelResource},
    {"GetTollGateIcon", QS_CAMPAIGN, &l_GetTollGateIcon},
    {"GetTollGateDescription", QS_CAMPAIGN, &l_GetTollGateDescription},
    {"GetChapterLevelCost", QS_CAMPAIGN, &l_GetChapterLevelCost},
    {"GetChapterLevelDemand", QS_CAMPAIGN, &l_GetChapterLevelDemand},
    {"GetChapterModeCode", QS_CAMPAIGN, &l_GetChapterModeCode},
    {"GetChapterBackground", QS_CAMPAIGN, &l_GetChapterBackground},
    {"GetChapterLevelNum", QS_CAMPAIGN, &l_GetChapterLevelNum},
    {"GetChapterTitle", QS_CAMPAIGN, &l_GetChapterTitle},
    {"GetChapterName", QS_CAMPAIGN, &l_GetChapterName},
    {"GetChapterLevel", QS_CAMPAIGN, &l_GetChapterLevel},
    {"GetChapterLevelOverNum", QS_CAMPAIGN, &l_GetChapterLevelOverNum},
    {"GetChapterLevelTitlePet", QS_CAMPAIGN, &l_GetChapterLevelTitlePet},
    {"GetChapterLevelClearUnlockProduceLineInfo", QS_CAMPAIGN, &l_GetChapterLevelClearUnlockProduceLineInfo},
    {"GetCurLevel", QS_CAMPAIGN, &l_GetCurLevel},
    {"AttackCurChapterLevel", QS_CAMPAIGN_EDIT, &l_AttackCurChapterLevel},
    {"SetCurChapterLevel", QS_CAMPAIGN_EDIT, &l_SetCurChapterLevel},
};
} // namespace

const QuiraApiTable& chapterApiTable()
{
    // Created on the first call and shared by later ones, so the returned reference stays valid
    // while the program runs.
    static const QuiraApiTable table = QUIRA_API_TABLE("chapter", kChapters);
    return table;
}
