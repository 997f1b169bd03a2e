/*
 * Requests the achievement status and accepts the reply without reading it, so the stored
 * achievement values stay as they were.
 */
#include "modules/others/Quest_Set.h"

#include "framework/net/CommandFactory.h"
#include "framework/net/NetMessage.h"
#include "modules/frame/ProtoIds.h"
#include "modules/frame/Request.h"

void Quest_Set::Quest_Set_CZ_LoadAchievementStatus_Req()
{
    ModuleRequest::sendEmpty(Proto::CZ_LOADACHIEVEMENTSTATUS_REQ);
}

namespace {

bool onLoadAchievementStatus(Tarvik::Session*, Tarvik::Message&) { return true; }

const Tarvik::SessionCommand<NetMessage> s_commands[] = {
    {Proto::ZC_LOADACHIEVEMENTSTATUS_ACK, &onLoadAchievementStatus},
};

} // namespace
