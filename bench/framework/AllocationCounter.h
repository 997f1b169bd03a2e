#pragma once
// Counts global operator new calls in the benchmark binary, so benchmarks can
// report heap allocations per item.
#include <cstdint>

namespace kelmbench {
uint64_t allocationCount();
} // namespace kelmbench
