#pragma once
#include <cstdint>

#include "config/ClientString.h"
#include "config/reader/DataReaderEx.h"

// The picture each loading screen shows while it is up.
namespace Config {

struct loadingInfo {
    uint32_t id = 0;
    ClientString picture; // name of a UI style picture, shown centred
    template <class A> void fields(A& a) { a("id", id)("picture", picture); }
};

} // namespace Config

class LoadingInfoReader : public DataReaderEx<Config::loadingInfo, LoadingInfoReader> {
public:
    static constexpr const char* FileName = "loadingInfo.dat";
    LoadingInfoReader() : DataReaderEx(FileName) {}
};
