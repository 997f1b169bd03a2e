#include "modules/property/Property_Set.h"

#include <algorithm>

#include "config/economy.h"
#include "framework/net/CommandFactory.h"
#include "framework/net/NetMessage.h"
#include "modules/frame/GameEvents.h"
#include "modules/frame/JavaSideCalls.h"
#include "modules/frame/ProtoIds.h"
#include "modules/frame/Request.h"
#include "modules/login/Login_Set.h"

namespace Proto {
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, RoleFundStatus& v)
{
    return s >> v.type >> v.value >> v.updateTime;
}
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, RoleCraftStatus& v)
{
    return s >> v.craftId >> v.level >> v.experience >> v.extra;
}
Tarvik::BufferStream& operator>>(Tarvik::BufferStream& s, CooldownStatus& v) { return s >> v.id >> v.endTime; }
} // namespace Proto

namespace {
std::function<void(int)> g_coolDownUpdate;
}

void Property_Set::setCoolDownUpdateHook(std::function<void(int)> hook) { g_coolDownUpdate = std::move(hook); }

void Property_Set::init()
{
    m_funds.clear();
    m_crafts.clear();
    m_cooldowns.clear();
    m_firstGoods.clear();
    m_changedProperties.clear();
}

void Property_Set::update(float)
{
    std::set<int> properties;
    properties.swap(m_changedProperties);
    for (int id : properties) {
        GameEvents::raiseInt(Space::CITY, Ev::RolePropertryUpdate, id);
        GameEvents::raiseInt(Space::CARD, Ev::RolePropertryUpdate, id);
    }
    std::set<int> changed;
    changed.swap(m_changedFunds);
    for (int type : changed) {
        m_lastAnnouncedFund = type;
        GameEvents::raiseInt(Space::CITY, Ev::FundUpdate, type);
    }
}

Proto::RoleFundStatus* Property_Set::findFund(int type)
{
    for (Proto::RoleFundStatus& f : m_funds)
        if (f.type == type)
            return &f;
    return nullptr;
}

const Proto::RoleCraftStatus* Property_Set::findCraft(int craft) const
{
    for (const Proto::RoleCraftStatus& c : m_crafts)
        if (c.craftId == craft)
            return &c;
    return nullptr;
}

int Property_Set::Property_Set_getRoleProperty(int id)
{
    RolePropertyInfoReader* table = Tarvik::Module<RolePropertyInfoReader>::m_instance;
    auto row = table ? table->getItem(uint32_t(id)) : nullptr;
    // The role's own bonuses (craft level effects) are not kept yet.
    return row ? int(row->baseValue) : 0;
}

int Property_Set::Property_Set_getFundBoundValue(int fund)
{
    FundTypeInfoReader* funds = Tarvik::Module<FundTypeInfoReader>::m_instance;
    auto row = funds ? funds->getItem(uint32_t(fund)) : nullptr;
    return row ? Property_Set_getRoleProperty(int(row->boundProperty)) : 0;
}

void Property_Set::Property_Set_CZ_convertFundByRule_Req(int rule, int a, int b, bool flag)
{
    ModuleRequest::build(Proto::CZ_CONVERTFUNDBYRULE_REQ, [&](Tarvik::Message& m) {
        m << uint32_t(rule) << uint32_t(a) << uint32_t(b) << uint8_t(flag ? 1 : 0);
    });
}

int Property_Set::Property_Set_getRoleFund(int type)
{
    const Proto::RoleFundStatus* f = findFund(type);
    return f ? f->value : 0;
}

void Property_Set::Property_Set_setRoleFund(int type, int value)
{
    Proto::RoleFundStatus* f = findFund(type);
    if (f == nullptr || f->value == value)
        return;
    f->value = value;
    GameEvents::raiseInt(Space::CITY, Ev::FundUpdate, type);
}

int Property_Set::Property_Set_getRoleFundUpdateTime(int type)
{
    const Proto::RoleFundStatus* f = findFund(type);
    return f ? f->updateTime : 0;
}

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

int Property_Set::Property_Set_getCoolDownLeftTime(int id)
{
    for (const Proto::CooldownStatus& c : m_cooldowns)
        if (c.id == uint32_t(id))
            return c.endTime - Login_Set::getInstance()->Login_Set_getCurTime();
    return -1;
}

bool Property_Set::Property_Set_IsFirstGoods(uint32_t id)
{
    return std::find(m_firstGoods.begin(), m_firstGoods.end(), id) == m_firstGoods.end();
}

