#pragma once
// Table lookups of the query functions: a missing reader or record is "no record",
// and a missing text is the shared empty text.
#include <cstdint>
#include <memory>
#include <string>

#include "config/reader/TableRow.h"

// The text lookups answer when they find nothing.
extern const std::string NULLString;

// The string-table text of the id in the current language; NULLString when none.
const char* tableText(uint32_t textId);
