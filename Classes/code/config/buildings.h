#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "config/ClientString.h"
#include "config/reader/DataReaderEx.h"

// The kinds of buildings of the player's city and the farm table.
namespace Config {

struct resInfo {
    uint16_t key = 0;
    ClientString text;
    template <class A> void fields(A& a) { a("key", key)("text", text); }
};

// Loaded with the others; nothing reads it.
struct farmInfo {
    uint32_t id = 0;
    uint16_t first = 0;
    uint16_t second = 0;
    std::vector<resInfo> resources;
    template <class A> void fields(A& a) { a("id", id)("first", first)("second", second)("resources", resources); }
};

// The look of a building at one level.
struct bulidingLvInfo {
    uint32_t model = 0; // role model record
    ClientString picture;
    template <class A> void fields(A& a) { a("model", model)("picture", picture); }
};

struct buildingInfo {
    uint32_t id = 0;
    uint32_t description = 0; // text id
    uint16_t footprint = 0;   // side of the square footprint in grid cells
    ClientString firstText;
    ClientString secondText;
    std::vector<bulidingLvInfo> levels; // entry k is level k + 1
    std::vector<uint32_t> cards;        // base card ids shown as this building
    std::vector<uint32_t> types;        // building types it counts as
    template <class A> void fields(A& a)
    {
        a("id", id)("description", description)("footprint", footprint)("firstText", firstText);
        a("secondText", secondText)("levels", levels)("cards", cards)("types", types);
    }

    // The look at a 1-based level; null past the end (and for level 0).
    const bulidingLvInfo* level(int lv) const
    {
        return lv >= 1 && size_t(lv) <= levels.size() ? &levels[size_t(lv) - 1] : nullptr;
    }
    bool hasType(uint32_t type) const;
};

} // namespace Config

class BuildingInfoReader : public DataReaderEx<Config::buildingInfo, BuildingInfoReader> {
public:
    static constexpr const char* FileName = "buildingInfo.dat";
    BuildingInfoReader() : DataReaderEx(FileName) {}

    int initial() override;
    // The building whose card list holds the card; of several, the largest id.
    Pointer getCardToBuildingInfo(int32_t card) const;

protected:
    void clearIndexes() override { m_byCard.clear(); }

private:
    std::map<int32_t, Pointer> m_byCard;
};

class FarmInfoReader : public DataReaderEx<Config::farmInfo, FarmInfoReader> {
public:
    static constexpr const char* FileName = "farmInfo.dat";
    FarmInfoReader() : DataReaderEx(FileName) {}
};
