// Whether the player meets a requirement or can pay a cost now.
#include "config/ResourceData.h"
#include "modules/frame/ResultCodes.h"
#include "modules/login/Login_Set.h"
#include "modules/quest/Quest_Set.h"
#include "modules/cards/Unit_Set.h"
#include "modules/property/Property_Set.h"

namespace {

// min..max compared as unsigned 32-bit values.
int inRange(uint32_t value, uint32_t min, uint32_t max)
{
    // Both ends pass: for 5..10, 4 is an insufficiency, 11 an overflow. The callers cast signed
    // values, so -1 arrives as 4294967295 and fails as an overflow unless max is that large.
    if (value < min)
        return Proto::ERROR_INSUFFICIENCY;
    if (value > max)
        return Proto::ERROR_OVERFLOW;
    return Proto::ERROR_OK;
}

} // namespace

// The kind decides what each slot means, so a slot may hold an id in one case and a limit in
// another.
int Property_Set::Property_Set_checkDemandItem(const Config::DemandItem& d)
{
    switch (d.kind) {
    case Config::DEMAND_PROPERTY: return inRange(uint32_t(Property_Set_getRoleProperty(int(d.slot1))), d.slot2, d.slot3);
    case Config::DEMAND_CRAFT: return inRange(uint32_t(Property_Set_getCraftLv(int(d.slot1))), d.slot2, d.slot3);
    // A nonzero slot3 asks for the card to be held, zero asks for it not to be. Holding an
    // unwanted card therefore reports an overflow.
    case Config::DEMAND_CARD: {
        bool held = Unit_Set::getInstance()->Unit_Set_bHasCard(int(d.slot1), int(d.slot2));
        if (held == (d.slot3 != 0))
            return Proto::ERROR_OK;
        return held ? Proto::ERROR_OVERFLOW : Proto::ERROR_INSUFFICIENCY;
    }
    case Config::DEMAND_ACHIEVEMENT:
        return inRange(uint32_t(Quest_Set::getInstance()->Quest_Set_getQuestAchievementValue(d.slot1, d.slot2)), d.slot3,
                       d.slot4);
    // Compared in signed 64 bits, so a negative balance stays below the minimum instead of
    // wrapping to a large number.
    case Config::DEMAND_FUND: {
        int64_t held = Property_Set_getRoleFund(int(d.slot1));
        return held >= int64_t(d.slot2) && held <= int64_t(d.slot3) ? Proto::ERROR_OK : Proto::ERROR_FAIL;
    }
    // Both ends are exclusive: with 100 and 200, the demand holds from 101 to 199.
    case Config::DEMAND_TIME: {
        uint32_t now = uint32_t(Login_Set::getInstance()->Login_Set_getCurTime());
        return d.slot1 < now && now < d.slot2 ? Proto::ERROR_OK : Proto::ERROR_FAIL;
    }
    default: return Proto::ERROR_FAIL; // kind 4 and unknown kinds never hold
    }
}

// The amount matters only for funds. A cooldown passes with less than 1 second left, which
// includes the -1 returned for an id that has no stored cooldown.
int Property_Set::Property_Set_checkConsumeItem(const Config::ConsumeItemKey& key, int amount)
{
    switch (key.kind) {
    case Config::CONSUME_FUND:
        return Property_Set_getRoleFund(int(key.key)) < amount ? Proto::ERROR_INSUFFICIENCY : Proto::ERROR_OK;
    case Config::CONSUME_COOLDOWN:
        return Property_Set_getCoolDownLeftTime(int(key.key)) < 1 ? Proto::ERROR_OK : Proto::ERROR_INSUFFICIENCY;
    default: return Proto::ERROR_FAIL;
    }
}

// Returns the demands that fail, in their given order; an empty result means that all hold.
std::vector<Config::DemandItem> Property_Set::Property_Set_checkFailedDemands(const std::vector<Config::DemandItem>& demands)
{
    std::vector<Config::DemandItem> out;
    for (const auto& d : demands)
        if (Property_Set_checkDemandItem(d) != Proto::ERROR_OK)
            out.push_back(d);
    return out;
}

std::vector<Config::ConsumeItem>
Property_Set::Property_Set_checkFailedConsumes(const std::map<Config::ConsumeItemKey, int>& costs)
{
    std::vector<Config::ConsumeItem> out;
    for (const auto& c : costs)
        if (Property_Set_checkConsumeItem(c.first, c.second) != Proto::ERROR_OK)
            out.push_back(Config::ConsumeItem{c.first, c.second});
    return out;
}

// The map has one entry per key, so costs sharing a key get one check and at most one result item.
// The result follows key order, not list order.
std::vector<Config::ConsumeItem> Property_Set::Property_Set_checkFailedConsumes(const std::vector<Config::ConsumeItem>& costs)
{
    std::map<Config::ConsumeItemKey, int> totals;
    combineConsumeToMap(costs, totals);
    return Property_Set_checkFailedConsumes(totals);
}
