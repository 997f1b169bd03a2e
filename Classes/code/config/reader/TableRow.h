#pragma once
// The record of one id from a table's registered reader: what the modules and the
// script functions look up when they need a single row.
#include <cstdint>

#include "framework/service/Module.h"

// The record of the reader R under the id (the reader's one-entry cache is used); null
// when the reader or the record is missing.
template <class R> auto tableRow(uint32_t id) -> decltype(Tarvik::Module<R>::m_instance->getItem(id, true))
{
    R* reader = Tarvik::reader<R>();
    if (reader == nullptr)
        return nullptr;
    return reader->getItem(id, true);
}
