#include "modules/others/Social_Set.h"

#include "modules/frame/ProtoIds.h"
#include "modules/frame/Request.h"

void Social_Set::Social_Set_CG_queryFriend_Req() { ModuleRequest::sendEmpty(Proto::CG_QUERYFRIEND_REQ); }
void Social_Set::Social_Set_CG_beInviteFriend_Req() { ModuleRequest::sendEmpty(Proto::CG_BEINVITEFRIEND_REQ); }
