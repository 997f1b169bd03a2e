#pragma once
// The player's funds, crafts, cooldowns and first-bought goods.
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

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
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, RoleFundStatus& v);
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, RoleCraftStatus& v);
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, CooldownStatus& v);
} // namespace Proto

class Property_Set : public Tarvik::Singleton<Property_Set> {
public:
    void init();
    void update(float dt);

    int Property_Set_getRoleFund(int type);
    void Property_Set_setRoleFund(int type, int value);
    int Property_Set_getRoleFundUpdateTime(int type);
    int Property_Set_getCraftLv(int craft);
    int Property_Set_getCraftExp(int craft);
    int Property_Set_getCoolDownLeftTime(int id);
    bool Property_Set_IsFirstGoods(uint32_t id);
    // The table's base value; 0 without a table row.
    int Property_Set_getRoleProperty(int id);
    // The role property named by the fund's bound; 0 without a fund row.
    int Property_Set_getFundBoundValue(int fund);
    // The property is announced (1109) at the next update.
    void Property_Set_rolePropertyUpdate(int id) { m_changedProperties.insert(id); }
    void Property_Set_CZ_convertFundByRule_Req(int rule, int a, int b, bool flag);

    void Property_Set_CZ_loadPlayerFund_Req();
    void Property_Set_CZ_loadCraftStatus_Req();
    void Property_Set_CZ_LoadCooldownStatus_Req();
    void Property_Set_CM_LoadFirstGoodsID_Req();

    void Property_Set_ZC_PlayerFund_Ntf(const std::vector<Proto::RoleFundStatus>& list);
    void Property_Set_ZC_PlayerCraftStatus_Ntf(const std::vector<Proto::RoleCraftStatus>& list);
    void Property_Set_ZC_LoadCooldownStatus_Ack();
    void Property_Set_ZC_PlayerCooldownStatus_Ntf(const std::vector<Proto::CooldownStatus>& list);
    void Property_Set_ZC_PlayerCooldownCleared_Ntf(const std::vector<uint32_t>& ids);
    void Property_Set_MC_LoadFirstGoodsID_Ntf(const std::vector<uint32_t>& ids);

    const std::vector<Proto::RoleFundStatus>& getFunds() const { return m_funds; }
    // The UI manager's cooldown refresh, called for each updated cooldown id.
    static void setCoolDownUpdateHook(std::function<void(int)> hook);

private:
    Proto::RoleFundStatus* findFund(int type);
    const Proto::RoleCraftStatus* findCraft(int craft) const;

    std::vector<Proto::RoleFundStatus> m_funds;
    std::vector<Proto::RoleCraftStatus> m_crafts;
    int32_t m_lastAnnouncedFund = 0;
    std::vector<Proto::CooldownStatus> m_cooldowns;
    std::set<int> m_changedFunds;
    std::set<int> m_changedProperties;
    std::vector<uint32_t> m_firstGoods;
};
