// The property store: funds, crafts and role properties, cooldowns, goods and lottery
// state, and the property requests; checks, updates and handlers are apart.
#include "modules/property/Property_Set.h"

#include <algorithm>

#include "config/economy.h"
#include "config/reader/TableRow.h"
#include "modules/frame/PlayerStateEpoch.h"
#include "modules/frame/GameEvents.h"
#include "modules/frame/JavaSideCalls.h"
#include "modules/frame/ProtoIds.h"
#include "modules/frame/Request.h"
#include "modules/login/Login_Set.h"
#include "framework/util/WideMath.h"

// Holds the player's funds, crafts, property bonuses, cooldowns and lottery state, and sends the
// requests that refresh them. Lookups fall back to a default when an entry or table row is
// missing. Craft levels feed the property bonuses, which in turn raise fund bounds and growth
// speeds, so changing one can mark both a property and a fund as changed. init must run before a
// role's data is loaded, since it clears the old entries and fills in the base properties.
const int g_InitCraftId = 2;

namespace Proto {
// In these operators the order of the reads is the order on the wire, so fields cannot be
// rearranged freely.
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, RoleFundStatus& v)
{
    return s >> v.type >> v.value >> v.updateTime;
}
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, RoleCraftStatus& v)
{
    return s >> v.craftId >> v.level >> v.experience >> v.extra;
}
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, CooldownStatus& v) { return s >> v.id >> v.endTime; }
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, AccountBillRechargeData& v)
{
    return s >> v.kind >> v.bill >> v.amount >> v.value1 >> v.flag >> v.value2;
}
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, P_ZC_QueryLottery_Ack& v)
{
    return s >> v.code >> v.awardGroup;
}
} // namespace Proto

namespace {
// One hook for the whole process, not part of the Property_Set instance; init leaves it in place.
std::function<void(int)> g_coolDownUpdate;

using Tarvik::reader;
} // namespace

void Property_Set::setCoolDownUpdateHook(std::function<void(int)> hook) { g_coolDownUpdate = std::move(hook); }
bool Property_Set::hasCoolDownUpdateHook() { return bool(g_coolDownUpdate); }

// Turns a speed in units per hour into milliseconds per unit: 60 gives 60000. The speed must not
// be 0, which callers check first. The result is at least 1 because callers divide by it; speeds
// above 3600000 would otherwise give 0.
uint32_t regenerationInterval(int32_t speed)
{
    uint32_t interval = 3600000u / uint32_t(speed);
    return interval == 0 ? 1 : interval;
}

void Property_Set::init()
{
    m_funds.clear();
    m_crafts.clear();
    m_propertyBonus.clear();
    m_cooldowns.clear();
    m_autoCreate.clear();
    m_playerProperties.clear();
    m_fundUpdateTimes.clear();
    m_firstGoods.clear();
    // The changed sets, the last announced values and the lottery group stay:
    // announcements still due at a re-login are made by the next update.
    PlayerStateEpoch::changed();
    // Only base values go in here; craft bonuses are kept apart in m_propertyBonus.
    if (RolePropertyInfoReader* props = reader<RolePropertyInfoReader>())
        for (const auto& p : props->records())
            m_playerProperties[p.id] = int32_t(p.baseValue);
}

// ---- funds ----

Proto::RoleFundStatus* Property_Set::findFund(int type)
{
    // The pointer returned leads into the vector, so it must not be kept across a push_back or
    // clear.
    for (Proto::RoleFundStatus& f : m_funds)
        if (f.type == type)
            return &f;
    return nullptr;
}

// A fund that is not stored reads as 0, the same as an empty one.
int Property_Set::Property_Set_getRoleFund(int type)
{
    const Proto::RoleFundStatus* f = findFund(type);
    return f ? f->value : 0;
}

// Changes existing entries only and never creates one. The event goes out at once, not through
// m_changedFunds, and an equal value raises none.
void Property_Set::Property_Set_setRoleFund(int type, int value)
{
    Proto::RoleFundStatus* f = findFund(type);
    if (f == nullptr || f->value == value)
        return;
    f->value = value;
    GameEvents::raiseInt(Space::CITY, Ev::FundUpdate, type);
}

// This is the stamp inside the stored fund entry. Regeneration uses the separate one in
// m_fundUpdateTimes, read by the next method.
int Property_Set::Property_Set_getRoleFundUpdateTime(int type)
{
    const Proto::RoleFundStatus* f = findFund(type);
    return f ? f->updateTime : 0;
}

// A type without a stamp gives 0, and regenerateFunds then measures its elapsed time from 0.
int Property_Set::Property_Set_getFundUpdateTime(int type)
{
    auto it = m_fundUpdateTimes.find(uint32_t(type));
    return it == m_fundUpdateTimes.end() ? 0 : it->second;
}

