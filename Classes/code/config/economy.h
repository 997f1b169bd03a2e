#pragma once
#include <cstdint>
#include <map>
#include <unordered_map>
#include <string>
#include <vector>

#include "config/ClientString.h"
#include "config/reader/DataReaderEx.h"

// Funds, their charging and conversion, role properties, crafts (the city's
// buildings as the economy sees them) and building types.
namespace Config {

// A keyed resource name; also an element of the chapter levels.
struct FundResourcesInfo {
    uint32_t key = 0;
    ClientString name;
    template <class A> void fields(A& a) { a("key", key)("name", name); }
};

// The name under a key: the first entry with it, or "".
std::string resourceNameOf(const std::vector<FundResourcesInfo>& resources, uint32_t key);

struct FundTypeInfo {
    uint32_t id = 0;
    uint32_t name = 0;           // text id
    uint32_t growthProperty = 0; // role property: growth per hour below the bound; 0: no growth
    uint32_t boundProperty = 0;  // role property: the upper bound
    uint8_t flag = 0;
    uint32_t type = 0;
    uint32_t detailedType = 0;
    ClientString colour;
    std::vector<FundResourcesInfo> resources;
    uint32_t capsule = 0; // card its evolution points belong to; 0: none
    uint32_t description = 0;
    template <class A> void fields(A& a)
    {
        a("id", id)("name", name)("growthProperty", growthProperty)("boundProperty", boundProperty)("flag", flag);
        a("type", type)("detailedType", detailedType)("colour", colour)("resources", resources);
        a("capsule", capsule)("description", description);
    }
};

struct FundChargingInfo {
    uint32_t id = 0;            // fund id
    uint32_t speedProperty = 0; // role property holding the charging speed
    template <class A> void fields(A& a) { a("id", id)("speedProperty", speedProperty); }
};

struct FundConvertInfo {
    uint32_t id = 0;
    uint32_t sourceFund = 0;
    uint32_t targetFund = 0;
    uint32_t formulaNumber = 0;   // first number of the fund exchange formula
    uint32_t formulaProperty = 0; // role property whose value is its second number
    uint8_t flag = 0;
    uint32_t number = 0;
    template <class A> void fields(A& a)
    {
        a("id", id)("sourceFund", sourceFund)("targetFund", targetFund)("formulaNumber", formulaNumber);
        a("formulaProperty", formulaProperty)("flag", flag)("number", number);
    }
};

struct RolePropertyInfo {
    uint32_t id = 0;
    uint32_t baseValue = 0;
    template <class A> void fields(A& a) { a("id", id)("baseValue", baseValue); }
};

struct CraftPropertyEffect {
    uint16_t property = 0; // role property id
    uint32_t value = 0;    // added while the craft has the level
    uint8_t flag = 0;
    template <class A> void fields(A& a) { a("property", property)("value", value)("flag", flag); }
};

struct CraftLevelConfig {
    uint32_t experience = 0;
    std::vector<CraftPropertyEffect> effects;
    template <class A> void fields(A& a) { a("experience", experience)("effects", effects); }
};

struct CraftInfo {
    uint32_t id = 0;
    uint8_t flag = 0;
    uint32_t name = 0;         // text id
    uint32_t buildingType = 0; // BuildingTypeInfo id
    uint32_t number = 0;
    std::vector<CraftLevelConfig> levels; // entry k is level k
    uint32_t capsule = 0;                 // card standing for the craft; 0: none
    template <class A> void fields(A& a)
    {
        a("id", id)("flag", flag)("name", name)("buildingType", buildingType)("number", number);
        a("levels", levels)("capsule", capsule);
    }
};

struct BuildingTypeInfo {
    uint32_t id = 0;
    uint32_t building = 0; // buildingInfo id
    template <class A> void fields(A& a) { a("id", id)("building", building); }
};

} // namespace Config

// The queries below walk the registered reader's records in ascending id
// order, whichever object they are called on.

class FundTypeInfoReader : public DataReaderEx<Config::FundTypeInfo, FundTypeInfoReader> {
public:
    static constexpr const char* FileName = "FundTypeInfo.dat";
    FundTypeInfoReader() : DataReaderEx(FileName) {}

    // The first fund bounded by the property; -1 when none.
    int getFundFromBound(int property) const;
    // Whether a fund is bounded by the property; with a fund id, only that fund counts.
    bool isLimit(int property, const uint16_t* fund) const;
    std::vector<int> getAllFundByType(int type) const;
    // The resource name under `kind` in the fund's list; "" when absent.
    std::string getFundResource(int fund, int kind);
    // The first fund whose capsule is the card; -1 when none.
    int getEvolutionPointFromCapsule(int card) const;
};

class FundChargingInfoReader : public DataReaderEx<Config::FundChargingInfo, FundChargingInfoReader> {
public:
    static constexpr const char* FileName = "FundChargingInfo.dat";
    FundChargingInfoReader() : DataReaderEx(FileName) {}

    bool isSpeed(int property) const;
    // The fund of the first charging record with that speed property; -1 when none.
    int getFundChargingInfoFund(int property) const;
};

class FundConvertInfoReader : public DataReaderEx<Config::FundConvertInfo, FundConvertInfoReader> {
public:
    static constexpr const char* FileName = "FundConvertInfo.dat";
    FundConvertInfoReader() : DataReaderEx(FileName) {}

    // The first rule paying the fund; -1 when none.
    int getFundConvertRuleId(int sourceFund) const;
    Pointer getFundConvertItemFromFund(int sourceFund, int targetFund) const;
    Pointer getFundConvertItemFromSourceFund(int sourceFund) const;
};

class RolePropertyInfoReader : public DataReaderEx<Config::RolePropertyInfo, RolePropertyInfoReader> {
public:
    static constexpr const char* FileName = "RolePropertyInfo.dat";
    RolePropertyInfoReader() : DataReaderEx(FileName) {}
};

class CraftInfoReader : public DataReaderEx<Config::CraftInfo, CraftInfoReader> {
public:
    static constexpr const char* FileName = "CraftInfo.dat";
    CraftInfoReader() : DataReaderEx(FileName) {}

    int initial() override;
    // From this object's capsule index; of several crafts naming the card, the largest id. -1 when none.
    int getCraftIdFromCapsule(int card) const;
    // Crafts whose building type record exists and names the building, in
    // ascending id order. Valid until the next table change.
    const std::vector<int>& getCraftIdFromBuildingId(int building) const;

protected:
    void clearIndexes() override { m_byCapsule.clear(); }

private:
    std::map<int32_t, int32_t> m_byCapsule;
    // Crafts by building, built on first use after any table change: it reads
    // the building type table too, which loads after this one.
    mutable std::unordered_map<int32_t, std::vector<int>> m_byBuilding;
    mutable uint64_t m_byBuildingEpoch = 0;
};

class BuildingTypeInfoReader : public DataReaderEx<Config::BuildingTypeInfo, BuildingTypeInfoReader> {
public:
    static constexpr const char* FileName = "BuildingTypeInfo.dat";
    BuildingTypeInfoReader() : DataReaderEx(FileName) {}
};
