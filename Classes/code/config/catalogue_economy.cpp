// The catalogue group of the economy readers, compiled apart from the other groups.
#include "config/catalogue_group.h"

#include "config/economy.h"
#include "config/shops.h"

namespace Config {

// Funds, crafts, building types, role properties and shops.
std::vector<CatalogueEntry> economyReaders()
{
    return {
        KELM_CATALOGUE_READER(FundChargingInfoReader, FundChargingInfo),
        KELM_CATALOGUE_READER(FundTypeInfoReader, FundTypeInfo),
        KELM_CATALOGUE_READER(FundConvertInfoReader, FundConvertInfo),
        KELM_CATALOGUE_READER(CraftInfoReader, CraftInfo),
        KELM_CATALOGUE_READER(BuildingTypeInfoReader, BuildingTypeInfo),
        KELM_CATALOGUE_READER(RolePropertyInfoReader, RolePropertyInfo),
        KELM_CATALOGUE_READER(shopInfoReader, shopInfo),
        KELM_CATALOGUE_READER(commodityInfoReader, commodityInfo),
    };
}

} // namespace Config
