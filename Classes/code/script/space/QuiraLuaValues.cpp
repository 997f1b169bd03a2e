// Readers and returners of plain Lua values, apart from the space so that a native
// function can use them without knowing any space.
#include "script/space/QuiraLuaValues.h"

const char* quiraGetString(lua_State* L, int index)
{
    const char* text = lua_isstring(L, index) ? lua_tostring(L, index) : nullptr;
    return text != nullptr ? text : "";
}

double quiraGetNumber(lua_State* L, int index) { return lua_tonumber(L, index); }

bool quiraGetBoolean(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }

int quiraReturnString(lua_State* L, const char* value)
{
    lua_pushstring(L, value != nullptr ? value : "");
    return 1;
}

int quiraReturnNumber(lua_State* L, double value)
{
    lua_pushnumber(L, value);
    return 1;
}

int quiraReturnBoolean(lua_State* L, bool value)
{
    lua_pushboolean(L, value ? 1 : 0);
    return 1;
}
