#pragma once
// A Lua state with one C function as a global and one precompiled chunk that calls
// it; run() runs the chunk and drops its one result.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <string>

namespace benchsupport {

class LuaChunk {
public:
    LuaChunk(lua_CFunction fn, const char* name, const std::string& chunk) : L(luaL_newstate())
    {
        lua_pushcfunction(L, fn);
        lua_setglobal(L, name);
        luaL_loadstring(L, chunk.c_str());
        m_chunk = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    ~LuaChunk() { lua_close(L); }
    LuaChunk(const LuaChunk&) = delete;
    LuaChunk& operator=(const LuaChunk&) = delete;

    void run()
    {
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_chunk);
        lua_pcall(L, 0, 1, 0);
        benchmark::DoNotOptimize(lua_topointer(L, -1));
        benchmark::DoNotOptimize(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }

private:
    lua_State* L;
    int m_chunk = 0;
};

} // namespace benchsupport
