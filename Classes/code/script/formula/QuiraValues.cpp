// Pushing formula arguments as Lua arrays and reading result arrays back.
#include "script/formula/QuiraValues.h"

#include <cmath>

#include "script/args/QuiraInputStack.h"

// Moves formula arguments and results across the Lua stack. An int vector becomes one array table,
// a composite runs its members in list order, and numeric results are read upward from
// m_resultBase and rounded into the caller's ints. Each push answers how many values it left on
// the stack, so a composite can add up its members' counts.
int QuiraSingleValues<std::vector<int>, 1>::push_datas(lua_State* L) const
{
    lua_createtable(L, static_cast<int>(m_v->size()), 0);
    for (size_t i = 0; i < m_v->size(); ++i) {
        lua_pushnumber(L, (*m_v)[i]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

int QuiraComplexValues::push_datas(lua_State* L) const
{
    int total = 0;
    for (QuiraSpace::QuiraValues* m : m_members) {
        int n = m->push_datas(L);
        if (n < 0)
            return n;
        total += n;
    }
    return total;
}

int QuiraComplexValues::get_datas(lua_State* L)
{
    int total = 0;
    for (QuiraSpace::QuiraValues* m : m_members) {
        m->m_resultBase = m_resultBase;
        int n = m->get_datas(L);
        if (n < 0)
            return n;
        lua_pop(L, n);
        total += n;
    }
    return total;
}

namespace {
int roundUpFraction(lua_Number n)
{
    int v = quiraNumberToInt(n);
    // A value already at 2147483647 stays there, since adding one would overflow the int.
    if (std::trunc(n) != n && v != 2147483647)
        v += 1;
    return v;
}
} // namespace

int DoubleKeyResult::get_datas(lua_State* L)
{
    m_count = 0;
    const int base = m_resultBase;
    // With base 3 and a stack top of 4 there are 4 - 3 + 1 = 2 results.
    const int results = lua_gettop(L) - base + 1;
    if (results >= 1 && lua_type(L, base) == LUA_TNUMBER) {
        *m_first = roundUpFraction(lua_tonumber(L, base));
        m_count = 1;
    }
    if (results >= 2 && lua_type(L, base + 1) == LUA_TNUMBER) {
        *m_second = roundUpFraction(lua_tonumber(L, base + 1));
        m_count = 2;
    }
    return results;
}
