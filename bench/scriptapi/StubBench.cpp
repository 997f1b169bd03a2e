// A registered script function against a hand-written lua_CFunction doing the same
// work (two int arguments checked and converted, one number pushed).
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include "scriptapi/binding/QuiraStub.h"

namespace {

int r_BenchAdd(lua_State*, const int& a, const int& b) { return a + b; }
QUIRA_API(BenchAdd)

int handAdd(lua_State* L)
{
    if (!lua_isnumber(L, 1) || !lua_isnumber(L, 2)) {
        lua_pushstring(L, "[BenchAdd] not a number.");
        return lua_error(L);
    }
    int a = quiraNumberToInt(lua_tonumber(L, 1));
    int b = quiraNumberToInt(lua_tonumber(L, 2));
    lua_pushnumber(L, a + b);
    return 1;
}

void runLoop(benchmark::State& state, lua_CFunction fn)
{
    lua_State* L = luaL_newstate();
    lua_pushcfunction(L, fn);
    lua_setglobal(L, "f");
    luaL_loadstring(L, "local f, s = f, 0 for i = 1, 1000 do s = s + f(i, 2) end return s");
    int chunk = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
        lua_pcall(L, 0, 1, 0);
        benchmark::DoNotOptimize(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    lua_close(L);
}

void BM_RegisteredCall(benchmark::State& state) { runLoop(state, &l_BenchAdd); }
void BM_HandWrittenCall(benchmark::State& state) { runLoop(state, &handAdd); }

} // namespace

BENCHMARK(BM_RegisteredCall);
BENCHMARK(BM_HandWrittenCall);