void Property_Set::Property_Set_setFundUpdateTime(int type, int time) { m_fundUpdateTimes[uint32_t(type)] = time; }

std::vector<int> Property_Set::Property_Set_getAllFund()
{
    std::vector<int> out;
    for (const auto& f : m_funds)
        out.push_back(f.type);
    return out;
}

int Property_Set::Property_Set_getFundAddSpeed(int type)
{
    auto charging = tableRow<FundChargingInfoReader>(uint32_t(type));
    return charging ? Property_Set_getRoleProperty(int(charging->speedProperty)) : 0;
}

// The bound includes craft bonuses, unlike the one used for regeneration, which comes from
// Property_Set_getPlayerProperty.
int Property_Set::Property_Set_getFundBoundValue(int type)
{
    auto fund = tableRow<FundTypeInfoReader>(uint32_t(type));
    return fund ? Property_Set_getRoleProperty(int(fund->boundProperty)) : 0;
}

// Tells whether the fund that the source converts into is at its bound. If not, amount gets what
// can still be converted: with 50 in the source and 80 of 100 in the target, 20. Amount stays
// untouched when the result is true or no conversion exists, so callers should set it beforehand.
bool Property_Set::Property_Set_isFundFull(int sourceFund, int& amount)
{
    FundConvertInfoReader* converts = reader<FundConvertInfoReader>();
    auto item = converts ? converts->getFundConvertItemFromSourceFund(sourceFund) : FundConvertInfoReader::Pointer();
    if (!item)
        return false;
    int target = int(item->targetFund);
    int bound = Property_Set_getFundBoundValue(target);
    int held = Property_Set_getRoleFund(target);
    if (held >= bound)
        return true;
    amount = std::min(Property_Set_getRoleFund(sourceFund), bound - held);
    return false;
}

// ---- crafts and properties ----

const Proto::RoleCraftStatus* Property_Set::findCraft(int craft) const
{
    for (const Proto::RoleCraftStatus& c : m_crafts)
        if (c.craftId == craft)
            return &c;
    return nullptr;
}

std::vector<int> Property_Set::Property_Set_getAllCraftBuilding()
{
    std::vector<int> out;
    for (const auto& c : m_crafts)
        out.push_back(c.craftId);
    return out;
}

// Returns 0 for a craft that is not held, which callers also use as an index into the level table.
int Property_Set::Property_Set_getCraftLv(int craft)
{
    const Proto::RoleCraftStatus* c = findCraft(craft);
    return c ? c->level : 0;
}

int Property_Set::Property_Set_getCraftExp(int craft)
{
    const Proto::RoleCraftStatus* c = findCraft(craft);
    return c ? c->experience : 0;
}

// Reads the value set by init, without the bonuses that Property_Set_getRoleProperty adds.
int Property_Set::Property_Set_getPlayerProperty(int id)
{
    auto it = m_playerProperties.find(uint32_t(id));
    return it == m_playerProperties.end() ? 0 : it->second;
}

// An id without a table row gives 0 even if a bonus was recorded for it.
int Property_Set::Property_Set_getRoleProperty(int id)
{
    auto prop = tableRow<RolePropertyInfoReader>(uint32_t(id));
    if (!prop)
        return 0;
    auto bonus = m_propertyBonus.find(id);
    return int(prop->baseValue) + (bonus == m_propertyBonus.end() ? 0 : bonus->second);
}

// Adds to the running bonus, so a negative delta takes back an earlier one. The events are left to
// the next update, which announces each changed id once.
void Property_Set::Property_Set_addRoleProperty(int id, int delta)
{
    m_propertyBonus[id] += delta;
    PlayerStateEpoch::changed();
    m_changedProperties.insert(id);
    FundTypeInfoReader* funds = reader<FundTypeInfoReader>();
    int fund = funds ? funds->getFundFromBound(id) : -1;
    // A property that serves as a fund's bound also marks that fund, since its limit moved
    // although its balance did not.
    if (fund >= 0)
        m_changedFunds.insert(fund);
}

// Sign 1 adds the level's effects and -1 takes them away, so an effect of 5 gives +5 and later -5.
// The two cancel only if removal uses the level that was added. A level outside the table changes
// nothing.
void Property_Set::applyCraftLevel(int craft, int level, int sign)
{
    auto info = tableRow<CraftInfoReader>(uint32_t(craft));
    if (!info || level < 0 || size_t(level) >= info->levels.size())
        return;
    for (const auto& e : info->levels[size_t(level)].effects)
        Property_Set_addRoleProperty(e.property, sign * int(e.value));
}

