// GetLastChapterLevel over 50 chapters of 20 finished levels (the walk goes to
// the end), called from Lua, beside a bare walk over the same records with the
// same finished-flag lookups. Goal: within 2x.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "config/campaign.h"
#include "modules/quest/Quest_Set.h"
#include "support/BenchTables.h"
#include "support/LuaChunk.h"
#include "support/SideBySide.h"

// Times a chapter query called through Lua against a native walk over the same config records. The
// setup loads chapters and levels into the global readers, then gives the same finished marks to
// Quest_Set and to a local map. The baseline reads the readers and that map, so the setup has to
// run before either side is timed.
int l_GetLastChapterLevel(lua_State* L);

namespace {

using benchsupport::loadRows;

constexpr uint32_t kChapters = 50, kLevels = 20;

// Level c * 100 + l of chapter c, finished under quest of the same number.
void setUpCampaign(std::map<Config::QuestAchievementKey, uint32_t>& finished)
{
    std::vector<Config::ChapterInfo> chapters;
    std::vector<Config::ChapterLevelInfo> levels;
    std::vector<Proto::QuestAchievementEntry> entries;
    for (uint32_t c = 1; c <= kChapters; ++c) {
        Config::ChapterInfo chapter;
        chapter.id = c;
        for (uint32_t l = 0; l < kLevels; ++l) {
            // Ids stay unique while a chapter has at most 100 levels: chapter 1 holds 100 to 119
            // and chapter 50 holds 5000 to 5019.
            uint32_t id = c * 100 + l;
            chapter.levels.push_back(id);
            Config::ChapterLevelInfo level;
            level.id = id;
            level.assessmentKey = {id, 2};
            levels.push_back(level);
            // The entry and the map key both pair the id with 1, the pair bareLastLevel looks up.
            // It does not read the 2 in assessmentKey.
            entries.push_back({id, 1, 1});
            finished[{id, 1}] = 1;
        }
        chapters.push_back(chapter);
    }
    loadRows<ChapterInfoReader>(chapters);
    loadRows<ChapterLevelInfoReader>(levels);
    Quest_Set::getInstance()->init();
    Quest_Set::getInstance()->Quest_Set_ZC_AchievementStatusUpdated_Ntf(entries);
}

// Returns the first unfinished level, the last level when all are finished, or -1 when there are
// none. With this data it passes all 1,000 levels and returns 5019.
int bareLastLevel(const std::map<Config::QuestAchievementKey, uint32_t>& finished)
{
    int last = -1;
    const ChapterLevelInfoReader* levels = Tarvik::Module<ChapterLevelInfoReader>::m_instance;
    for (const Config::ChapterInfo& c : Tarvik::Module<ChapterInfoReader>::m_instance->records())
        for (uint32_t id : c.levels) {
            const Config::ChapterLevelInfo* level = levels->records().find(id);
            // A level id without a record counts as unfinished: the iterator becomes end() and the
            // next test stops there.
            auto it = level ? finished.find({level->assessmentKey.questId, 1}) : finished.end();
            if (it == finished.end() || it->second == 0) return int(id);
            last = int(id);
        }
    return last;
}

void BM_GetLastChapterLevel(benchmark::State& state)
{
    std::map<Config::QuestAchievementKey, uint32_t> finished;
    setUpCampaign(finished);
    benchsupport::LuaChunk call(&l_GetLastChapterLevel, "GetLastChapterLevel", "return GetLastChapterLevel()");
    benchsupport::sideBySide(
        state, [&] { call.run(); }, [&] { benchmark::DoNotOptimize(bareLastLevel(finished)); }, benchsupport::Goal::ratioAtMost(2.0));
    Quest_Set::getInstance()->init();
}
BENCHMARK(BM_GetLastChapterLevel)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
