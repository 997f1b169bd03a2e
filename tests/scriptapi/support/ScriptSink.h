#pragma once
// Delivers module events into the script spaces through the controller, the way the
// shell's sink does, so module targets can be tested from real spaces.
#include "modules/frame/GameEvents.h"
#include "script/controller/CLuaController.h"
#include "script/event/QuiraEvents.h"
#include "script/param/QuiraMessageParamManager_Set.h"
#include "script/task/DelayTaskGroupManage.h"

class ScriptSink : public GameEvents::Sink {
public:
    // Plain module events are not needed by these tests.
    void raise(int, uint16_t, GameEvents::Payload, int32_t) override {}
    void raiseCustom(int space, uint16_t type, int32_t number, const GameEvents::ParamMap& params) override
    {
        QuiraMessageParamManager_Set::getInstance()->addCurList(params);
        deliver(space, type, number);
        QuiraMessageParamManager_Set::getInstance()->popCurList();
    }
    void raiseCustomInGroup(const std::vector<int>& spaces, uint16_t type, int32_t number,
                            const GameEvents::ParamMap& params, const char* groupName) override
    {
        DelayTaskGroupManage* queue = DelayTaskGroupManage::getInstance();
        bool opened = !queue->isGroupOpen();
        queue->createNewDelayTaskGroup(groupName, DelayTaskGroupManage::HANDLE_COMPETITION_EFFECT);
        QuiraMessageParamManager_Set::getInstance()->addCurList(params);
        for (int space : spaces)
            deliver(space, type, number);
        QuiraMessageParamManager_Set::getInstance()->popCurList();
        if (opened) {
            queue->endDelayTaskGroup();
            GCommandPRIString.clear();
        }
    }

    static void deliver(int space, uint16_t type, int32_t value)
    {
        switch (type) {
        case 1037: send<EvLoginCustomEventIdMsg>(space, value); break;
        case 1062: send<EvCompetitionEffectCustomMessageMsg>(space, value); break;
        case 1071: send<EvCardCustomEventIdMsg>(space, value); break;
        case 1086: send<EvScrambleChallengeCustomEventIdMsg>(space, value); break;
        case 1095: send<EvCityCustomEventIdMsg>(space, value); break;
        default: break;
        }
    }
    template <class M> static void send(int space, int32_t value)
    {
        M m(value);
        CLuaController::ActiveSpaceMessage(space, &m);
    }
};
