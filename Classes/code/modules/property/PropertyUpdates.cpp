// The per-frame announcements and regeneration of Property_Set, and what the
// fund and craft notifications change.
#include "config/economy.h"
#include "config/reader/TableRow.h"
#include "config/production.h"
#include "modules/frame/PlayerStateEpoch.h"
#include "modules/frame/GameEvents.h"
#include "modules/login/Login_Set.h"
#include "modules/city/City_Set.h"
#include "modules/produce/Produce_Set.h"
#include "modules/quest/Quest_Set.h"
#include "modules/battle/Competition_Set.h"
#include "modules/cards/Unit_Set.h"
#include "modules/property/Property_Set.h"

namespace {

// Applies fund and craft notifications to the store and lets funds grow with time between them. A
// notification updates the entries, gathers awards while the quest module is collecting, and
// leaves changed ids in sets shared with the rest of the class. The per-frame update empties those
// sets into events and then regenerates funds. New fund balances also give waiting production
// lines a chance to start.
Config::AwardItem awardOf(uint8_t kind, uint16_t key, int value)
{
    Config::AwardItem a;
    a.key.kind = kind;
    if (kind == Config::AWARD_FUND)
        a.key.body.fund = key;
    else
        a.key.body.craft = key;
    a.count = uint32_t(value);
    return a;
}

} // namespace

void Property_Set::update(float)
{
    std::set<int> properties;
    // Swapping first leaves the member set empty, so an id changed by a listener during the loop
    // waits for the next update and does not disturb this iteration.
    properties.swap(m_changedProperties);
    for (int id : properties) {
        m_lastAnnouncedProperty = id;
        GameEvents::raiseInt(Space::CITY, Ev::RolePropertryUpdate, id);
        GameEvents::raiseInt(Space::CARD, Ev::RolePropertryUpdate, id);
    }
    std::set<int> funds;
    funds.swap(m_changedFunds);
    for (int type : funds) {
        m_lastAnnouncedFund = type;
        GameEvents::raiseInt(Space::CITY, Ev::FundUpdate, type);
    }
    // Only regeneration is held back here; the announcements above have already gone out.
    if (Competition_Set::getInstance()->Competition_Set_getPreparationEndPending())
        return;
    regenerateFunds();
}

// Adds one unit for each full interval since the fund's stamp in m_fundUpdateTimes, up to the
// bound. With speed 60 the interval is 60000 ms, so 150 seconds give 2 units: 5 becomes 7, or 6 if
// the bound is 6.
void Property_Set::regenerateFunds()
{
    FundTypeInfoReader* types = Tarvik::Module<FundTypeInfoReader>::m_instance;
    if (!types)
        return;
    for (const Config::FundTypeInfo& info : types->records()) {
        if (info.growthProperty == 0)
            continue;
        int type = int(info.id);
        int32_t value = Property_Set_getRoleFund(type);
        int32_t bound = Property_Set_getPlayerProperty(int(info.boundProperty));
        if (uint32_t(value) >= uint32_t(bound))
            continue;
        int32_t speed = Property_Set_getPlayerProperty(int(info.growthProperty));
        // This must come before regenerationInterval, which divides by the speed.
        if (speed == 0)
            continue;
        int now = Login_Set::getInstance()->Login_Set_getCurTime();
        int64_t last = Property_Set_getFundUpdateTime(type);
        uint32_t interval = regenerationInterval(speed);
        // Seconds become milliseconds in 64 bits, because a present-day Unix time times 1000 does
        // not fit in 32.
        int64_t elapsed = int64_t(now) * 1000 - last * 1000;
        // Returning to the loop without touching the stamp lets short waits add up over many
        // frames until a whole interval has passed. A stamp ahead of the clock gives no growth.
        if (elapsed < 0 || elapsed < int64_t(interval))
            continue;
        uint64_t units = uint64_t(elapsed) / interval;
        // In 64 bits: a fund that last changed long ago must reach its bound,
        // not wrap past it.
        int32_t next = units + uint32_t(value) < uint32_t(bound) ? int32_t(uint32_t(value) + uint32_t(units)) : bound;
        Property_Set_setRoleFund(type, next);
        Property_Set_setFundUpdateTime(type, now);
    }
}

