#pragma once
// Table lookups of the query functions: a missing reader or record is "no record",
// and a missing text is the shared empty text.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/service/Module.h"

// The text lookups answer when they find nothing.
extern const std::string NULLString;

// The record of the reader R under the id (the reader's one-entry cache is used); null
// when the reader or the record is missing.
template <class R> auto tableRow(uint32_t id) -> decltype(Tarvik::Module<R>::m_instance->getItem(id, true))
{
    R* reader = Tarvik::Module<R>::m_instance;
    if (reader == nullptr)
        return nullptr;
    return reader->getItem(id, true);
}

// The string-table text of the id in the current language; NULLString when none.
const char* tableText(uint32_t textId);
