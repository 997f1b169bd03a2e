#pragma once
// Argument readers and result pushers of the script API, beyond the runtime's int, bool
// and text readers.
#include <string>
#include <vector>

#include <lua.hpp>

#include "framework/stream/TinyBinary.h"
#include "script/args/QuiraInputStack.h"
#include "scriptapi/binding/QuiraRecords.h"

// Lists stop at the first nil and never read past this element.
constexpr int QUIRA_LIST_MAX = 65535;

// Truncates toward zero; negatives give 0, values beyond the range the top; NaN gives 0.
unsigned quiraNumberToUnsigned(lua_Number n);

QuiraInputStack& operator>>(QuiraInputStack& in, unsigned& out);
QuiraInputStack& operator>>(QuiraInputStack& in, Tarvik::TinyBinary& out);
QuiraInputStack& operator>>(QuiraInputStack& in, Point2D& out);
QuiraInputStack& operator>>(QuiraInputStack& in, AbsorbedCapsule& out);
QuiraInputStack& operator>>(QuiraInputStack& in, ResourceData& out);
QuiraInputStack& operator>>(QuiraInputStack& in, UnlockBuildingInfo& out);
QuiraInputStack& operator>>(QuiraInputStack& in, UIActionQuiraData& out);
QuiraInputStack& operator>>(QuiraInputStack& in, std::vector<int>& out);
QuiraInputStack& operator>>(QuiraInputStack& in, std::vector<const char*>& out);
QuiraInputStack& operator>>(QuiraInputStack& in, std::vector<Tarvik::TinyBinary>& out);
QuiraInputStack& operator>>(QuiraInputStack& in, std::vector<Point2D>& out);
QuiraInputStack& operator>>(QuiraInputStack& in, std::vector<UIActionQuiraData>& out);

// Results, one script value each.
inline void quira_push(lua_State* L, int v) { lua_pushnumber(L, v); }
inline void quira_push(lua_State* L, unsigned v) { lua_pushnumber(L, v); }
inline void quira_push(lua_State* L, bool v) { lua_pushboolean(L, v ? 1 : 0); }
// Up to the first zero byte; a null text is nil.
inline void quira_push(lua_State* L, const char* v)
{
    if (v == nullptr)
        lua_pushnil(L);
    else
        lua_pushstring(L, v);
}
inline void quira_push(lua_State* L, const std::string& v) { lua_pushstring(L, v.c_str()); }
inline void quira_push(lua_State* L, const Tarvik::TinyBinary& v) { lua_pushlstring(L, v.getData(), v.getSize()); }
void quira_push(lua_State* L, const Point2D& v);
void quira_push(lua_State* L, const AbsorbedCapsule& v);
void quira_push(lua_State* L, const ResourceData& v);
void quira_push(lua_State* L, const UnlockBuildingInfo& v);
void quira_push(lua_State* L, const UIActionQuiraData& v);

template <class T>
void quira_push(lua_State* L, const std::vector<T>& list)
{
    lua_createtable(L, static_cast<int>(list.size()), 0);
    int i = 1;
    for (const T& e : list) {
        quira_push(L, e);
        lua_rawseti(L, -2, i++);
    }
}
