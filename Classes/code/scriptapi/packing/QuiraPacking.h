#pragma once
// Packing script values into serialised values ("Encrypt" means packing; no cipher).
#include <vector>

#include <lua.hpp>

#include "framework/stream/TinyBinary.h"
#include "scriptapi/binding/QuiraRecords.h"

namespace Tarvik {
BufferStream& operator<<(BufferStream& s, const AbsorbedCapsule& v);
BufferStream& operator>>(BufferStream& s, AbsorbedCapsule& v);
} // namespace Tarvik

// Tags of the values scripts exchange, each with its value type.
enum QuiraNetTag { QNT_PLAYERID, QNT_FACULTY_TRAIN_TYPE, QNT_FACULTY_CATEGORY, QNT_SCRAMBLERECORDID, QNT_REPLAYCODE };
template <QuiraNetTag T> struct QuiraTagType {
    using type = int;
};
template <> struct QuiraTagType<QNT_REPLAYCODE> {
    using type = const char*;
};

template <QuiraNetTag T> Tarvik::TinyBinary r_common_serialize(const typename QuiraTagType<T>::type& value);
template <QuiraNetTag T> int r_common_unSerialize(const Tarvik::TinyBinary& value);

// Native callers (game modules) pass a null state.
int r_EncryptDataToInt(lua_State* L, const Tarvik::TinyBinary& value);
Tarvik::TinyBinary r_IntDataToEncrypt(lua_State* L, const int& value);
Tarvik::TinyBinary r_StringToEncrypt(lua_State* L, const char* const& value);
Tarvik::TinyBinary r_EncryptdatalistToEncryptdata(lua_State* L, const std::vector<Tarvik::TinyBinary>& list);
std::vector<Tarvik::TinyBinary> r_EncryptdataToEncryptdataList(lua_State* L, const Tarvik::TinyBinary& value);
