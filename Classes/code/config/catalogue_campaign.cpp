// The catalogue group of the campaign readers, compiled apart from the other groups.
#include "config/catalogue_group.h"

#include "config/activity.h"
#include "config/campaign.h"
#include "config/novice.h"

namespace Config {

// Chapters, achievements, activities and the tutorial chain.
std::vector<CatalogueEntry> campaignReaders()
{
    return {
        KELM_CATALOGUE_READER(ChapterLevelInfoReader, ChapterLevelInfo),
        KELM_CATALOGUE_READER(ChapterInfoReader, ChapterInfo),
        KELM_CATALOGUE_READER(AchievementListInfoReader, AchievementListInfo),
        KELM_CATALOGUE_READER(NoviceInfoReader, novice),
        KELM_CATALOGUE_READER(ActivityInfoReader, ActivityInfo),
    };
}

} // namespace Config
