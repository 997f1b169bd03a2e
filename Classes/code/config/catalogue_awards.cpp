// The catalogue group of the award, demand and consume readers, compiled apart from the
// other groups.
#include "config/catalogue_group.h"

#include "config/groups.h"

namespace Config {

// Award, demand and consume groups.
std::vector<CatalogueEntry> awardReaders()
{
    return {
        KELM_CATALOGUE_READER(AwardTableInfoReader, AwardTableInfo),
        KELM_CATALOGUE_READER(AwardGroupInfoReader, AwardGroupInfo),
        KELM_CATALOGUE_READER(DemandGroupInfoReader, DemandGroupInfo),
        KELM_CATALOGUE_READER(AwardPoolInfoReader, AwardPoolInfo),
        KELM_CATALOGUE_READER(ConsumeGroupInfoReader, ConsumeGroupInfo),
    };
}

} // namespace Config
