#pragma once
// Counts the heap calls (malloc, calloc, realloc and the aligned forms) of the
// whole benchmark binary, Lua's and the libraries' included, so rows can report
// heap calls per frame or per event.
#include <cstdint>

namespace benchsupport {
uint64_t heapCalls();
} // namespace benchsupport
