#pragma once
// Bringing 64-bit results of arithmetic on outside or script numbers back to
// 32 bits without a signed overflow: either saturated or as the low 32 bits.
#include <cstdint>
#include <limits>

namespace Tarvik {

// The nearest int: values beyond the int range stop at its ends.
inline int clampToInt(int64_t v)
{
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return int(v);
}

// The low 32 bits as an int, as 32-bit arithmetic that wraps would give them.
inline int low32(int64_t v)
{
    return int(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

} // namespace Tarvik
