// Resource amounts made from demand, consume and award items and groups, and consume
// totals summed per resource.
#include "config/ResourceData.h"

namespace {

// Turns consume, demand and award items into ResourceData records. Each converter picks the
// resource type and key parts from the item's kind, then calls emit, which applies the filter and
// appends. The vector forms run the single-item step in input order, so duplicates stay separate
// records. Summing is a separate path: combineConsumeToMap adds amounts into a map the caller owns
// and ignores filters.
bool passes(int filter, int32_t type)
{
    return filter == RESOURCE_ALL || filter == type;
}

void emit(int filter, std::vector<ResourceData>& out, int32_t type, uint32_t key1, uint32_t key2, uint32_t value)
{
    if (!passes(filter, type)) return;
    // The casts keep the bits, so an unsigned 4294967295 is stored as -1.
    out.push_back(ResourceData{type, int32_t(key1), int32_t(key2), int32_t(value)});
}

void fromAward(const Config::AwardItem& item, int filter, std::vector<ResourceData>& out)
{
    const Config::AwardItemKey::BODY& b = item.key.body;
    switch (item.key.kind) {
    case Config::AWARD_FUND: emit(filter, out, RESOURCE_FUND, b.fund, 0, item.count); break;
    case Config::AWARD_CRAFT: emit(filter, out, RESOURCE_CRAFT, b.craft, 0, item.count); break;
    case Config::AWARD_CAPSULE: emit(filter, out, RESOURCE_CAPSULE, b.capsule.id, b.capsule.phase, item.count); break;
    case Config::AWARD_QUEST:
        // Same type and key order as DEMAND_ACHIEVEMENT below, so a reward and a requirement for
        // one achievement have matching keys.
        emit(filter, out, RESOURCE_CHAPTER_LEVEL, b.quest.questId, b.quest.achievementId, item.count);
        break;
    case Config::AWARD_COOLDOWN: emit(filter, out, RESOURCE_COOLDOWN, b.cooldown, 0, item.count); break;
    default: break; // custom instances and kinds 6 and 7 have no resource view
    }
}

} // namespace

bool getResourceDataFromConsume(const Config::ConsumeItem& item, int filter, std::vector<ResourceData>& out)
{
    switch (item.key.kind) {
    case Config::CONSUME_FUND: emit(filter, out, RESOURCE_FUND, item.key.key, 0, uint32_t(item.amount)); return true;
    // The value is a fixed 0: a cooldown cost drops its amount, while a cooldown award keeps its
    // count.
    case Config::CONSUME_COOLDOWN: emit(filter, out, RESOURCE_COOLDOWN, item.key.key, 0, 0); return true;
    default: return false;
    }
}

void getResourceDataFromConsumeVec(const std::vector<Config::ConsumeItem>& items, int filter,
                                   std::vector<ResourceData>& out)
{
    // The result is ignored, so an item of another kind is skipped and the rest still convert.
    for (const auto& item : items) getResourceDataFromConsume(item, filter, out);
}

void getResourceDataFromConsumeGroup(const std::vector<Config::ConsumeItem>& items, int filter,
                                     std::vector<ResourceData>& out)
{
    getResourceDataFromConsumeVec(items, filter, out);
}

bool getResourceDataFromDemand(const Config::DemandItem& d, int filter, std::vector<ResourceData>& out)
{
    // The slot holding the value depends on the kind. With a one-part key it is slot2: a fund
    // demand with slots 3, 500 gives type 0, keys 3 and 0, value 500. Cards and achievements use
    // slot2 as second key and slot3 as value: a card demand with slots 3, 2, 1 gives type 4, keys
    // 3 and 2, value 1.
    switch (d.kind) {
    case Config::DEMAND_PROPERTY: emit(filter, out, RESOURCE_PROPERTY, d.slot1, 0, d.slot2); return true;
    case Config::DEMAND_CRAFT: emit(filter, out, RESOURCE_CRAFT, d.slot1, 0, d.slot2); return true;
    case Config::DEMAND_CARD: emit(filter, out, RESOURCE_CAPSULE, d.slot1, d.slot2, d.slot3); return true;
    case Config::DEMAND_ACHIEVEMENT: emit(filter, out, RESOURCE_CHAPTER_LEVEL, d.slot1, d.slot2, d.slot3); return true;
    case Config::DEMAND_FUND: emit(filter, out, RESOURCE_FUND, d.slot1, 0, d.slot2); return true;
    case Config::DEMAND_TIME: emit(filter, out, RESOURCE_TIME, d.slot1, 0, d.slot2); return true;
    default: return false; // kind 4 and unknown kinds have no resource view
    }
}

void getResourceDataFromDemandVec(const std::vector<Config::DemandItem>& items, int filter,
                                  std::vector<ResourceData>& out)
{
    for (const auto& item : items) getResourceDataFromDemand(item, filter, out);
}

void getResourceDataFromAwardItemVec(const std::vector<Config::AwardItem>& items, int filter,
                                     std::vector<ResourceData>& out)
{
    for (const auto& item : items) fromAward(item, filter, out);
}

bool combineConsumeToMap(const Config::ConsumeItem& item, std::map<Config::ConsumeItemKey, int>& totals)
{
    // Tested before the map is touched, because operator[] would insert a zero entry for a refused
    // key.
    if (item.key.kind > Config::CONSUME_COOLDOWN) return false;
    // Summed as unsigned so an overflowing total wraps instead of being undefined.
    int& total = totals[item.key];
    // For example, 2147483647 plus 1 becomes -2147483648.
    total = int(uint32_t(total) + uint32_t(item.amount));
    return true;
}

void combineConsumeToMap(const std::vector<Config::ConsumeItem>& items, std::map<Config::ConsumeItemKey, int>& totals)
{
    // Adds onto what totals already holds, so several lists can be summed by repeated calls.
    for (const auto& item : items) combineConsumeToMap(item, totals);
}
