#pragma once
// Tables for benchmarks: rows written by the table writer and loaded through the
// registered reader's own load.
#include <string>
#include <vector>

#include "config/codec/WriteArchive.h"
#include "config/groups.h"
#include "framework/service/Module.h"

namespace benchsupport {

template <class R, class T> R* loadRows(const std::vector<T>& rows)
{
    R* reader = Tarvik::Module<R>::create();
    std::string bytes = Config::Codec::writeTable(rows);
    reader->clearData();
    reader->load(bytes.data(), bytes.size(), R::FileName);
    return reader;
}

// A demand for a craft at a level in [min, max].
inline Config::DemandItem craftDemand(uint32_t craft, uint32_t min, uint32_t max)
{
    Config::DemandItem d;
    d.kind = Config::DEMAND_CRAFT;
    d.slot1 = craft;
    d.slot2 = min;
    d.slot3 = max;
    return d;
}

} // namespace benchsupport
