/*
 * Takes the server's camp answer into Engage_Set and raises the scramble custom events, whose
 * binary arguments stay behind in the singleton.
 */
#include "modules/others/Engage_Set.h"

#include "framework/net/CommandFactory.h"
#include "framework/net/NetMessage.h"
#include "modules/frame/GameEvents.h"
#include "modules/frame/ProtoIds.h"

void Engage_Set::Engage_Set_processCustomEvent(int number, const std::vector<Tarvik::TinyBinary>& args,
                                               const std::map<std::string, Tarvik::TinyBinary>& params)
{
    // Stored before the raise, so a listener that calls getCustomEventArgs meets this event's
    // arguments and not the previous ones.
    m_customArgs = args;
    GameEvents::raiseCustom(Space::SCRAMBLE, Ev::ScrambleChallengeCustomEventId, number, params);
}

namespace {

bool onGetPlayerCampReply(Tarvik::Session*, Tarvik::Message& message)
{
    uint32_t camp = 0;
    message >> camp;
    Engage_Set::getInstance()->Engage_Set_MC_GetPlayerCampReply_Ack(camp);
    return true;
}

const Tarvik::SessionCommand<NetMessage> s_commands[] = {
    {Proto::MC_GETPLAYERCAMPREPLY_ACK, &onGetPlayerCampReply},
};

} // namespace
