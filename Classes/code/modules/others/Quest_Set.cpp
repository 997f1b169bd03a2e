#include "modules/others/Quest_Set.h"

#include "modules/frame/ProtoIds.h"
#include "modules/frame/Request.h"

void Quest_Set::Quest_Set_CZ_loadAchievementStatus_Req()
{
    ModuleRequest::sendEmpty(Proto::CZ_LOADACHIEVEMENTSTATUS_REQ);
}
