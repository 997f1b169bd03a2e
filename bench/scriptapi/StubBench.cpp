// A registered script function side by side with a hand-written lua_CFunction doing
// the same work (two int arguments checked and converted, one number pushed).
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include "scriptapi/binding/QuiraStub.h"
#include "support/SideBySide.h"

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

// A Lua state whose chunk calls `fn` 1,000 times.
class CallLoop {
public:
    explicit CallLoop(lua_CFunction fn) : L(luaL_newstate()) {
        lua_pushcfunction(L, fn);
        lua_setglobal(L, "f");
        luaL_loadstring(L, "local f, s = f, 0 for i = 1, 1000 do s = s + f(i, 2) end return s");
        m_chunk = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    ~CallLoop() { lua_close(L); }
    CallLoop(const CallLoop&) = delete;
    CallLoop& operator=(const CallLoop&) = delete;
    void run() {
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_chunk);
        lua_pcall(L, 0, 1, 0);
        benchmark::DoNotOptimize(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }

private:
    lua_State* L;
    int m_chunk = 0;
};

// Goal: within 1.15x of the hand-written function.
void BM_RegisteredCall(benchmark::State& state) {
    CallLoop registered(&l_BenchAdd), hand(&handAdd);
    benchsupport::sideBySide(state, [&] { registered.run(); }, [&] { hand.run(); }, benchsupport::Goal::ratioAtMost(1.15), 1000, 1000);
    state.SetItemsProcessed(state.iterations() * 1000);
}

} // namespace

BENCHMARK(BM_RegisteredCall)->UseManualTime();
