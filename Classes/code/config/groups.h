#pragma once
#include <cstdint>
#include <vector>

#include "config/ResourceData.h"
#include "config/items.h"
#include "config/reader/DataReaderEx.h"

// Named lists of requirements, costs and rewards, and the award pools and
// award tables above the award groups. The client lists and checks them; it
// never draws from a pool or a table.
namespace Config {

// A demand, consume or award group: id, label and items in file order.
template <class Item> struct ItemGroupInfo {
    uint32_t id = 0;
    Tarvik::String<23> name;
    std::vector<Item> items;
    template <class A> void fields(A& a) { a("id", id)("name", name)("items", items); }
};

using DemandGroupInfo = ItemGroupInfo<DemandItem>;
using ConsumeGroupInfo = ItemGroupInfo<ConsumeItem>;
using AwardGroupInfo = ItemGroupInfo<AwardItem>;

struct AwardPoolItem {
    uint32_t weight = 0; // loaded, never read by the client
    uint32_t awardGroupId = 0;
    template <class A> void fields(A& a) { a("weight", weight)("awardGroupId", awardGroupId); }
};

struct AwardPoolGroup {
    std::vector<AwardPoolItem> items;
    template <class A> void fields(A& a) { a("items", items); }
};

struct AwardPoolInfo {
    uint32_t id = 0;
    uint8_t mode = 0; // loaded, never read by the client
    std::vector<AwardPoolGroup> groups;
    template <class A> void fields(A& a) { a("id", id)("mode", mode)("groups", groups); }
};

struct AwardTableItem {
    uint32_t weight = 0; // loaded, never read by the client
    uint32_t awardPoolId = 0;
    template <class A> void fields(A& a) { a("weight", weight)("awardPoolId", awardPoolId); }
};

struct AwardTableInfo {
    uint32_t id = 0;
    Tarvik::String<23> name;
    std::vector<AwardTableItem> items;
    template <class A> void fields(A& a) { a("id", id)("name", name)("items", items); }
};

} // namespace Config

// The list queries append and never clear; an unknown id adds nothing, and a
// yes-or-no query answers false for it.
class DemandGroupInfoReader : public DataReaderEx<Config::DemandGroupInfo, DemandGroupInfoReader> {
public:
    static constexpr const char* FileName = "DemandGroupInfo.dat";
    DemandGroupInfoReader() : DataReaderEx(FileName) {}

    void getDemandItemVec(const std::vector<uint32_t>& groupIds, std::vector<Config::DemandItem>& out);
    // Every demand of the group, or (only failing) those that do not hold now.
    void getDemandGroupResourceData(int groupId, int filter, bool onlyFailing, std::vector<ResourceData>& out);
    bool getDemandGroupIsEnough(int groupId);
    bool demandGroupIsHasCraftDemand(int groupId, int craftId);
};

class ConsumeGroupInfoReader : public DataReaderEx<Config::ConsumeGroupInfo, ConsumeGroupInfoReader> {
public:
    static constexpr const char* FileName = "ConsumeGroupInfo.dat";
    ConsumeGroupInfoReader() : DataReaderEx(FileName) {}

    void getConsumeItemVec(const std::vector<uint32_t>& groupIds, std::vector<Config::ConsumeItem>& out);
    // Every cost in file order, or (only failing) the summed costs the player
    // cannot pay now, in key order.
    void getConsumeGroupResourceData(int groupId, int filter, bool onlyFailing, std::vector<ResourceData>& out);
    // Each fund cost checked alone against the held amount; other kinds are not looked at.
    bool getConsumeGroupIsEnough(int groupId);
};

class AwardGroupInfoReader : public DataReaderEx<Config::AwardGroupInfo, AwardGroupInfoReader> {
public:
    static constexpr const char* FileName = "AwardGroupInfo.dat";
    AwardGroupInfoReader() : DataReaderEx(FileName) {}

    void getAwardItemVec(const std::vector<uint32_t>& groupIds, std::vector<Config::AwardItem>& out);
};

class AwardPoolInfoReader : public DataReaderEx<Config::AwardPoolInfo, AwardPoolInfoReader> {
public:
    static constexpr const char* FileName = "AwardPoolInfo.dat";
    AwardPoolInfoReader() : DataReaderEx(FileName) {}

    // The award group ids of every item of every group of the pool, in file
    // order; always over the registered reader, whatever object it is called on.
    void getAwardGroup(int poolId, std::vector<int>& out);
};

class AwardTableInfoReader : public DataReaderEx<Config::AwardTableInfo, AwardTableInfoReader> {
public:
    static constexpr const char* FileName = "AwardTableInfo.dat";
    AwardTableInfoReader() : DataReaderEx(FileName) {}

    // The award groups of each pool the table names, in file order; duplicates stay.
    std::vector<int> getAwardGroup(int tableId);
};
