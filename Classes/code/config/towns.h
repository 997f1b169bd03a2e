#pragma once
#include <cstdint>

#include "config/reader/DataReaderEx.h"

// The towns of the game world; the scripts show a town's name by its id.
namespace Config {

struct TownInfo {
    uint32_t id = 0;
    uint32_t name = 0; // text id in the string table
    template <class A> void fields(A& a) { a("id", id)("name", name); }
};

} // namespace Config

class TownInfoReader : public DataReaderEx<Config::TownInfo, TownInfoReader> {
public:
    static constexpr const char* FileName = "TownInfo.dat";
    TownInfoReader() : DataReaderEx(FileName) {}
};
