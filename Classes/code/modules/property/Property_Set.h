#pragma once
// The player's funds, crafts, role properties, cooldowns, first-bought goods,
// the lottery's award group and the production lines waiting to start. Funds
// regenerate over time between server updates.
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "config/items.h"
#include "framework/service/Singleton.h"
#include "framework/stream/BufferStream.h"

namespace Proto {
struct RoleFundStatus {
    uint16_t type = 0;
    int32_t value = 0;
    int32_t updateTime = 0;
};
struct RoleCraftStatus {
    uint16_t craftId = 0;
    int16_t level = 0;
    int32_t experience = 0;
    uint32_t extra = 0;
};
struct CooldownStatus {
    uint32_t id = 0;
    int32_t endTime = 0;
};
struct AccountBillRechargeData {
    uint8_t kind = 0;
    Tarvik::String<64> bill;
    int32_t amount = 0;
    uint32_t value1 = 0;
    uint8_t flag = 0;
    uint32_t value2 = 0;
};
struct P_ZC_QueryLottery_Ack {
    uint16_t code = 0;
    std::vector<uint32_t> awardGroup;
};
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, RoleFundStatus& v);
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, RoleCraftStatus& v);
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, CooldownStatus& v);
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, AccountBillRechargeData& v);
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, P_ZC_QueryLottery_Ack& v);
} // namespace Proto

// The craft whose level-0 production rules start by themselves (400).
extern const int g_InitCraftId;

class Property_Set : public Tarvik::Singleton<Property_Set> {
public:
    void init();
    // Announces changed properties and funds, then regenerates funds.
    void update(float dt);

    // ---- funds ----
    int Property_Set_getRoleFund(int type);
    // Only a held fund with another value changes (and is announced at once).
    void Property_Set_setRoleFund(int type, int value);
    int Property_Set_getRoleFundUpdateTime(int type);
    int Property_Set_getFundUpdateTime(int type);
    void Property_Set_setFundUpdateTime(int type, int time);
    std::vector<int> Property_Set_getAllFund();
    int Property_Set_getFundAddSpeed(int type);
    int Property_Set_getFundBoundValue(int type);
    bool Property_Set_isFundFull(int sourceFund, int& amount);

    // ---- crafts and properties ----
    std::vector<int> Property_Set_getAllCraftBuilding();
    int Property_Set_getCraftLv(int craft);
    int Property_Set_getCraftExp(int craft);
    int Property_Set_getPlayerProperty(int id);
    int Property_Set_getRoleProperty(int id);
    void Property_Set_addRoleProperty(int id, int delta);
    // The property is announced (1109) at the next update.
    void Property_Set_rolePropertyUpdate(int id) { m_changedProperties.insert(id); }
    // The property whose change (1109) is being announced; 0 before the first one.
    int Property_Set_getCurProperty() const { return m_lastAnnouncedProperty; }
    // The fund of the fund-update event being delivered, or of the last one.
    int Property_Set_getCurFundType() const { return m_lastAnnouncedFund; }
    void Property_Set_addCraftRoleProperty(int craft, int level);
    void Property_Set_removeCraftRoleProperty(int craft, int level);
    int Property_Set_getCraftBuildingToStorkFundValue(int craft, int fund, bool next);
    std::vector<int> Property_Set_getCraftBuildingToStorkFund(int craft);
    int Property_Set_getCraftBuildingToFund(int craft);

    // ---- cooldowns, goods, lottery, auto-created lines ----
    int Property_Set_getCoolDownLeftTime(int id);
    bool Property_Set_IsFirstGoods(uint32_t id);
    void Property_Set_getLotteryAwardsGroup(std::vector<uint32_t>& out);
    void Property_Set_pushAutoCreateProduceLine(int rule);

