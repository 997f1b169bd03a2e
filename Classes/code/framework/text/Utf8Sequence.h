#pragma once
// UTF-8 byte tests shared by the text checks; internal to framework/text.
#include <cstddef>
#include <string>

#include "framework/text/StringHelper.h"

namespace Utf8Sequence {

inline bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Bytes of the valid sequence at i, or 0 when it is invalid or cut.
inline size_t validAt(const std::string& text, size_t i)
{
    int n = StringCheck::utf8LeadLength(static_cast<unsigned char>(text[i]));
    if (n <= 0 || i + size_t(n) > text.size())
        return 0;
    for (int k = 1; k < n; ++k)
        if (!isContinuation(static_cast<unsigned char>(text[i + k])))
            return 0;
    return size_t(n);
}

} // namespace Utf8Sequence
