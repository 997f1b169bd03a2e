// The running game's event sink: building each event type's message and delivering it
// to its script space, grouping sends where asked.
#include "modules/frame/ScriptEventSink.h"

#include "framework/log/Log.h"
#include "script/controller/CLuaController.h"
#include "script/event/QuiraEvents.h"
#include "script/param/QuiraMessageParamManager_Set.h"
#include "script/task/DelayTaskGroupManage.h"
#include "script/task/FDelayTask.h"

namespace {

// One message of the type, carrying value as its kind reads it.
#define KELM_MSG_NONE(name, v) name##Msg m;
// The suffix after KELM_MSG_ is pasted from the kind column of the catalogue, so a new kind needs
// a macro here and a matching KELM_SEND3_ one below.
#define KELM_MSG_INT(name, v) name##Msg m(v);
#define KELM_MSG_BOOL(name, v) name##Msg m((v) != 0);
#define KELM_MSG_LABEL(name, v) name##Msg m(v);
// A single value fills the first of the three numbers: 7 is sent as 7, 0, 0.
#define KELM_MSG_INT3(name, v) name##Msg m(v, 0, 0);
#define KELM_MSG_INTBOOL(name, v) name##Msg m(v, false);
// The message lives in the braces of its case, so the pointer handed to the controller is valid
// only until that call returns.
#define KELM_SEND_1(type, name, kind)                                                                            \
    case type: {                                                                                                 \
        KELM_MSG_##kind(name, value) CLuaController::ActiveSpaceMessage(space, &m);                              \
        return true;                                                                                             \
    }
// A catalogue row without a message expands to nothing, so its type has no case and ends in the
// default branch.
#define KELM_SEND_0(type, name, kind)

bool deliver(int space, uint16_t type, int32_t value)
{
    // The catalogue is included as the body of the switch, one case per row with a message. hasMsg
    // must be a literal 0 or 1 because it is pasted into a macro name, and two such rows of one
    // type would not compile.
    switch (type) {
#define QUIRA_EVENT(type, name, kind, spaces, hasMsg) KELM_SEND_##hasMsg(type, name, kind)
#include "script/event/QuiraEventCatalogue.def"
#undef QUIRA_EVENT
    default:
        return false;
    }
}

// The three-number events; false for any other type.
#define KELM_SEND3_NONE(type, name)
// Kinds that do not carry three numbers expand to nothing, which leaves their types to the default
// branch of deliverInts.
#define KELM_SEND3_INT(type, name)
#define KELM_SEND3_BOOL(type, name)
#define KELM_SEND3_LABEL(type, name)
#define KELM_SEND3_INTBOOL(type, name)
#define KELM_SEND3_INT3(type, name)                                                                              \
    case type: {                                                                                                 \
        name##Msg m(a, b, c);                                                                                    \
        CLuaController::ActiveSpaceMessage(space, &m);                                                           \
        return true;                                                                                             \
    }
#define KELM_SEND3_1(type, name, kind) KELM_SEND3_##kind(type, name)
#define KELM_SEND3_0(type, name, kind)

bool deliverInts(int space, uint16_t type, int32_t a, int32_t b, int32_t c)
{
    switch (type) {
#define QUIRA_EVENT(type, name, kind, spaces, hasMsg) KELM_SEND3_##hasMsg(type, name, kind)
#include "script/event/QuiraEventCatalogue.def"
#undef QUIRA_EVENT
    default:
        return false;
    }
}

void deliverOrLog(int space, uint16_t type, int32_t value)
{
    if (!deliver(space, type, value))
        Tarvik::Log::instance().logerror_f("no event message of type %u", unsigned(type));
}

ScriptEventSink* g_instance = nullptr;

} // namespace

// The payload argument is ignored: the catalogue's kind decides how value is read.
void ScriptEventSink::raise(int space, uint16_t type, GameEvents::Payload, int32_t value)
{
    deliverOrLog(space, type, value);
}

// Only types of kind INT3 get through; one of kind INT is logged and not delivered, even with b
// and c at 0.
void ScriptEventSink::raiseInts(int space, uint16_t type, int32_t a, int32_t b, int32_t c)
{
    if (!deliverInts(space, type, a, b, c))
        Tarvik::Log::instance().logerror_f("no three-number event message of type %u", unsigned(type));
}

void ScriptEventSink::raiseCustom(int space, uint16_t type, int32_t number, const GameEvents::ParamMap& params)
{
    QuiraMessageParamManager_Set* manager = QuiraMessageParamManager_Set::getInstance();
    // The parameters are on the manager's list just while the message is delivered, so each add
    // here needs its pop after the send.
    manager->addCurList(params);
    deliverOrLog(space, type, number);
    manager->popCurList();
}

void ScriptEventSink::raiseCustomInGroup(const std::vector<int>& spaces, uint16_t type, int32_t number,
                                         const GameEvents::ParamMap& params, const char* groupName)
{
    QuiraMessageParamManager_Set* manager = QuiraMessageParamManager_Set::getInstance();
    DelayTaskGroupManage* groups = DelayTaskGroupManage::getInstance();
    manager->addCurList(params);
    // Only a group this send opened is closed here; a caller's open group stays open.
    bool opened = !groups->isGroupOpen();
    if (opened)
        groups->createNewDelayTaskGroup(groupName, DelayTaskGroupManage::HANDLE_COMPETITION_EFFECT);
    // Spaces are served in the order given, and a type without a message is logged once per space.
    for (int space : spaces)
        deliverOrLog(space, type, number);
    if (opened)
        groups->endDelayTaskGroup();
    // Both globals are reset even when the group belonged to the caller and stays open.
    GCommandPRI = 0;
    GCommandPRIString = "";
    manager->popCurList();
}

void ScriptEventSink::install()
{
    // A repeated call reuses the first instance and merely sets it as the sink again.
    if (g_instance == nullptr)
        g_instance = new ScriptEventSink();
    GameEvents::setSink(g_instance);
}
