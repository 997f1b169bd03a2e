#include "config/catalogue_group.h"

#include "config/activity.h"
#include "config/campaign.h"

namespace Config {

// Chapters, achievements and activities.
std::vector<CatalogueEntry> campaignReaders()
{
    return {
        KELM_CATALOGUE_READER(ChapterLevelInfoReader, ChapterLevelInfo),
        KELM_CATALOGUE_READER(ChapterInfoReader, ChapterInfo),
        KELM_CATALOGUE_READER(AchievementListInfoReader, AchievementListInfo),
        KELM_CATALOGUE_READER(ActivityInfoReader, ActivityInfo),
    };
}

} // namespace Config
