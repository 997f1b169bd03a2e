// The catalogue group of the production readers, compiled apart from the other groups.
#include "config/catalogue_group.h"

#include "config/buildings.h"
#include "config/production.h"

namespace Config {

// Buildings, farms and production rules.
std::vector<CatalogueEntry> productionReaders()
{
    return {
        KELM_CATALOGUE_READER(BuildingInfoReader, buildingInfo),
        KELM_CATALOGUE_READER(FarmInfoReader, farmInfo),
        KELM_CATALOGUE_READER(ProduceRuleInfoReader, ProduceRuleInfo),
        KELM_CATALOGUE_READER(ProduceLineTypeInfoReader, ProduceLineTypeInfo),
        KELM_CATALOGUE_READER(ProduceOccupyTypeInfoReader, ProduceOccupyTypeInfo),
        KELM_CATALOGUE_READER(ProduceAccelerateRuleInfoReader, ProduceAccelerateRuleInfo),
    };
}

} // namespace Config