void Property_Set::Property_Set_CZ_loadPlayerFund_Req() { ModuleRequest::sendEmpty(Proto::CZ_LOADPLAYERFUND_REQ); }
void Property_Set::Property_Set_CZ_loadCraftStatus_Req() { ModuleRequest::sendEmpty(Proto::CZ_LOADCRAFTSTATUS_REQ); }
void Property_Set::Property_Set_CZ_LoadCooldownStatus_Req() { ModuleRequest::sendEmpty(Proto::CZ_LOADCOOLDOWNSTATUS_REQ); }
void Property_Set::Property_Set_CM_LoadFirstGoodsID_Req() { ModuleRequest::sendEmpty(Proto::CM_LOADFIRSTGOODSID_REQ); }

void Property_Set::Property_Set_ZC_PlayerFund_Ntf(const std::vector<Proto::RoleFundStatus>& list)
{
    // Funds are stored as the server sends them; regeneration between server
    // updates is driven by the fund tables.
    for (const Proto::RoleFundStatus& s : list) {
        if (Proto::RoleFundStatus* f = findFund(s.type)) {
            f->value = s.value;
            f->updateTime = s.updateTime;
        } else {
            m_funds.push_back(s);
        }
        m_changedFunds.insert(s.type);
    }
}

void Property_Set::Property_Set_ZC_PlayerCraftStatus_Ntf(const std::vector<Proto::RoleCraftStatus>& list)
{
    for (const Proto::RoleCraftStatus& c : list) {
        m_crafts.erase(std::remove_if(m_crafts.begin(), m_crafts.end(),
                                      [&](const Proto::RoleCraftStatus& o) { return o.craftId == c.craftId; }),
                       m_crafts.end());
        m_crafts.push_back(c);
    }
    for (const Proto::RoleCraftStatus& c : list)
        GameEvents::raiseInt(Space::CITY, Ev::CraftUpdate, c.craftId);
}

void Property_Set::Property_Set_ZC_LoadCooldownStatus_Ack()
{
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
                GameEvents::raiseInt(Space::PAYMENT, Ev::CoolDownComplete, int32_t(id));
            } else {
                ++it;
            }
        }
    }
}

void Property_Set::Property_Set_MC_LoadFirstGoodsID_Ntf(const std::vector<uint32_t>& ids)
{
    m_firstGoods = ids;
    GameEvents::raise(Space::LOTTERY, Ev::UpdatFirstGoods);
}

// ---- gateway answers ----

namespace {

using Tarvik::Message;
using Tarvik::Session;

template <class T, void (Property_Set::*Method)(const std::vector<T>&)>
bool onList(Session*, Message& message)
{
    std::vector<T> list;
    message >> list;
    (Property_Set::getInstance()->*Method)(list);
    return true;
}

bool onNothing(Session*, Message&) { return true; }

bool onLoadCooldownStatus(Session*, Message&)
{
    Property_Set::getInstance()->Property_Set_ZC_LoadCooldownStatus_Ack();
    return true;
}

bool onLoadCraftStatus(Session*, Message&) { return true; }

using namespace Proto;

const Tarvik::SessionCommand<NetMessage> s_commands[] = {
    {MC_LOADFIRSTGOODSID_NTF, &onList<uint32_t, &Property_Set::Property_Set_MC_LoadFirstGoodsID_Ntf>},
    {ZC_PLAYERCRAFTSTATUS_NTF, &onList<RoleCraftStatus, &Property_Set::Property_Set_ZC_PlayerCraftStatus_Ntf>},
    {ZC_LOADCRAFTSTATUS_ACK, &onLoadCraftStatus},
    {ZC_PLAYERFUND_NTF, &onList<RoleFundStatus, &Property_Set::Property_Set_ZC_PlayerFund_Ntf>},
    {ZC_LOADPLAYERFUND_ACK, &onNothing},
    {ZC_LOADCOOLDOWNSTATUS_ACK, &onLoadCooldownStatus},
    {ZC_PLAYERCOOLDOWNCLEARED_NTF, &onList<uint32_t, &Property_Set::Property_Set_ZC_PlayerCooldownCleared_Ntf>},
    {ZC_PLAYERCOOLDOWNSTATUS_NTF, &onList<CooldownStatus, &Property_Set::Property_Set_ZC_PlayerCooldownStatus_Ntf>},
};

} // namespace
