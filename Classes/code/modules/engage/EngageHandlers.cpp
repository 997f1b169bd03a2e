// The engagement module's gateway handlers, in their registration order.
#include "framework/net/CommandFactory.h"
#include "framework/net/NetMessage.h"
#include "modules/frame/ProtoIds.h"
#include "modules/frame/RecordHandler.h"
#include "modules/engage/Engage_Set.h"

namespace {

using ModuleHandlers::onRecord;
using E = Engage_Set;
using namespace Proto;

// Method is a template argument, so each instantiation is an ordinary function with the signature
// the table below needs and no captured state. T is the method's parameter type and also decides
// how many bytes are read from the message.
template <class T, void (Engage_Set::*Method)(T)>
bool onValue(Tarvik::Session*, Tarvik::Message& message)
{
    // Value-initialised, so the method still gets zero if the extraction leaves the value
    // untouched.
    T value {};
    message >> value;
    (Engage_Set::getInstance()->*Method)(value);
    return true;
}

// For messages whose arrival is the whole information: the body is not read and the method gets
// nothing.
template <void (Engage_Set::*Method)()>
bool onEmpty(Tarvik::Session*, Tarvik::Message&)
{
    (Engage_Set::getInstance()->*Method)();
    return true;
}

bool onLoadScrambleRecords(Tarvik::Session*, Tarvik::Message&)
{
    // The message is not examined. Its arrival counts as success, which marks the records as
    // loaded and releases the tasks waiting for them.
    Engage_Set::getInstance()->Engage_Set_onLoadingScrambleRecordResulted(true);
    return true;
}

// The scramble lock notice carries two numbers the client does not use.
bool onScrambleContendLocked(Tarvik::Session*, Tarvik::Message& message)
{
    P_MC_ScrambleContendLocked_Ntf ntf;
    message >> ntf;
    Engage_Set::getInstance()->Engage_Set_ScrambleContendLocked_Ntf();
    return true;
}

// Each row ties a message id to its decoder and its Engage_Set method. The template type must
// match the wire layout: result codes are read as uint16_t, while the camp reply is a uint32_t,
// and a wrong width would misread the number. Rows with onRecord name a record whose operator>>
// comes from EngageProto.h or ProtoRecords.h, or a vector of such values.
const Tarvik::SessionCommand<NetMessage> s_commands[] = {
    {AC_QUERYCOMBATREPLAY_ACK, &onValue<uint16_t, &E::Engage_Set_QueryCombatReplay_Ack>},
    {MC_GETPLAYERCAMPREPLY_ACK, &onValue<uint32_t, &E::Engage_Set_MC_GetPlayerCampReply_Ack>},
    {MC_PLAYERCHANGECAMPNTF_NTF, &onValue<uint16_t, &E::Engage_Set_PlayerChangeCamp_Ntf>},
    {ZC_LOADSCRAMBLERECORDS_ACK, &onLoadScrambleRecords},
    {ZC_SCRAMBLERECORDUPDATED_NTF,
     &onRecord<E, std::vector<RankingScrambleRecord>, &E::Engage_Set_ScrambleRecordUpdated>},
    {ZC_SCRAMBLERECORDREMOVED_NTF, &onRecord<E, std::vector<uint32_t>, &E::Engage_Set_ScrambleRecordRemoved>},
    {ZC_MATCHSCRAMBLETARGET_ACK, &onRecord<E, P_ZC_MatchScrambleTarget_Ack, &E::Engage_Set_MatchScrambleTarget_Ack>},
    {MC_SCRAMBLECONTENDLOCKED_NTF, &onScrambleContendLocked},
    {ZC_SCRAMBLEPHASECANCELED_NTF, &onEmpty<&E::Engage_Set_ScramblePhaseCanceled_Ntf>},
    {ZC_DISCARDSCRAMBLETARGET_ACK, &onValue<uint16_t, &E::Engage_Set_DiscardScrambleTarget_Ack>},
    {ZC_SCRAMBLEPHASETARGETSTATUS_NTF,
     &onRecord<E, P_ZC_ScramblePhaseTargetStatus_Ntf, &E::Engage_Set_ScramblePhaseTargetStatus_Ntf>},
    {ZC_SCRAMBLEPHASECHALLENGE_ACK,
     &onRecord<E, P_ZC_ScramblePhaseChallenge_Ack, &E::Engage_Set_ScramblePhaseChallenge_Ack>},
    {ZC_PVPTARGETNTF_NTF, &onEmpty<&E::Engage_Set_PvpTarget_Ntf>},
    {ZC_FORCEBATTLE_ACK, &onRecord<E, CodeValue, &E::Engage_Set_ForceBattle_Ack>},
    {ZC_MATCHFORCEBATTLE_ACK, &onRecord<E, CodeList<ForceMatchInfo>, &E::Engage_Set_MatchForceBattle_Ack>},
    {AC_QUERYFORCEBATTLERANK_ACK, &onRecord<E, CodeValue, &E::Engage_Set_QueryForceBattleRank_Ack>},
    {AC_QUERYFORCEBATTLERANKLIST_ACK,
     &onRecord<E, CodeList<ForceBattleRankInfo>, &E::Engage_Set_QueryForceBattleRankList_Ack>},
    {ZC_QUERYFORCEBATTLEREPORT_ACK, &onRecord<E, CodeList<ForceBattleReport>, &E::Engage_Set_QueryForceBattleReport_Ack>},
};

} // namespace
