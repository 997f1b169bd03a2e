#pragma once
// Tables for benchmarks: rows written by the table writer and loaded through the
// registered reader's own load.
#include <string>
#include <vector>

#include "config/codec/WriteArchive.h"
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

} // namespace benchsupport
