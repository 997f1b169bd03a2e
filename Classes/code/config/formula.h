#pragma once
#include <cstdint>
#include <vector>

namespace Config {

// One parameter of a formula rule: a key and its value.
struct ValueConvertFunctionParam {
    uint8_t key = 0;
    uint32_t value = 0;
    template <class A> void fields(A& a) { a("key", key)("value", value); }
};

// A value-conversion rule evaluated by the formula space; id -1 means no rule.
struct ValueConvertFunction {
    int16_t id = -1;
    std::vector<ValueConvertFunctionParam> params;
    template <class A> void fields(A& a) { a("id", id)("params", params); }
};

struct UnitAttributeFunctionParam {
    uint8_t key = 0;
    uint32_t value = 0;
    template <class A> void fields(A& a) { a("key", key)("value", value); }
};

// A unit attribute growth rule evaluated by the formula space; id -1 means no rule.
struct UnitAttributeFunction {
    int16_t id = -1;
    std::vector<UnitAttributeFunctionParam> params;
    template <class A> void fields(A& a) { a("id", id)("params", params); }
};

} // namespace Config
