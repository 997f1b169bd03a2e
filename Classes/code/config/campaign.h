#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "config/ClientString.h"
#include "config/economy.h"
#include "config/items.h"
#include "config/reader/DataReaderEx.h"

// The campaign's chapters and chapter levels (toll gates), and the
// achievement rewards grouped under a code.
namespace Config {

struct ChapterLevelInfo {
    uint32_t id = 0;
    uint32_t number = 0;
    uint32_t deployTemplate = 0; // the defenders' DeployTemplateInfo
    std::vector<uint32_t> demandGroups;
    std::vector<uint32_t> consumeGroups; // the cost of an attack
    std::vector<uint32_t> thirdList;
    uint32_t secondNumber = 0;
    QuestAchievementKey questKey;      // the achievement the level stands for; its quest keys the index
    QuestAchievementKey assessmentKey; // records the level's result
    QuestAchievementKey thirdKey;
    std::vector<FundResourcesInfo> resources;
    uint32_t description = 0; // text id
    uint32_t name = 0;        // text id
    ClientString icon;
    uint32_t fourthNumber = 0;
    uint32_t fifthNumber = 0;
    uint32_t formation = 0;
    uint32_t attackStrategyFormation = 0;
    std::vector<uint32_t> attackStrategyRaces;
    uint32_t sweepRule = 0; // production rule sweeping the level
    template <class A> void fields(A& a)
    {
        a("id", id)("number", number)("deployTemplate", deployTemplate)("demandGroups", demandGroups);
        a("consumeGroups", consumeGroups)("thirdList", thirdList)("secondNumber", secondNumber);
        a("questKey", questKey)("assessmentKey", assessmentKey)("thirdKey", thirdKey)("resources", resources);
        a("description", description)("name", name)("icon", icon)("fourthNumber", fourthNumber);
        a("fifthNumber", fifthNumber)("formation", formation)("attackStrategyFormation", attackStrategyFormation);
        a("attackStrategyRaces", attackStrategyRaces)("sweepRule", sweepRule);
    }
};

struct ChapterInfo {
    uint32_t id = 0;
    uint32_t name = 0;  // text id
    uint32_t title = 0; // text id
    Tarvik::String<64> modeCode;
    ClientString background;
    std::vector<uint32_t> levels; // in play order
    uint32_t explorationRule = 0; // production rule exploring the chapter
    template <class A> void fields(A& a)
    {
        a("id", id)("name", name)("title", title)("modeCode", modeCode)("background", background)("levels", levels);
        a("explorationRule", explorationRule);
    }
};

struct AchievementListInfo {
    uint32_t id = 0;
    uint32_t name = 0;        // text id
    uint32_t description = 0; // text id
    Tarvik::String<64> code;  // the list the entry belongs to
    Tarvik::String<64> awardSheetCode;
    std::vector<uint32_t> fetchedDemandGroups;
    std::vector<uint32_t> openDemandGroups;
    ClientString icon;
    uint32_t progressScaleType = 0;
    template <class A> void fields(A& a)
    {
        a("id", id)("name", name)("description", description)("code", code)("awardSheetCode", awardSheetCode);
        a("fetchedDemandGroups", fetchedDemandGroups)("openDemandGroups", openDemandGroups)("icon", icon);
        a("progressScaleType", progressScaleType);
    }
};

} // namespace Config

class ChapterLevelInfoReader : public DataReaderEx<Config::ChapterLevelInfo, ChapterLevelInfoReader> {
public:
    static constexpr const char* FileName = "ChapterLevelInfo.dat";
    ChapterLevelInfoReader() : DataReaderEx(FileName) {}

    int initial() override;
    // The level standing for the quest (of several, the largest id); null when
    // none. Valid until the next initial().
    const uint32_t* getLevelFromQuest(uint32_t quest) const;

protected:
    void clearIndexes() override { m_byQuest.clear(); }

private:
    std::map<uint32_t, uint32_t> m_byQuest;
};

class ChapterInfoReader : public DataReaderEx<Config::ChapterInfo, ChapterInfoReader> {
public:
    static constexpr const char* FileName = "ChapterInfo.dat";
    ChapterInfoReader() : DataReaderEx(FileName) {}
};

class AchievementListInfoReader : public DataReaderEx<Config::AchievementListInfo, AchievementListInfoReader> {
public:
    static constexpr const char* FileName = "AchievementListInfo.dat";
    AchievementListInfoReader() : DataReaderEx(FileName) {}
};
