// Gateway answers of the property module.
#include "framework/net/CommandFactory.h"
#include "framework/net/NetMessage.h"
#include "modules/frame/ProtoIds.h"
#include "modules/frame/RecordHandler.h"
#include "modules/property/Property_Set.h"

using Tarvik::Message;
using Tarvik::Session;

namespace {

// Ties gateway command ids to functions that decode the message and call the Property_Set
// singleton. Answers with a record body go through the shared record handler, while small local
// functions serve those with no body or just a result code. The command table at the end joins the
// two.
template <class R, void (Property_Set::*Method)(const R&)>
constexpr auto onRecord = &ModuleHandlers::onRecord<Property_Set, R, Method>;

// The method is a template argument, so each instance is a plain function whose address fits the
// command table.
template <void (Property_Set::*Method)()>
bool onEmpty(Session*, Message&)
{
    (Property_Set::getInstance()->*Method)();
    return true;
}

// Balances arrive through ZC_PLAYERFUND_NTF, so the load acknowledgement has nothing to store.
bool onNothing(Session*, Message&) { return true; }

bool onCode(Session*, Message& message)
{
    uint16_t code = 0;
    message >> code;
    return true;
}

bool onLotteryReset(Session*, Message& message)
{
    uint16_t code = 0;
    message >> code;
    Property_Set::getInstance()->Property_Set_ZC_LotteryReset_Ack(code);
    return true;
}

using namespace Proto;
using P = Property_Set;

// The record type in each row decides how the body is decoded, so it must match both the command's
// layout and the method's parameter.
const Tarvik::SessionCommand<NetMessage> s_commands[] = {
    {MC_ACCOUNTRECHARGEFETCH_NTF, onRecord<std::vector<AccountBillRechargeData>, &P::Property_Set_MC_AccountRechargeFetch_Ntf>},
    {MC_LOADFIRSTGOODSID_NTF, onRecord<std::vector<uint32_t>, &P::Property_Set_MC_LoadFirstGoodsID_Ntf>},
    {ZC_PLAYERCRAFTSTATUS_NTF, onRecord<std::vector<RoleCraftStatus>, &P::Property_Set_ZC_PlayerCraftStatus_Ntf>},
    {ZC_LOADCRAFTSTATUS_ACK, &onEmpty<&P::Property_Set_ZC_LoadCraftStatus_Ack>},
    {ZC_PLAYERFUND_NTF, onRecord<std::vector<RoleFundStatus>, &P::Property_Set_ZC_PlayerFund_Ntf>},
    {ZC_LOADPLAYERFUND_ACK, &onNothing},
    {ZC_CONVERTFUNDBYRULE_ACK, &onCode},
    {ZC_LOADCOOLDOWNSTATUS_ACK, &onEmpty<&P::Property_Set_ZC_LoadCooldownStatus_Ack>},
    {ZC_PLAYERCOOLDOWNCLEARED_NTF, onRecord<std::vector<uint32_t>, &P::Property_Set_ZC_PlayerCooldownCleared_Ntf>},
    {ZC_PLAYERCOOLDOWNSTATUS_NTF, onRecord<std::vector<CooldownStatus>, &P::Property_Set_ZC_PlayerCooldownStatus_Ntf>},
    {ZC_QUERYLOTTERY_ACK, onRecord<P_ZC_QueryLottery_Ack, &P::Property_Set_ZC_QueryLottery_Ack>},
    {ZC_LOTTERYRESET_ACK, &onLotteryReset},
};

} // namespace
