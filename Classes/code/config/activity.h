#pragma once
#include <cstdint>
#include <vector>

#include "config/ClientString.h"
#include "config/reader/DataReaderEx.h"

// The game's activities; the scripts read them by id and list their ids.
namespace Config {

struct ActivityInfo {
    uint32_t id = 0;
    uint32_t value = 0;
    uint32_t name = 0; // text id
    ClientString picture;
    uint32_t type = 0;
    ClientString stageMode;  // code of the stage mode
    ClientString awardSheet; // code of the award sheet
    uint32_t live = 0;       // non-zero when live
    template <class A> void fields(A& a)
    {
        a("id", id)("value", value)("name", name)("picture", picture)("type", type)("stageMode", stageMode)(
            "awardSheet", awardSheet)("live", live);
    }
};

} // namespace Config

class ActivityInfoReader : public DataReaderEx<Config::ActivityInfo, ActivityInfoReader> {
public:
    static constexpr const char* FileName = "ActivityInfo.dat";
    ActivityInfoReader() : DataReaderEx(FileName) {}
};