void Property_Set::Property_Set_addCraftRoleProperty(int craft, int level) { applyCraftLevel(craft, level, 1); }
void Property_Set::Property_Set_removeCraftRoleProperty(int craft, int level) { applyCraftLevel(craft, level, -1); }

// Finds how much the craft's current level, or the one after it, adds to the bound of the given
// fund. Only the first matching effect counts; past the last level the answer is 0.
int Property_Set::Property_Set_getCraftBuildingToStorkFundValue(int craft, int fund, bool next)
{
    auto info = tableRow<CraftInfoReader>(uint32_t(craft));
    FundTypeInfoReader* funds = reader<FundTypeInfoReader>();
    size_t level = size_t(Property_Set_getCraftLv(craft) + (next ? 1 : 0));
    if (!info || !funds || level >= info->levels.size())
        return 0;
    for (const auto& e : info->levels[level].effects)
        if (funds->getFundFromBound(e.property) == fund)
            return int(e.value);
    return 0;
}

std::vector<int> Property_Set::Property_Set_getCraftBuildingToStorkFund(int craft)
{
    std::vector<int> out;
    auto info = tableRow<CraftInfoReader>(uint32_t(craft));
    FundTypeInfoReader* funds = reader<FundTypeInfoReader>();
    // A negative level is raised to 0 before the cast, which would otherwise turn it into a huge
    // index.
    size_t level = size_t(std::max(0, Property_Set_getCraftLv(craft)));
    if (!info || !funds || level >= info->levels.size())
        return out;
    for (const auto& e : info->levels[level].effects) {
        int fund = funds->getFundFromBound(e.property);
        if (fund >= 0)
            out.push_back(fund);
    }
    return out;
}

// Looks at the first effect of level 1 whatever level the player has, so it works for crafts not
// yet held. -1 means no fund could be determined.
int Property_Set::Property_Set_getCraftBuildingToFund(int craft)
{
    auto info = tableRow<CraftInfoReader>(uint32_t(craft));
    FundChargingInfoReader* charging = reader<FundChargingInfoReader>();
    if (!info || !charging || info->levels.size() < 2 || info->levels[1].effects.empty())
        return -1;
    return charging->getFundChargingInfoFund(info->levels[1].effects[0].property);
}

// ---- cooldowns, goods, lottery, auto-created lines ----

int Property_Set::Property_Set_getCoolDownLeftTime(int id)
{
    // An expired cooldown that is still stored gives zero or less: end 100 at time 130 is -30. The
    // subtraction is done in 64 bits and clamped so that it cannot overflow.
    for (const Proto::CooldownStatus& c : m_cooldowns)
        if (c.id == uint32_t(id))
            return Tarvik::clampToInt(int64_t(c.endTime) - Login_Set::getInstance()->Login_Set_getCurTime());
    return -1;
}

// True when the id is absent from the list, so ids the server sent are the ones that no longer
// count as first.
bool Property_Set::Property_Set_IsFirstGoods(uint32_t id)
{
    return std::find(m_firstGoods.begin(), m_firstGoods.end(), id) == m_firstGoods.end();
}

// Appends to out without clearing it, so a reused vector keeps its earlier contents.
void Property_Set::Property_Set_getLotteryAwardsGroup(std::vector<uint32_t>& out)
{
    out.insert(out.end(), m_lotteryAwardGroup.begin(), m_lotteryAwardGroup.end());
}

// The rule only waits here; startAutoCreatedLines tries it when the next fund notification
// arrives.
void Property_Set::Property_Set_pushAutoCreateProduceLine(int rule) { m_autoCreate.push_back(rule); }

// ---- requests ----

void Property_Set::Property_Set_CZ_loadPlayerFund_Req() { ModuleRequest::sendEmpty(Proto::CZ_LOADPLAYERFUND_REQ); }
void Property_Set::Property_Set_CZ_loadCraftStatus_Req() { ModuleRequest::sendEmpty(Proto::CZ_LOADCRAFTSTATUS_REQ); }
void Property_Set::Property_Set_CZ_LoadCooldownStatus_Req() { ModuleRequest::sendEmpty(Proto::CZ_LOADCOOLDOWNSTATUS_REQ); }
void Property_Set::Property_Set_CM_LoadFirstGoodsID_Req() { ModuleRequest::sendEmpty(Proto::CM_LOADFIRSTGOODSID_REQ); }

// Despite its name, this sends a fund type and value to the server. The stored balance is not
// changed here.
void Property_Set::Property_Set_setFormationIndexID(int type, uint32_t value)
{
    ModuleRequest::build(Proto::CZ_PLAYERCHANGEFUNDVALUE_NTF, [&](Tarvik::Message& m) { m << uint16_t(type) << value; });
}

