#include "scriptapi/message/QuiraMessageTargets.h"

#include <string>

#include "modules/login/Login_Set.h"
#include "modules/others/City_Set.h"
#include "modules/others/Engage_Set.h"
#include "modules/others/SmallModules.h"
#include "modules/others/Unit_Set.h"
#include "script/controller/CLuaController.h"
#include "script/event/QuiraEvents.h"
#include "script/param/QuiraMessageParamManager_Set.h"
#include "script/task/DelayTaskGroupManage.h"
#include "scriptapi/host/QuiraApiHost.h"

const std::vector<int>& quiraUISpaceIds()
{
    static const std::vector<int> ids = {1, 5, 6, 7, 8, 10, 14, 12, 16, 17, 19, 20, 21, 22, 23, 24, 25};
    return ids;
}

void quiraDeliverUICustomEvent(int eventId, const QuiraParamMap& params)
{
    QuiraMessageParamManager_Set* manager = QuiraMessageParamManager_Set::getInstance();
    DelayTaskGroupManage* queue = DelayTaskGroupManage::getInstance();
    manager->addCurList(params);
    bool opened = !queue->isGroupOpen();
    queue->createNewDelayTaskGroup("EvUICustomMessageMsg " + std::to_string(eventId), DelayTaskGroupManage::HANDLE_EVENT);
    for (int id : quiraUISpaceIds()) {
        EvUICustomMessageMsg message(eventId);
        CLuaController::ActiveSpaceMessage(id, &message);
    }
    // Only a group this delivery opened is closed, so the caller's later commands still
    // land in its own group.
    if (opened) {
        queue->endDelayTaskGroup();
        GCommandPRIString.clear();
    }
    manager->popCurList();
}

void quiraSendToUI(int eventId, const std::vector<Tarvik::TinyBinary>& values, const QuiraParamMap& params)
{
    quiraApiHost().uiProcessCustomEvent(eventId, values, params);
}

void quiraSendToCard(int eventId, const std::vector<Tarvik::TinyBinary>& values, const QuiraParamMap& params)
{
    Unit_Set::getInstance()->Unit_Set_processCardCustomEvent(eventId, values, params);
}

void quiraSendToCity(int eventId, const std::vector<Tarvik::TinyBinary>& values, const QuiraParamMap& params)
{
    City_Set::getInstance()->City_Set_processCityCustomEvent(eventId, values, params);
}

void quiraSendToLogin(int eventId, const std::vector<Tarvik::TinyBinary>& values, const QuiraParamMap& params)
{
    Login_Set::getInstance()->Login_Set_processLoginCustomEvent(eventId, values, params);
}

void quiraSendToScrambleChallenge(int eventId, const std::vector<Tarvik::TinyBinary>& values,
                                  const QuiraParamMap& params)
{
    Engage_Set::getInstance()->Engage_Set_processCustomEvent(eventId, values, params);
}

void quiraSendToCompetitionEffect(int eventId, const std::vector<Tarvik::TinyBinary>& values,
                                  const QuiraParamMap& params)
{
    Competition_Set::getInstance()->Competition_Set_processCompetitionEffectCustomEvent(eventId, values, params);
}
