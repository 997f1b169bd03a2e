#pragma once
#include <cstdint>
#include <vector>

#include "config/reader/DataReaderEx.h"

// The tutorial chain: each record is one tutorial sequence with its steps and
// the sequence that follows it.
namespace Config {

struct novice {
    uint32_t id = 0;   // the tutorial sequence id
    uint32_t next = 0; // the sequence that follows; 0 when none
    std::vector<int32_t> steps; // step ids, in playing order
    template <class A> void fields(A& a) { a("id", id)("next", next)("steps", steps); }
};

} // namespace Config

class NoviceInfoReader : public DataReaderEx<Config::novice, NoviceInfoReader> {
public:
    static constexpr const char* FileName = "novice.dat";
    NoviceInfoReader() : DataReaderEx(FileName) {}

    // The lowest sequence id whose next id is `index`; -1 when none. Reads the
    // registered reader whatever object it is called on, so callers holding a
    // stale or scratch reader still see the loaded chain.
    int32_t getprevious(int32_t index) const;
};
