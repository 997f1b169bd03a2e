#pragma once
#include <cstdint>
#include <vector>

#include "config/reader/DataReaderEx.h"

// Templates of computer-controlled units and formations.
namespace Config {

// 12 bytes.
struct UnitTemplateInfo {
    uint32_t id = 0;
    uint32_t appearance = 0; // unit appearance record
    uint32_t level = 0;
    template <class A> void fields(A& a) { a("id", id)("appearance", appearance)("level", level); }
};

// One unit of a formation, 9 bytes.
struct DeployUnitConfig {
    uint32_t unitTemplate = 0; // UnitTemplateInfo id
    uint8_t titleMark = 0;     // non-zero: its appearance stands for the chapter level
    uint32_t position = 0;
    template <class A> void fields(A& a) { a("unitTemplate", unitTemplate)("titleMark", titleMark)("position", position); }
};

struct DeployTemplateInfo {
    uint32_t id = 0;
    std::vector<DeployUnitConfig> units; // in deployment order
    template <class A> void fields(A& a) { a("id", id)("units", units); }
};

} // namespace Config

class UnitTemplateInfoReader : public DataReaderEx<Config::UnitTemplateInfo, UnitTemplateInfoReader> {
public:
    static constexpr const char* FileName = "UnitTemplateInfo.dat";
    UnitTemplateInfoReader() : DataReaderEx(FileName) {}
};

class DeployTemplateInfoReader : public DataReaderEx<Config::DeployTemplateInfo, DeployTemplateInfoReader> {
public:
    static constexpr const char* FileName = "DeployTemplateInfo.dat";
    DeployTemplateInfoReader() : DataReaderEx(FileName) {}
};
