#pragma once
#include <cstdint>
#include <vector>

#include "config/ClientString.h"
#include "config/reader/DataReaderEx.h"

// The camps a player can join, and the military ranks.
namespace Config {

struct CampInfo {
    uint32_t id = 0;     // camp index
    uint32_t campId = 0; // the camp's id as the server knows it
    ClientString iconStyle;     // UI style whose text is the camp's icon
    ClientString nameIconStyle; // UI style whose text is the camp's name picture
    uint32_t description = 0;   // text id
    uint32_t winId = 0;
    uint32_t lostId = 0;
    uint32_t cardId = 0;
    template <class A> void fields(A& a)
    {
        a("id", id)("campId", campId)("iconStyle", iconStyle)("nameIconStyle", nameIconStyle)("description",
                                                                                              description)(
            "winId", winId)("lostId", lostId)("cardId", cardId);
    }
};

struct MilitaryRankInfo {
    uint32_t id = 0;
    uint32_t rank = 0; // the value the scripts look ranks up by
    ClientString icon; // picture name
    uint32_t name = 0; // text id
    uint32_t action = 0;
    float attack = 0;
    float hitPoints = 0;
    uint32_t honour = 0;
    template <class A> void fields(A& a)
    {
        a("id", id)("rank", rank)("icon", icon)("name", name)("action", action)("attack", attack)("hitPoints",
                                                                                              hitPoints)(
            "honour", honour);
    }
};

} // namespace Config

class CampInfoReader : public DataReaderEx<Config::CampInfo, CampInfoReader> {
public:
    static constexpr const char* FileName = "CampInfo.dat";
    CampInfoReader() : DataReaderEx(FileName) {}

    // The camp index of the first camp (in index order) with this camp id; -1 when none.
    int32_t getCampIndexByCampID(uint32_t campId) const;
    // The camp id of the camp with this index; -1 when none.
    int32_t getCampIDByCampIndex(uint32_t campIndex) const;
    // Appends every camp index in ascending order; out is not cleared.
    void getAllCampIndex(std::vector<int32_t>& out) const;
};

class MilitaryRankInfoReader : public DataReaderEx<Config::MilitaryRankInfo, MilitaryRankInfoReader> {
public:
    static constexpr const char* FileName = "MilitaryRankInfo.dat";
    MilitaryRankInfoReader() : DataReaderEx(FileName) {}
};
