#pragma once
#include <vector>

#include "config/formula.h"
#include "script/space/QuiraSpace.h"

// Argument and result packers for formula calls. Each refers to its caller's data.

template <class T, int N> class QuiraSingleValues;

template <> class QuiraSingleValues<short, 1> : public QuiraSpace::QuiraValues {
public:
    explicit QuiraSingleValues(const short& v) : m_v(&v) {}
    int push_datas(lua_State* L) const override
    {
        lua_pushnumber(L, *m_v);
        return 1;
    }

private:
    const short* m_v;
};

template <> class QuiraSingleValues<int, 1> : public QuiraSpace::QuiraValues {
public:
    explicit QuiraSingleValues(const int& v) : m_v(&v) {}
    int push_datas(lua_State* L) const override
    {
        lua_pushnumber(L, *m_v);
        return 1;
    }

private:
    const int* m_v;
};

template <> class QuiraSingleValues<unsigned int, 1> : public QuiraSpace::QuiraValues {
public:
    explicit QuiraSingleValues(const unsigned int& v) : m_v(&v) {}
    int push_datas(lua_State* L) const override
    {
        lua_pushnumber(L, *m_v);
        return 1;
    }

private:
    const unsigned int* m_v;
};

template <> class QuiraSingleValues<std::vector<int>, 1> : public QuiraSpace::QuiraValues {
public:
    explicit QuiraSingleValues(const std::vector<int>& v) : m_v(&v) {}
    int push_datas(lua_State* L) const override;

private:
    const std::vector<int>* m_v;
};

// A parameter list as one table: key -> value (a later equal key overwrites).
template <class Param>
class QuiraParamTableValues : public QuiraSpace::QuiraValues {
public:
    explicit QuiraParamTableValues(const std::vector<Param>& params) : m_params(&params) {}
    int push_datas(lua_State* L) const override
    {
        lua_createtable(L, 0, static_cast<int>(m_params->size()));
        for (const Param& p : *m_params) {
            lua_pushnumber(L, p.key);
            lua_pushnumber(L, p.value);
            lua_settable(L, -3);
        }
        return 1;
    }

private:
    const std::vector<Param>* m_params;
};

class GrowthParamQuiraValue : public QuiraParamTableValues<Config::UnitAttributeFunctionParam> {
public:
    using QuiraParamTableValues::QuiraParamTableValues;
};

class ConvertValueParamValue : public QuiraParamTableValues<Config::ValueConvertFunctionParam> {
public:
    using QuiraParamTableValues::QuiraParamTableValues;
};

// Several packers in a row.
class QuiraComplexValues : public QuiraSpace::QuiraValues {
public:
    explicit QuiraComplexValues(std::vector<QuiraSpace::QuiraValues*> members) : m_members(std::move(members)) {}
    int push_datas(lua_State* L) const override;
    int get_datas(lua_State* L) override;

private:
    std::vector<QuiraSpace::QuiraValues*> m_members;
};

// Up to two numeric results, each rounded away from zero's floor: truncated, plus one when
// it had a fraction (2.2 -> 3, -2.5 -> -1). Outputs without a number keep their values.
class DoubleKeyResult : public QuiraSpace::QuiraValues {
public:
    DoubleKeyResult(int& first, int& second) : m_first(&first), m_second(&second) {}
    int get_datas(lua_State* L) override;
    int count() const { return m_count; }

private:
    int* m_first;
    int* m_second;
    int m_count = 0;
};
