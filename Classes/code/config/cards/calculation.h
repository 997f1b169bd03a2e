#pragma once
#include <cstdint>

#include "config/formula.h"
#include "config/reader/DataReaderEx.h"
#include "framework/stream/StreamFields.h"

// Numeric rules of unit growth: formula functions with their parameters,
// fetched by id and evaluated through the formula space.
namespace Config {

// Attributes a unit has, by index 0..16; the rule tables carry one function each.
constexpr size_t UnitAttributeCount = 17;

struct FeatureCalculateInfo {
    uint32_t id = 0;
    UnitAttributeFunction function; // evaluated at a card's level (its action cost)
    template <class A> void fields(A& a) { a("id", id)("function", function); }
};

struct AttributeGrowthRuleInfo {
    int32_t id = 0;
    Tarvik::FixArray<UnitAttributeFunction, UnitAttributeCount> functions; // no count in the file
    template <class A> void fields(A& a) { a("id", id)("functions", functions); }
};

struct ConvertCalculateInfo {
    uint32_t id = 0;
    ValueConvertFunction function;
    template <class A> void fields(A& a) { a("id", id)("function", function); }
};

struct AttributeConvertRuleInfo {
    int32_t id = 0;
    Tarvik::FixArray<ValueConvertFunction, UnitAttributeCount> functions; // no count in the file
    template <class A> void fields(A& a) { a("id", id)("functions", functions); }
};

} // namespace Config

class FeatureCalculateInfoReader : public DataReaderEx<Config::FeatureCalculateInfo, FeatureCalculateInfoReader> {
public:
    static constexpr const char* FileName = "FeatureCalculateInfo.dat";
    FeatureCalculateInfoReader() : DataReaderEx(FileName) {}
};

class AttributeGrowthRuleInfoReader
    : public DataReaderEx<Config::AttributeGrowthRuleInfo, AttributeGrowthRuleInfoReader> {
public:
    static constexpr const char* FileName = "AttributeGrowthRuleInfo.dat";
    AttributeGrowthRuleInfoReader() : DataReaderEx(FileName) {}
};

class ConvertCalculateInfoReader : public DataReaderEx<Config::ConvertCalculateInfo, ConvertCalculateInfoReader> {
public:
    static constexpr const char* FileName = "ConvertCalculateInfo.dat";
    ConvertCalculateInfoReader() : DataReaderEx(FileName) {}
};

class AttributeConvertRuleInfoReader
    : public DataReaderEx<Config::AttributeConvertRuleInfo, AttributeConvertRuleInfoReader> {
public:
    static constexpr const char* FileName = "AttributeConvertRuleInfo.dat";
    AttributeConvertRuleInfoReader() : DataReaderEx(FileName) {}
};
