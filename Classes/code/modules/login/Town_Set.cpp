// The town module's requests and answers on the way into the game.
#include "modules/login/Town_Set.h"

#include "framework/net/NetMessage.h"
#include "modules/frame/ProtoIds.h"
#include "modules/frame/Request.h"
#include "modules/frame/ResultCodes.h"
#include "modules/login/Login_Set.h"

void Town_Set::Town_Set_CG_joinTown() { ModuleRequest::sendEmpty(Proto::CG_JOINTOWN_NTF); }
void Town_Set::Town_Set_CZ_howffLoaded_Req() { ModuleRequest::sendEmpty(Proto::CZ_HOWFFLOADED_REQ); }

void Town_Set::Town_Set_GC_JoinTownResult_Ntf(const Proto::P_GC_JoinTownResult_Ntf& ntf)
{
    m_joinTown = ntf;
    // A refused join becomes the error reported when the connection ends.
    if (ntf.code != Proto::ERROR_OK)
        if (NetMessage* net = Tarvik::Module<NetMessage>::m_instance)
            if (net->getLastError() == 0)
                net->setLastError(ntf.code);
}

void Town_Set::Town_Set_ZC_HowffEntered_Ntf(const Proto::P_ZC_HowffEntered_Ntf& ntf) { m_howffEntered = ntf; }

void Town_Set::Town_Set_ZC_HowffLoaded_Ack(const Proto::P_ZC_HowffLoaded_Ack&)
{
    Login_Set::getInstance()->Login_Set_succeedEnterGame();
}
