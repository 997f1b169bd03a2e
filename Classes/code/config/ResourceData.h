#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "config/items.h"

// One resource amount as every requirement, cost and reward query answers it.
// Unsigned table values are stored bit for bit.
struct ResourceData {
    int32_t type = 0;  // a ResourceDataType
    int32_t key1 = 0;  // what the resource is; a time window's start
    int32_t key2 = 0;  // second key part (achievement id, card phase), else 0
    int32_t value = 0; // amount, level, flag or bound; a time window's end

    bool operator==(const ResourceData& o) const
    {
        return type == o.type && key1 == o.key1 && key2 == o.key2 && value == o.value;
    }
    bool operator!=(const ResourceData& o) const { return !(*this == o); }
};

enum ResourceDataType : int32_t {
    RESOURCE_FUND = 0,
    RESOURCE_CRAFT = 1,
    RESOURCE_CHAPTER_LEVEL = 2,
    RESOURCE_PROPERTY = 3,
    RESOURCE_CAPSULE = 4,
    RESOURCE_ALL = 5, // a filter only: every convertible item
    RESOURCE_COOLDOWN = 6,
    RESOURCE_TIME = 7,
};

// The conversions append to `out`, never clear, merge or sort it; each item
// yields at most one record, of the filter's type (or any with RESOURCE_ALL).

// True for cost kinds 0 and 1, whether or not the filter let the item through.
bool getResourceDataFromConsume(const Config::ConsumeItem& item, int filter, std::vector<ResourceData>& out);
void getResourceDataFromConsumeVec(const std::vector<Config::ConsumeItem>& items, int filter,
                                   std::vector<ResourceData>& out);
void getResourceDataFromConsumeGroup(const std::vector<Config::ConsumeItem>& items, int filter,
                                     std::vector<ResourceData>& out);
// True for demand kinds 0, 1, 2, 3, 5 and 6.
bool getResourceDataFromDemand(const Config::DemandItem& item, int filter, std::vector<ResourceData>& out);
void getResourceDataFromDemandVec(const std::vector<Config::DemandItem>& items, int filter,
                                  std::vector<ResourceData>& out);
void getResourceDataFromAwardItemVec(const std::vector<Config::AwardItem>& items, int filter,
                                     std::vector<ResourceData>& out);

// Sums costs per key (kinds 0 and 1); false, with nothing added, for other kinds.
bool combineConsumeToMap(const Config::ConsumeItem& item, std::map<Config::ConsumeItemKey, int>& totals);
void combineConsumeToMap(const std::vector<Config::ConsumeItem>& items, std::map<Config::ConsumeItemKey, int>& totals);
