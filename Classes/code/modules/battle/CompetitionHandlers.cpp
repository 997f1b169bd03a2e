// Gateway notifications of a battle: each is stored for playback.
#include "framework/net/CommandFactory.h"
#include "framework/net/NetMessage.h"
#include "modules/battle/Competition_Set.h"
#include "modules/frame/ProtoIds.h"

using Tarvik::Message;
using Tarvik::Session;

namespace {

// Reads the whole notification, then hands it over: a short payload throws
// before anything is stored.
template <class R, void (Competition_Set::*Method)(const R&)>
bool onNotification(Session*, Message& message)
{
    R record;
    message >> record;
    (Competition_Set::getInstance()->*Method)(record);
    return true;
}

// For the notifications whose record has no fields: the message is not read, so leftover or
// missing bytes go unnoticed here.
template <void (Competition_Set::*Method)()>
bool onEmpty(Session*, Message&)
{
    (Competition_Set::getInstance()->*Method)();
    return true;
}

// The battle answer's result code is only traced.
bool onCompetitionAck(Session*, Message& message)
{
    Proto::P_PC_Competition_Ack ack;
    // Decoding still matters although the code goes no further: a payload too short for it throws
    // as in onNotification. Nothing is handed to Competition_Set.
    message >> ack;
    return true;
}

using namespace Proto;
using C = Competition_Set;

// Each row ties an id to a handler whose record type and method are template arguments. The
// compiler checks that the method takes that record, but not that the id belongs to it: a row with
// the wrong id builds and decodes the bytes as the wrong record. Use onNotification for a record
// with fields and onEmpty for one without.
const Tarvik::SessionCommand<NetMessage> s_commands[] = {
    {PC_COMPETITIONFORMATIONINFO_NTF, &onNotification<P_PC_CompetitionFormationInfo_Ntf, &C::onFormationInfo>},
    {PC_COMPETITIONAFFAIR_NTF, &onNotification<P_PC_CompetitionAffair_Ntf, &C::onAffair>},
    {PC_COMPETITIONBEGIN_NTF, &onEmpty<&C::onBegin>},
    {PC_COMPETITIONRESULT_NTF, &onNotification<P_PC_CompetitionResult_Ntf, &C::onResult>},
    {PC_COMPETITIONTIMESCALE_NTF, &onNotification<P_PC_CompetitionTimeScale_Ntf, &C::onTimeScale>},
    {PC_COMPETITIONAFFAIREND_NTF, &onNotification<P_PC_CompetitionAffairEnd_Ntf, &C::onAffairEnd>},
    {PC_COMPETITIONEND_NTF, &onEmpty<&C::onEnd>},
    {PC_COMPETITIONSITUATION_NTF, &onNotification<P_PC_CompetitionSituation_Ntf, &C::onSituation>},
    {PC_COMPETITIONEFFECTS_NTF, &onNotification<P_PC_CompetitionEffects_Ntf, &C::onEffects>},
    {PC_COMPETITION_ACK, &onCompetitionAck},
    {PC_COMPETITIONACTIONEND_NTF, &onEmpty<&C::onActionEnd>},
    {PC_COMPETITIONACTIONBEGIN_NTF, &onNotification<P_PC_CompetitionActionBegin_Ntf, &C::onActionBegin>},
};

} // namespace
