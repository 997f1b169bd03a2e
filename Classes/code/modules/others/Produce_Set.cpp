#include "modules/others/Produce_Set.h"

#include "modules/frame/ProtoIds.h"
#include "modules/frame/Request.h"

void Produce_Set::Produce_Set_CZ_loadProduceLine_Req() { ModuleRequest::sendEmpty(Proto::CZ_LOADPRODUCELINE_REQ); }