    // ---- requirement and cost checks (Proto::ERROR_* results) ----
    int Property_Set_checkDemandItem(const Config::DemandItem& demand);
    int Property_Set_checkConsumeItem(const Config::ConsumeItemKey& key, int amount);
    std::vector<Config::DemandItem> Property_Set_checkFailedDemands(const std::vector<Config::DemandItem>& demands);
    std::vector<Config::ConsumeItem> Property_Set_checkFailedConsumes(const std::map<Config::ConsumeItemKey, int>& costs);
    std::vector<Config::ConsumeItem> Property_Set_checkFailedConsumes(const std::vector<Config::ConsumeItem>& costs);

    // ---- requests ----
    void Property_Set_CZ_loadPlayerFund_Req();
    void Property_Set_CZ_loadCraftStatus_Req();
    void Property_Set_CZ_LoadCooldownStatus_Req();
    void Property_Set_CM_LoadFirstGoodsID_Req();
    void Property_Set_setFormationIndexID(int type, uint32_t value);
    void Property_Set_CZ_convertFundByRule_Req(int rule, int a, int b, bool flag);
    void Property_Set_CZ_QueryLottery_Req(uint8_t x, uint8_t y);
    void Property_Set_CZ_LotteryReset_Req(uint8_t x);

    // ---- answers ----
    void Property_Set_ZC_PlayerFund_Ntf(const std::vector<Proto::RoleFundStatus>& list);
    void Property_Set_ZC_PlayerCraftStatus_Ntf(const std::vector<Proto::RoleCraftStatus>& list);
    void Property_Set_ZC_LoadCraftStatus_Ack();
    void Property_Set_ZC_LoadCooldownStatus_Ack();
    void Property_Set_ZC_PlayerCooldownStatus_Ntf(const std::vector<Proto::CooldownStatus>& list);
    void Property_Set_ZC_PlayerCooldownCleared_Ntf(const std::vector<uint32_t>& ids);
    void Property_Set_MC_LoadFirstGoodsID_Ntf(const std::vector<uint32_t>& ids);
    void Property_Set_ZC_QueryLottery_Ack(const Proto::P_ZC_QueryLottery_Ack& ack);
    void Property_Set_ZC_LotteryReset_Ack(uint16_t code);
    void Property_Set_MC_AccountRechargeFetch_Ntf(const std::vector<Proto::AccountBillRechargeData>& list);

    const std::vector<Proto::RoleFundStatus>& getFunds() const { return m_funds; }
    const std::list<int>& getAutoCreateQueue() const { return m_autoCreate; }
    // The UI manager's cooldown refresh, called for each updated cooldown id.
    static void setCoolDownUpdateHook(std::function<void(int)> hook);
    static bool hasCoolDownUpdateHook();

private:
    Proto::RoleFundStatus* findFund(int type);
    const Proto::RoleCraftStatus* findCraft(int craft) const;
    void regenerateFunds();
    void storeNewFund(const Proto::RoleFundStatus& s);
    int gainedCraftExperience(const Proto::RoleCraftStatus& c, int oldLevel, int oldExp);
    void startAutoCreatedLines();
    void applyCraftLevel(int craft, int level, int sign);

    std::vector<Proto::RoleFundStatus> m_funds;
    std::vector<Proto::RoleCraftStatus> m_crafts;
    std::map<int, int> m_propertyBonus;
    int32_t m_lastAnnouncedFund = 0;
    std::set<int> m_changedProperties;
    int32_t m_lastAnnouncedProperty = 0;
    std::vector<Proto::CooldownStatus> m_cooldowns;
    std::set<int> m_changedFunds;
    std::list<int> m_autoCreate;
    std::map<uint32_t, int32_t> m_playerProperties;
    std::map<uint32_t, int32_t> m_fundUpdateTimes;
    std::vector<uint32_t> m_firstGoods;
    std::vector<uint32_t> m_lotteryAwardGroup;
};

// Milliseconds between two regeneration units of a fund growing `speed` units
// an hour; at least 1, so a speed above 3,600,000 or a negative one (huge as
// unsigned) never divides by zero.
uint32_t regenerationInterval(int32_t speed);
