/*
 * Sends the body-less request for the production lines and meets the reply with a debug log line;
 * nothing is read from the reply and no state changes.
 */
#include "modules/others/Produce_Set.h"

#include "framework/log/Log.h"
#include "framework/net/CommandFactory.h"
#include "framework/net/NetMessage.h"
#include "modules/frame/ProtoIds.h"
#include "modules/frame/Request.h"

void Produce_Set::Produce_Set_CZ_loadProduceLine_Req() { ModuleRequest::sendEmpty(Proto::CZ_LOADPRODUCELINE_REQ); }

namespace {

bool onLoadProduceLine(Tarvik::Session*, Tarvik::Message&)
{
    Tarvik::Log::instance().logdebug_f("P_ZC_LoadProduceLine_Ack over");
    return true;
}

const Tarvik::SessionCommand<NetMessage> s_commands[] = {
    {Proto::ZC_LOADPRODUCELINE_ACK, &onLoadProduceLine},
};

} // namespace
