// Gateway answers of the login and town modules.
#include "framework/net/CommandFactory.h"
#include "framework/net/NetMessage.h"
#include "modules/frame/ProtoIds.h"
#include "modules/login/Login_Set.h"
#include "modules/login/Town_Set.h"

using Tarvik::Message;
using Tarvik::Session;
using Tarvik::SessionCommand;

namespace {

// Reads the record, then hands it to the module: a short payload throws
// before the module is called.
template <class R, void (Login_Set::*Method)(const R&)>
bool onLogin(Session*, Message& message)
{
    // The record is fresh for each message, so fields its coder skips on an error code reach the
    // module at their zero or empty defaults.
    R record;
    message >> record;
    (Login_Set::getInstance()->*Method)(record);
    return true;
}

// Works like onLogin, for methods of the town module. The method is a template argument, so the
// compiler rejects a table entry whose record type and method parameter differ.
template <class R, void (Town_Set::*Method)(const R&)>
bool onTown(Session*, Message& message)
{
    R record;
    message >> record;
    (Town_Set::getInstance()->*Method)(record);
    return true;
}

// For messages no module acts on. The record is still decoded, so a payload too short for it
// throws here as it does in the other templates, and then it is dropped.
template <class R>
bool readAndIgnore(Session*, Message& message)
{
    R record;
    message >> record;
    return true;
}

// Returns true without looking at the message, so whatever body comes with it stays unread.
bool acceptWithoutBody(Session*, Message&) { return true; }

// The notify serves only as a trigger: its body is not read, and the town module is told to make
// its howffLoaded request.
bool onLinkHowff(Session*, Message&)
{
    Town_Set::getInstance()->Town_Set_CZ_howffLoaded_Req();
    return true;
}

bool onEnterCampReply(Session*, Message& message)
{
    // The 16-bit code is read and then dropped, so the handler returns true whatever its value is.
    uint16_t code = 0;
    message >> code;
    return true;
}

using namespace Proto;

// Ties each message id to its handler. For example, LC_LISTPLAYER_ACK decodes a
// P_LC_ListPlayer_Ack and passes it to Login_Set_LC_ListPlayer_Ack. A new entry through onLogin or
// onTown needs a default-constructible record with an operator>> and a method taking that record
// by const reference.
const SessionCommand<NetMessage> s_commands[] = {
    {LC_REGISTERACCOUNT_ACK, &onLogin<P_LC_RegisterAccount_Ack, &Login_Set::Login_Set_LC_RegisterAccount_Ack>},
    {MC_PLAYERENTERCAMPREPLY_ACK, &onEnterCampReply},
    {LC_LISTPLAYER_ACK, &onLogin<P_LC_ListPlayer_Ack, &Login_Set::Login_Set_LC_ListPlayer_Ack>},
    {LC_SELECTPLAYER_ACK, &onLogin<P_LC_SelectPlayer_Ack, &Login_Set::Login_Set_LC_SelectPlayer_Ack>},
    {MC_PLAYERLOGOUT_NTF, &acceptWithoutBody},
    {LC_CREATEPLAYER_ACK, &onLogin<P_LC_CreatePlayer_Ack, &Login_Set::Login_Set_LC_CreatePlayer_Ack>},
    {GC_LOGIN_ACK, &onLogin<P_GC_Login_Ack, &Login_Set::Login_Set_GC_Login_Ack>},
    {LC_LASTLOGINSTATUSINFO_NTF, &readAndIgnore<P_LC_LastLoginStatusInfo_Ntf>},
    {LC_LOGINQUEUE_NTF, &readAndIgnore<P_LC_LoginQueue_Ntf>},
    {GC_PLAYERBASEINFO_NTF, &onLogin<P_GC_PlayerBaseInfo_Ntf, &Login_Set::Login_Set_GC_PlayerBaseInfo_Ntf>},
    {GC_LOGINREGION_NTF, &onLogin<P_GC_LoginRegion_Ntf, &Login_Set::Login_Set_GC_LoginRegion_Ntf>},
    {GC_QUERYACTIVITYTIME_ACK, &onLogin<P_GC_QueryActivityTime_Ack, &Login_Set::Login_Set_GC_QueryActivityTime_Ack>},
    // The protocol-version notify is accepted unread, as the framework's own handler does.
    {Tarvik::MSG_PROTOCOL_VERSION_NTF, &acceptWithoutBody},
    {ZC_LINKHOWFF_NTF, &onLinkHowff},
    {ZC_HOWFFENTERED_NTF, &onTown<P_ZC_HowffEntered_Ntf, &Town_Set::Town_Set_ZC_HowffEntered_Ntf>},
    {ZC_HOWFFLOADED_ACK, &onTown<P_ZC_HowffLoaded_Ack, &Town_Set::Town_Set_ZC_HowffLoaded_Ack>},
    {GC_JOINTOWNRESULT_NTF, &onTown<P_GC_JoinTownResult_Ntf, &Town_Set::Town_Set_GC_JoinTownResult_Ntf>},
};

} // namespace
