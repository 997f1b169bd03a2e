// Demand, consume and award group lookups: their items, their resource amounts and the
// checks of whether a player meets them.
#include "config/groups.h"

#include "config/ConfigHost.h"

namespace {

// Appends without clearing `out`, in the order of the ids given. An unknown id is skipped, and an
// id listed twice adds its items twice.
template <class Reader, class Item>
void appendGroupItems(Reader& reader, const std::vector<uint32_t>& groupIds, std::vector<Item>& out)
{
    for (uint32_t id : groupIds)
        if (auto group = reader.getItem(id, true)) out.insert(out.end(), group->items.begin(), group->items.end());
}

} // namespace

void DemandGroupInfoReader::getDemandItemVec(const std::vector<uint32_t>& groupIds, std::vector<Config::DemandItem>& out)
{
    appendGroupItems(*this, groupIds, out);
}

void DemandGroupInfoReader::getDemandGroupResourceData(int groupId, int filter, bool onlyFailing,
                                                       std::vector<ResourceData>& out)
{
    auto group = getItem(uint32_t(groupId), true);
    // An unknown group leaves `out` untouched, so an empty result does not prove that the demands
    // are met; getDemandGroupIsEnough answers false in that case.
    if (!group) return;
    if (!onlyFailing) {
        getResourceDataFromDemandVec(group->items, filter, out);
        return;
    }
    // The host first reduces the items to the failed demands, then the same conversion and filter
    // apply as for the full list.
    getResourceDataFromDemandVec(Config::services().Property_Set_checkFailedDemands(group->items), filter, out);
}

bool DemandGroupInfoReader::getDemandGroupIsEnough(int groupId)
{
    auto group = getItem(uint32_t(groupId), true);
    if (!group) return false;
    return Config::services().Property_Set_checkFailedDemands(group->items).empty();
}

bool DemandGroupInfoReader::demandGroupIsHasCraftDemand(int groupId, int craftId)
{
    auto group = getItem(uint32_t(groupId), true);
    if (!group) return false;
    // Checks only that the group names the craft, which a DEMAND_CRAFT item holds in slot1;
    // whether the player meets the demand is not asked.
    for (const auto& d : group->items)
        if (d.kind == Config::DEMAND_CRAFT && d.slot1 == uint32_t(craftId)) return true;
    return false;
}

void ConsumeGroupInfoReader::getConsumeItemVec(const std::vector<uint32_t>& groupIds,
                                               std::vector<Config::ConsumeItem>& out)
{
    appendGroupItems(*this, groupIds, out);
}

void ConsumeGroupInfoReader::getConsumeGroupResourceData(int groupId, int filter, bool onlyFailing,
                                                         std::vector<ResourceData>& out)
{
    auto group = getItem(uint32_t(groupId), true);
    if (!group) return;
    if (!onlyFailing) {
        getResourceDataFromConsumeVec(group->items, filter, out);
        return;
    }
    // Same two paths as for demands: here only the items the host reports as failed are converted.
    getResourceDataFromConsumeVec(Config::services().Property_Set_checkFailedConsumes(group->items), filter, out);
}

bool ConsumeGroupInfoReader::getConsumeGroupIsEnough(int groupId)
{
    auto group = getItem(uint32_t(groupId), true);
    if (!group) return false;
    // Only fund items are compared with the player's balance; other kinds do not affect the
    // answer. An amount equal to the balance is enough: 100 against 100 passes, 101 fails. A group
    // without items gives true, an unknown one false.
    for (const auto& c : group->items)
        if (c.key.kind == Config::CONSUME_FUND &&
            c.amount > Config::services().Property_Set_getRoleFund(int(c.key.key)))
            return false;
    return true;
}

void AwardGroupInfoReader::getAwardItemVec(const std::vector<uint32_t>& groupIds, std::vector<Config::AwardItem>& out)
{
    appendGroupItems(*this, groupIds, out);
}

void AwardPoolInfoReader::getAwardGroup(int poolId, std::vector<int>& out)
{
    // Looks the pool up in the registered reader, whichever object the call is made on.
    AwardPoolInfoReader* registered = Tarvik::Module<AwardPoolInfoReader>::m_instance;
    if (!registered) return;
    auto pool = registered->getItem(uint32_t(poolId), true);
    if (!pool) return;
    // Flattens the pool in stored order and keeps duplicates: groups holding 10, 11 and then 12
    // append 10, 11, 12.
    for (const auto& group : pool->groups)
        for (const auto& item : group.items) out.push_back(int(item.awardGroupId));
}

std::vector<int> AwardTableInfoReader::getAwardGroup(int tableId)
{
    std::vector<int> out;
    // The table comes from this object but its pools from the registered pool reader; if either is
    // missing the result is empty.
    auto table = getItem(uint32_t(tableId), true);
    AwardPoolInfoReader* pools = Tarvik::Module<AwardPoolInfoReader>::m_instance;
    if (!table || !pools) return out;
    // Each call appends to the same list, so ids follow the order of the table's items, and a pool
    // that does not exist adds nothing.
    for (const auto& item : table->items) pools->getAwardGroup(int(item.awardPoolId), out);
    return out;
}
