#pragma once
// Values the modules hand to scripts as packed blobs: numbers and flags are
// four bytes each (a flag holds 0 or 1), texts their stream form.
#include <cstdint>
#include <string>

#include "framework/stream/TinyBinary.h"

namespace ScriptBlobs {

inline Tarvik::TinyBinary ofInt(int32_t v)
{
    Tarvik::TinyBinary b;
    b << v;
    return b;
}
inline Tarvik::TinyBinary ofU32(uint32_t v)
{
    Tarvik::TinyBinary b;
    b << v;
    return b;
}
inline Tarvik::TinyBinary ofBool(bool v) { return ofInt(v ? 1 : 0); }
inline Tarvik::TinyBinary ofText(const char* v)
{
    Tarvik::TinyBinary b;
    b << std::string(v ? v : "");
    return b;
}

} // namespace ScriptBlobs