// Stores a fund seen for the first time, crediting what grew since the server's stamp. The caller
// has checked that findFund has no entry, so the push_back calls add no duplicate type.
void Property_Set::storeNewFund(const Proto::RoleFundStatus& s)
{
    auto info = tableRow<FundTypeInfoReader>(s.type);
    if (!info)
        return;
    if (info->growthProperty == 0) {
        m_funds.push_back(s);
        return;
    }
    int32_t bound = Property_Set_getPlayerProperty(int(info->boundProperty));
    // A balance already at or above the bound is kept as sent, not cut down to it.
    if (s.value >= bound) {
        m_funds.push_back(s);
        Property_Set_setFundUpdateTime(s.type, s.updateTime);
        return;
    }
    int32_t speed = Property_Set_getPlayerProperty(int(info->growthProperty));
    if (speed == 0) {
        m_funds.push_back(s);
        return;
    }
    int now = Login_Set::getInstance()->Login_Set_getCurTime();
    uint32_t interval = regenerationInterval(speed);
    int64_t elapsed = int64_t(now) * 1000 - int64_t(s.updateTime) * 1000;
    // A server stamp later than the local clock yields zero units rather than a loss.
    int64_t units = elapsed > 0 ? elapsed / interval : 0;
    int64_t value = int64_t(s.value) + units;
    Proto::RoleFundStatus stored = s;
    // With speed 60, value 10, stamp 1000 and clock 1150, two units have grown: the value becomes
    // 12 and the stamp 1120. A bound of 11 would hold the value at 11.
    stored.value = value > bound ? bound : int32_t(value);
    // The start of the interval now running, so its part already passed is kept.
    stored.updateTime = int32_t(s.updateTime + int64_t(interval) * units / 1000);
    m_funds.push_back(stored);
    Property_Set_setFundUpdateTime(s.type, now);
}

// Values sent are totals, not differences: a known fund is overwritten, a new one goes through
// storeNewFund.
void Property_Set::Property_Set_ZC_PlayerFund_Ntf(const std::vector<Proto::RoleFundStatus>& list)
{
    Quest_Set* quest = Quest_Set::getInstance();
    std::vector<Config::AwardItem> awards;
    std::vector<int> types;
    for (const Proto::RoleFundStatus& s : list) {
        if (Proto::RoleFundStatus* f = findFund(s.type)) {
            // The gain must be taken before the entry is overwritten: going from 30 to 45 awards
            // 15.
            if (quest->getCollecting())
                awards.push_back(awardOf(Config::AWARD_FUND, s.type, s.value - f->value));
            f->value = s.value;
            f->updateTime = s.updateTime;
            Property_Set_setFundUpdateTime(s.type, s.updateTime);
        } else {
            // The award uses the value as sent, without the growth that storeNewFund may add.
            if (quest->getCollecting())
                awards.push_back(awardOf(Config::AWARD_FUND, s.type, s.value));
            storeNewFund(s);
        }
        types.push_back(s.type);
    }
    quest->Quest_Set_addAwardItem(awards);
    City_Set::getInstance()->City_Set_updateFund(types, false);
    // City_Set is told at once, while the FundUpdate events wait for the next update, where the
    // set merges repeated types.
    m_changedFunds.insert(types.begin(), types.end());
    startAutoCreatedLines();
}

