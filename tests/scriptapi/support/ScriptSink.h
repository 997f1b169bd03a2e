/*
 * Turns a module event into a typed script message and hands it to the controller for one space.
 * The raise forms all end in deliver, which picks the message class from the event catalogue by
 * type. The custom forms also keep their parameters on the parameter stack while the delivery
 * lasts, and the group form wraps the delivery to several spaces in one delay task group.
 */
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
    void raise(int space, uint16_t type, GameEvents::Payload, int32_t value) override { deliver(space, type, value); }
    void raiseCustom(int space, uint16_t type, int32_t number, const GameEvents::ParamMap& params) override
    {
        // Pushed before the delivery and popped after it, so a script handler can read the
        // parameters while it runs.
        QuiraMessageParamManager_Set::getInstance()->addCurList(params);
        deliver(space, type, number);
        QuiraMessageParamManager_Set::getInstance()->popCurList();
    }
    void raiseCustomInGroup(const std::vector<int>& spaces, uint16_t type, int32_t number,
                            const GameEvents::ParamMap& params, const char* groupName) override
    {
        DelayTaskGroupManage* queue = DelayTaskGroupManage::getInstance();
        // Asked before the group is created, since afterwards one would be open in either case. A
        // group the caller already had open is left for the caller to close.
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

    // Builds the event's message from the catalogue and delivers it through the controller.
    static void deliver(int space, uint16_t type, int32_t value)
    {
        (void)value;
        switch (type) {
// The catalogue lines expand into the cases of this switch: an entry with hasMsg 1 and kind BOOL
// sends its Msg class built from value != 0. LABEL, INT3 and INTBOOL expand to nothing, so those
// events go straight to the break, and entries with hasMsg 0 get no case and end in default.
#define SINK_SEND_NONE(name) send0<name##Msg>(space);
#define SINK_SEND_INT(name) send<name##Msg>(space, value);
#define SINK_SEND_BOOL(name) send<name##Msg>(space, value != 0);
#define SINK_SEND_LABEL(name)
#define SINK_SEND_INT3(name)
#define SINK_SEND_INTBOOL(name)
#define SINK_CASE_1(type, name, kind)                                                                              \
    case type:                                                                                                   \
        SINK_SEND_##kind(name) break;
#define SINK_CASE_0(type, name, kind)
#define QUIRA_EVENT(type, name, kind, spaces, hasMsg) SINK_CASE_##hasMsg(type, name, kind)
#include "script/event/QuiraEventCatalogue.def"
#undef QUIRA_EVENT
        default:
            break;
        }
    }
    template <class M> static void send0(int space)
    {
        M m;
        // The message lives on the stack, so its pointer is valid only until this call returns.
        CLuaController::ActiveSpaceMessage(space, &m);
    }
    template <class M, class V> static void send(int space, V value)
    {
        M m(value);
        CLuaController::ActiveSpaceMessage(space, &m);
    }
};
