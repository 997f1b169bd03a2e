#pragma once
// Tables for script API tests: rows written by the table writer and loaded
// through the registered reader's own load.
#include <string>
#include <vector>

#include "config/codec/WriteArchive.h"
#include "framework/service/Module.h"

template <class R, class T> void loadRows(const std::vector<T>& rows)
{
    R* reader = Tarvik::Module<R>::create();
    std::string bytes = Config::Codec::writeTable(rows);
    reader->clearData();
    reader->load(bytes.data(), bytes.size(), R::FileName);
}

// Leaves the reader loaded and empty for the next test.
template <class R> void emptyTable() { loadRows<R>(std::vector<typename R::Record>{}); }
