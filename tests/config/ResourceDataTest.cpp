/*
 * Checks how costs, demands and awards turn into ResourceData records. Small builders make the
 * items, and tables pair them with the record expected. checkEveryFilter then runs the rows
 * through the list conversions under filters 0 to 7. Conversions of a single item are checked
 * apart for their return value, and the last test sums costs by key in a map.
 */
#include "ConfigTestSupport.h"

#include "config/ResourceData.h"

using namespace Config;

namespace {

DemandItem demand(uint32_t kind, uint32_t s1, uint32_t s2, uint32_t s3 = 0, uint32_t s4 = 0)
{
    return DemandItem{kind, s1, s2, s3, s4};
}

ConsumeItem cost(uint32_t kind, uint32_t key, int32_t amount)
{
    return ConsumeItem{ConsumeItemKey{kind, key}, amount};
}

// The kind decides which member of the key body takes the id. The capsule, quest and default cases
// also use second; the others ignore it.
AwardItem award(uint8_t kind, uint32_t id, uint32_t count, uint32_t second = 0)
{
    AwardItem a;
    a.key.kind = kind;
    a.count = count;
    auto& b = a.key.body;
    switch (kind) {
    case AWARD_FUND: b.fund = uint16_t(id); break;
    case AWARD_CRAFT: b.craft = uint16_t(id); break;
    case AWARD_CAPSULE:
        b.capsule.id = id;
        b.capsule.phase = uint8_t(second);
        // One faculty entry makes the capsule's list non-empty; the four numbers of an expected
        // record have no place for it.
        b.capsule.faculties.push_back({1, 2});
        break;
    case AWARD_QUEST: b.quest = {id, second}; break;
    case AWARD_COOLDOWN: b.cooldown = id; break;
    case AWARD_CUSTOM: b.custom.id = id; break;
    case AWARD_KIND6: b.value = id; break;
    default: b.pair = {id, second};
    }
    return a;
}

// An item, whether its single conversion reports it as convertible, and the
// record it becomes (type -1: none, whatever the filter).
template <class Item> struct Row {
    Item item;
    // Read by the cost and demand tests; checkEveryFilter does not look at it, so it has no effect
    // in the award rows.
    bool convertible;
    ResourceData record;
};
const ResourceData None{-1, 0, 0, 0};

// Every filter, 0 to 7: the record comes out exactly for its own type and
// for 5; lists append after what the target already holds.
template <class Item, class Convert>
void checkEveryFilter(const std::vector<Row<Item>>& rows, Convert convertList)
{
    for (int filter = 0; filter <= 7; ++filter) {
        for (const auto& row : rows) {
            SCOPED_TRACE("filter " + std::to_string(filter) + ", record type " + std::to_string(row.record.type));
            // Type 99 lies outside the filters tried, so losing or moving this record shows that a
            // conversion cleared its target.
            const ResourceData sentinel{99, 1, 2, 3};
            std::vector<ResourceData> out{sentinel};
            // The item goes in twice. For cost(0, 2, 300), filters 0 and 5 must give the sentinel
            // and two {0, 2, 0, 300}; filter 1 must leave the sentinel alone.
            convertList(std::vector<Item>{row.item, row.item}, filter, out);
            std::vector<ResourceData> want{sentinel};
            if (row.record.type >= 0 && (filter == RESOURCE_ALL || filter == row.record.type))
                want.insert(want.end(), 2, row.record); // no merging of equal items
            EXPECT_EQ(want, out);
        }
    }
}

} // namespace

TEST(ResourceConversion, Costs)
{
    const std::vector<Row<ConsumeItem>> rows = {
        {cost(0, 2, 300), true, {0, 2, 0, 300}},
        {cost(0, 0xFFFFFFFF, -1), true, {0, -1, 0, -1}}, // bit for bit
        {cost(1, 4, 300), true, {6, 4, 0, 0}},           // the amount is not carried
        {cost(2, 0, 50), false, None},
        {cost(7, 0, 50), false, None},
    };
    checkEveryFilter(rows, getResourceDataFromConsumeVec);
    checkEveryFilter(rows, getResourceDataFromConsumeGroup);
    for (const auto& row : rows) {
        std::vector<ResourceData> out;
        // No row yields this type, so the output stays empty while the return value still tells
        // whether the kind converts.
        EXPECT_EQ(row.convertible, getResourceDataFromConsume(row.item, RESOURCE_TIME, out)); // also when filtered out
        EXPECT_TRUE(out.empty());
    }
}

// Where the numbers land depends on the kind: kind 0 puts s2 last and drops s3, while kinds 2 and
// 3 put s2 third and s3 last. Values above INT32_MAX keep their bits and turn negative.
TEST(ResourceConversion, Demands)
{
    const std::vector<Row<DemandItem>> rows = {
        {demand(0, 11, 5, 9), true, {3, 11, 0, 5}},
        {demand(1, 29, 2, 4), true, {1, 29, 0, 2}},
        {demand(2, 1001, 3, 1), true, {4, 1001, 3, 1}},
        {demand(2, 1001, 3, 0), true, {4, 1001, 3, 0}},
        {demand(3, 40, 2, 10, 20), true, {2, 40, 2, 10}},
        {demand(4, 7, 1, 2), false, None},
        {demand(5, 7, 100, 0xFFFFFFFF), true, {0, 7, 0, 100}},
        {demand(6, 1000, 2000), true, {7, 1000, 0, 2000}},
        {demand(6, 0x80000000u, 0xFFFFFFFF), true, {7, INT32_MIN, 0, -1}},
        {demand(9, 1, 1), false, None},
    };
    checkEveryFilter(rows, getResourceDataFromDemandVec);
    for (const auto& row : rows) {
        std::vector<ResourceData> out;
        EXPECT_EQ(row.convertible, getResourceDataFromDemand(row.item, RESOURCE_COOLDOWN, out));
        EXPECT_TRUE(out.empty());
    }
}

TEST(ResourceConversion, Awards)
{
    const std::vector<Row<AwardItem>> rows = {
        {award(0, 7, 100), true, {0, 7, 0, 100}},
        {award(1, 29, 1), true, {1, 29, 0, 1}},
        {award(2, 1001, 2, 3), true, {4, 1001, 3, 2}},
        {award(3, 40, 5, 2), true, {2, 40, 2, 5}},
        {award(4, 3, 60), true, {6, 3, 0, 60}},
        {award(5, 1, 1), false, None},
        {award(6, 1, 1), false, None},
        {award(7, 1, 1, 2), false, None},
    };
    checkEveryFilter(rows, getResourceDataFromAwardItemVec);
}

// Key {0, 7} gets 100 from the single call and 50 from the list, so 150. Kind 2 is refused and
// leaves no entry, and the map's order by kind, then key, fixes the expected sequence.
TEST(ResourceConversion, CombineCostsByKey)
{
    std::map<ConsumeItemKey, int> totals;
    EXPECT_TRUE(combineConsumeToMap(cost(0, 7, 100), totals));
    combineConsumeToMap(std::vector<ConsumeItem>{cost(0, 3, 40), cost(0, 7, 50), cost(1, 2, 5)}, totals);
    EXPECT_FALSE(combineConsumeToMap(cost(2, 0, 9), totals));
    std::vector<std::pair<std::pair<uint32_t, uint32_t>, int>> got;
    for (const auto& t : totals) got.push_back({{t.first.kind, t.first.key}, t.second});
    EXPECT_EQ((std::vector<std::pair<std::pair<uint32_t, uint32_t>, int>>{{{0, 3}, 40}, {{0, 7}, 150}, {{1, 2}, 5}}),
              got);
}
