#pragma once
// The economy tables the property module reads, loaded from rows written by
// the table writer.
#include <string>
#include <vector>

#include "config/codec/WriteArchive.h"
#include "config/economy.h"

namespace modtest {

template <class R, class T> R* loadTable(const std::vector<T>& rows)
{
    R* r = Tarvik::Module<R>::create();
    std::string bytes = Config::Codec::writeTable(rows);
    r->clearData();
    r->load(bytes.data(), bytes.size(), R::FileName);
    return r;
}

inline Config::FundTypeInfo fundType(uint32_t id, uint32_t growthProperty = 0, uint32_t boundProperty = 0)
{
    Config::FundTypeInfo f;
    f.id = id;
    f.growthProperty = growthProperty;
    f.boundProperty = boundProperty;
    return f;
}

// The funds the gateway scenarios send (7 role level, 1000 balance), neither
// regenerating, and no properties, crafts or conversions.
inline void loadDefaultPlayerTables()
{
    loadTable<FundTypeInfoReader>(std::vector<Config::FundTypeInfo>{fundType(7), fundType(1000)});
    loadTable<RolePropertyInfoReader>(std::vector<Config::RolePropertyInfo>{});
    loadTable<FundChargingInfoReader>(std::vector<Config::FundChargingInfo>{});
    loadTable<FundConvertInfoReader>(std::vector<Config::FundConvertInfo>{});
    loadTable<CraftInfoReader>(std::vector<Config::CraftInfo>{});
}

} // namespace modtest