void Property_Set::Property_Set_CZ_convertFundByRule_Req(int rule, int a, int b, bool flag)
{
    // The casts fix the width of each field on the wire: three 32-bit values, then the flag as one
    // byte.
    ModuleRequest::build(Proto::CZ_CONVERTFUNDBYRULE_REQ, [&](Tarvik::Message& m) {
        m << uint32_t(rule) << uint32_t(a) << uint32_t(b) << uint8_t(flag ? 1 : 0);
    });
}

void Property_Set::Property_Set_CZ_QueryLottery_Req(uint8_t x, uint8_t y)
{
    // The second argument goes first on the wire.
    ModuleRequest::build(Proto::CZ_QUERYLOTTERY_REQ, [&](Tarvik::Message& m) { m << y << x; });
}

void Property_Set::Property_Set_CZ_LotteryReset_Req(uint8_t x)
{
    ModuleRequest::build(Proto::CZ_LOTTERYRESET_REQ, [&](Tarvik::Message& m) { m << x; });
}

// ---- answers without an algorithm of their own ----

void Property_Set::Property_Set_ZC_LoadCooldownStatus_Ack()
{
    // The arrival of the cooldowns serves as the signal that role data is loaded, so login
    // continues from here.
    GameEvents::raise(Space::LOGIN, Ev::SucceedLoadData);
    ModuleJava::HorvuLoginRole();
}

void Property_Set::Property_Set_ZC_PlayerCooldownStatus_Ntf(const std::vector<Proto::CooldownStatus>& list)
{
    for (const Proto::CooldownStatus& s : list) {
        bool found = false;
        for (Proto::CooldownStatus& c : m_cooldowns)
            if (c.id == s.id) {
                c.endTime = s.endTime;
                found = true;
            }
        if (!found)
            m_cooldowns.push_back(s);
        // Called after the entry is stored, so a hook that asks for the time left gets the new end
        // time.
        if (g_coolDownUpdate)
            g_coolDownUpdate(int(s.id));
    }
}

void Property_Set::Property_Set_ZC_PlayerCooldownCleared_Ntf(const std::vector<uint32_t>& ids)
{
    for (uint32_t id : ids) {
        for (auto it = m_cooldowns.begin(); it != m_cooldowns.end();) {
            if (it->id == id) {
                it = m_cooldowns.erase(it);
                // Raised only for a cooldown that was held, after its removal. The loop still
                // holds an iterator, so a listener must not alter m_cooldowns.
                GameEvents::raiseInt(Space::PAYMENT, Ev::CoolDownComplete, int32_t(id));
            } else {
                ++it;
            }
        }
    }
}

void Property_Set::Property_Set_MC_LoadFirstGoodsID_Ntf(const std::vector<uint32_t>& ids)
{
    // The list replaces the old one whole; an empty list makes every id a first purchase again.
    m_firstGoods = ids;
    GameEvents::raise(Space::LOTTERY, Ev::UpdatFirstGoods);
}

void Property_Set::Property_Set_ZC_QueryLottery_Ack(const Proto::P_ZC_QueryLottery_Ack& ack)
{
    // A failed query keeps the previous award group, and the event tells listeners of the failure.
    if (ack.code == 0)
        m_lotteryAwardGroup = ack.awardGroup;
    GameEvents::raiseBool(Space::LOTTERY, Ev::RequestQueryLotteryResult, ack.code == 0);
}

void Property_Set::Property_Set_ZC_LotteryReset_Ack(uint16_t code)
{
    GameEvents::raiseBool(Space::LOTTERY, Ev::RequestLotteryResetResult, code == 0);
}

void Property_Set::Property_Set_MC_AccountRechargeFetch_Ntf(const std::vector<Proto::AccountBillRechargeData>& list)
{
    // Only the first record decides the result; an empty list reports failure.
    GameEvents::raiseBool(Space::PAYMENT, Ev::HorvuPayResult, !list.empty() && list.front().amount >= 1);
}

// ---- the login module's fund recovery time ----

int Login_Set::Login_Set_getFundRecoveryTime(int type)
{
    // Gives the milliseconds until the next unit, from the base speed without craft bonuses. Speed
    // 900 means 4 seconds per unit, so 1 second after the last stamp the result is 3000. -1 means
    // that the fund has no growth speed, 0 that the unit is due.
    auto charging = tableRow<FundChargingInfoReader>(uint32_t(type));
    auto prop = charging ? tableRow<RolePropertyInfoReader>(charging->speedProperty) : RolePropertyInfoReader::Pointer();
    if (!prop || prop->baseValue == 0)
        return -1;
    double speed = double(int32_t(prop->baseValue));
    int remaining = int(1 / (speed / 3600.0)) + Property_Set::getInstance()->Property_Set_getFundUpdateTime(type) -
                    Login_Set_getCurTime();
    return remaining >= 0 ? remaining * 1000 : 0;
}
