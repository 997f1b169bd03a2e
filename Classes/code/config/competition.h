/*
 * Pairs two record layouts with the readers that tie each one to its data file. The fields() calls
 * set the order in which members are stored, and the readers add only a file name to what
 * DataReaderEx does.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "config/reader/DataReaderEx.h"

// Two battle tables the client loads and keeps; no query reads them.
namespace Config {

struct HitEventInfo {
    uint8_t id = 0; // one byte: at most 256 records
    uint8_t second = 0;
    uint8_t third = 0;
    uint8_t fourth = 0;
    uint8_t fifth = 0;
    uint8_t sixth = 0;
    template <class A> void fields(A& a)
    {
        a("id", id)("second", second)("third", third)("fourth", fourth)("fifth", fifth)("sixth", sixth);
    }
};

// Written by WriteArchive, a record takes 4 bytes for the id, 1 for the list count and 4 per
// entry: 17 bytes with three entries.
struct CompetitionModel {
    uint32_t id = 0;
    std::vector<uint32_t> list;
    template <class A> void fields(A& a) { a("id", id)("list", list); }
};

} // namespace Config

class HitEventInfoReader : public DataReaderEx<Config::HitEventInfo, HitEventInfoReader> {
public:
    static constexpr const char* FileName = "HitEventInfo.dat";
    HitEventInfoReader() : DataReaderEx(FileName) {}
};

class CompetitionModelReader : public DataReaderEx<Config::CompetitionModel, CompetitionModelReader> {
public:
    static constexpr const char* FileName = "CompetitionModel.dat";
    CompetitionModelReader() : DataReaderEx(FileName) {}
};
