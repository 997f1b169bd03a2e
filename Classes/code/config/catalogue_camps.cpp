// The catalogue group of the camp and rank readers, compiled apart from the other groups.
#include "config/catalogue_group.h"

#include "config/camps.h"

namespace Config {

// Camps and military ranks.
std::vector<CatalogueEntry> campReaders()
{
    return {
        KELM_CATALOGUE_READER(CampInfoReader, CampInfo),
        KELM_CATALOGUE_READER(MilitaryRankInfoReader, MilitaryRankInfo),
    };
}

} // namespace Config