// Requests each queued rule whose demand and cost are both met, then drops it from the queue so
// that it is asked for once. The others stay for the next fund notification.
void Property_Set::startAutoCreatedLines()
{
    Produce_Set* produce = Produce_Set::getInstance();
    for (auto it = m_autoCreate.begin(); it != m_autoCreate.end();) {
        DemandNotSatisfactionReason reason;
        if (produce->Produce_Set_getProduceDemandIsSatisfaction(*it, false, reason) &&
            produce->Produce_Set_getProduceConsumeIsSatisfaction(*it, reason)) {
            produce->Produce_Set_CZ_createProduceProcess_Req(*it);
            it = m_autoCreate.erase(it);
        } else {
            ++it;
        }
    }
}

// Experience is counted within a level, so the gain is summed level by level. From level 1 with 30
// to level 3 with 20, where levels[2] needs 100 and levels[3] needs 200, it is 70 + 200 + 20 =
// 290.
int Property_Set::gainedCraftExperience(const Proto::RoleCraftStatus& c, int oldLevel, int oldExp)
{
    auto info = tableRow<CraftInfoReader>(c.craftId);
    int gained = 0;
    for (int k = oldLevel; k <= c.level; ++k) {
        int reached = c.experience;
        if (k != c.level) {
            size_t next = size_t(k) + 1;
            // Without a table row for the next level, that step counts as reaching 0.
            reached = info && next < info->levels.size() ? int(info->levels[next].experience) : 0;
        }
        gained += reached - (k == oldLevel ? oldExp : 0);
    }
    return gained;
}

void Property_Set::Property_Set_ZC_PlayerCraftStatus_Ntf(const std::vector<Proto::RoleCraftStatus>& list)
{
    Quest_Set* quest = Quest_Set::getInstance();
    std::vector<Config::AwardItem> awards;
    for (const Proto::RoleCraftStatus& c : list) {
        int oldLevel = 0, oldExp = 0;
        for (auto it = m_crafts.begin(); it != m_crafts.end(); ++it)
            if (it->craftId == c.craftId) {
                oldLevel = it->level;
                oldExp = it->experience;
                // The old level's bonuses must go before the new level's are added, or both would
                // count.
                Property_Set_removeCraftRoleProperty(c.craftId, oldLevel);
                m_crafts.erase(it);
                // The erase has invalidated the iterator, so the loop must end here.
                break;
            }
        // A craft not held before starts from level 0 and experience 0. A drop in level gives no
        // award.
        if (quest->getCollecting() && c.level >= oldLevel)
            awards.push_back(awardOf(Config::AWARD_CRAFT, c.craftId, gainedCraftExperience(c, oldLevel, oldExp)));
        m_crafts.push_back(c);
        Property_Set_addCraftRoleProperty(c.craftId, c.level);
        PlayerStateEpoch::changed();
    }
    quest->Quest_Set_addAwardItem(awards);
    // A second pass, so that listeners and the capsule check see all crafts of the list already
    // stored.
    for (const Proto::RoleCraftStatus& c : list) {
        GameEvents::raiseInt(Space::CITY, Ev::CraftUpdate, c.craftId);
        auto info = tableRow<CraftInfoReader>(c.craftId);
        if (info && info->capsule != 0)
            Unit_Set::getInstance()->Unit_Set_tryEvolutionCapsule(int(info->capsule));
    }
}

// Starts the initial production lines for a player without the initial craft. Level 0 stands for
// both a missing craft and one stored at that level. Only the demand is checked before the
// request, not the cost.
void Property_Set::Property_Set_ZC_LoadCraftStatus_Ack()
{
    if (Property_Set_getCraftLv(g_InitCraftId) != 0)
        return;
    ProduceRuleInfoReader* rules = Tarvik::Module<ProduceRuleInfoReader>::m_instance;
    if (!rules)
        return;
    Produce_Set* produce = Produce_Set::getInstance();
    for (int rule : rules->getinitProduceLine(g_InitCraftId)) {
        DemandNotSatisfactionReason reason;
        if (produce->Produce_Set_getProduceDemandIsSatisfaction(rule, false, reason))
            produce->Produce_Set_CZ_createProduceProcess_Req(rule);
    }
}
