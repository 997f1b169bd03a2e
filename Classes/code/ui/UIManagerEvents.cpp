// UI events from widgets and the manager's other script messages.
#include <string>

#include "engine/Node.h"
#include "script/api/CommonLog.h"
#include "script/event/QuiraEvents.h"
#include "ui/UIManager.h"
#include "ui/UISpaces.h"
#include "ui/UIShellHooks.h"
#include "ui/widgets/JXButton.h"
#include "ui/widgets/JXProgressBar.h"

namespace {
// Takes the text by reference and hands the log a pointer into it, so that pointer is good just
// for the length of the call.
void trace(const std::string& text)
{
    const char* t = text.c_str();
    r_CommonLog(nullptr, t);
}

// std::to_string prints six decimals, so a delay of 0.5 shows in the trace as 0.500000.
std::string num(float v)
{
    return std::to_string(v);
}

// Names of the registry at this moment: scripts run inside the walks below
// and may add or remove records.
std::vector<std::string> snapshot(const std::map<std::string, UINodeInfo*>& registry)
{
    std::vector<std::string> names;
    names.reserve(registry.size());
    for (auto& kv : registry)
        names.push_back(kv.first);
    return names;
}
} // namespace

// Binds one script event to one event code of the node. A second call with the same code replaces
// the first, and a name without a record is ignored.
void UIManager::setUINodeEventId(const char* name, int code, int eventId)
{
    if (UINodeInfo* info = getNodeInfoFromName(name))
        info->eventIds[code] = eventId;
}

// The delay comes in milliseconds and is kept in seconds: 1500 becomes 1.5. processUIKeyEvent
// reads it, and a value of 0 or less turns the delay off there.
void UIManager::setButtonClickDelay(const char* name, int ms)
{
    UINodeInfo* info = getNodeInfoFromName(name);
    if (info != nullptr && info->nodeType == UI_TYPE_BUTTON)
        info->fDelayTime = ms / 1000.0f;
}

void UIManager::setProgressBarMovieDistance(const char* name, int eventId, int ms)
{
    UINodeInfo* info = getNodeInfoFromName(name);
    if (info == nullptr || info->nodeType != UI_TYPE_PROGRESS_BAR)
        return;
    // The event is stored in the record, where processProgressbarMovieDistance looks it up. The
    // widget itself gets just the step time.
    info->eventIds[UI_EVENT_BAR_MOVIE_STEP] = eventId;
    if (JXProgressBar* bar = dynamic_cast<JXProgressBar*>(info->node))
        bar->setMovieDistanceTimeProcess(ms / 1000.0f);
}

// Shared path of the widget callbacks below: it turns the sending node into its registry name and
// lets processUIKeyEvent decide whether a script event goes out.
void UIManager::controlEvent(engine::Ref* sender, int code)
{
    UINodeInfo* info = getNodeInfo(dynamic_cast<engine::Node*>(sender));
    if (info != nullptr) {
        // A copy, because the scripts run by the event may remove this record together with its
        // name.
        std::string name = info->name;
        processUIKeyEvent(name.c_str(), code);
    }
}

void UIManager::controlEventTouchUpInsideCallback(engine::Ref* sender, unsigned)
{
    controlEvent(sender, UI_EVENT_UP_INSIDE);
}

void UIManager::controlEventTouchDownCallback(engine::Ref* sender, unsigned)
{
    controlEvent(sender, UI_EVENT_DOWN);
}

void UIManager::controlEventTouchUpOutsideCallback(engine::Ref* sender, unsigned)
{
    controlEvent(sender, UI_EVENT_UP_OUTSIDE);
}

void UIManager::controlEventTouchTouchDragInsideCallback(engine::Ref* sender, unsigned)
{
    controlEvent(sender, UI_EVENT_DRAG_INSIDE);
}

void UIManager::touchUpInsideLongTime(engine::Node* node)
{
    controlEvent(node, UI_EVENT_LONG_PRESS);
}

void UIManager::turnPageCallBack(engine::Node* node)
{
    controlEvent(node, UI_EVENT_PAGE_TURNED);
}

// The last step of the widget events. The node's name is stored before the message goes out, so
// code run by the message can tell which node it came from.
void UIManager::sendMouseEvent(const char* name, int eventId)
{
    curCustomMouseUINode = name;
    UIObjectMouseEventMsg msg(eventId);
    sendToUISpaces(&msg, "EvUIObjectMouseMsg");
}

// Filters a widget event before it reaches the scripts: the node must have an event bound to this
// code, the code must not be forbidden, and a button must not be in its click delay.
void UIManager::processUIKeyEvent(const char* name, int code)
{
    if (name == nullptr)
        return;
    trace(std::string("processUIKeyEvent ") + name + "   " + std::to_string(code) + "   ");
    UINodeInfo* info = getNodeInfoFromName(name);
    if (info == nullptr)
        return;
    auto it = info->eventIds.find(code);
    if (it == info->eventIds.end() || info->forbidCodes.count(code) > 0)
        return;
    int eventId = it->second;
    // With fDelayTime at 1.5, a release inside sets fCurDelayTime to 1.5 and is sent. Until that
    // value is back at 0 or below, further events of the button are dropped whatever their code,
    // presses and drags included.
    if (info->nodeType == UI_TYPE_BUTTON && info->fDelayTime > 0) {
        if (info->fCurDelayTime > 0) {
            trace("stop fDelayTime=" + num(info->fDelayTime) + " fCurDelayTime=" + num(info->fCurDelayTime));
            return;
        }
        // Just a release inside starts the delay, so the press that comes before it does not block
        // its own release. It is set before the send, since the record may be gone afterwards.
        if (code == UI_EVENT_UP_INSIDE)
            info->fCurDelayTime = info->fDelayTime;
    }
    std::string key = name; // the caller's text may be the record's own name
    trace("process");
    sendMouseEvent(key.c_str(), eventId);
}

void UIManager::processUIObjectCustomEvent(const char* name, int code)
{
    UINodeInfo* info = getNodeInfoFromName(name);
    if (info != nullptr && info->nodeType == UI_TYPE_BUTTON)
        processUIKeyEvent(name, code);
}

// Repeats the bound and forbidden checks of processUIKeyEvent for the step event and sends
// directly, without the trace or the button delay.
void UIManager::processProgressbarMovieDistance(const char* name)
{
    UINodeInfo* info = getNodeInfoFromName(name);
    if (info == nullptr)
        return;
    auto it = info->eventIds.find(UI_EVENT_BAR_MOVIE_STEP);
    if (it == info->eventIds.end() || info->forbidCodes.count(UI_EVENT_BAR_MOVIE_STEP) > 0)
        return;
    std::string key = info->name;
    sendMouseEvent(key.c_str(), it->second);
}

// A node without a record empties the name, and dragMove does nothing while the name is empty.
void UIManager::setDragUINode(engine::Node* node)
{
    UINodeInfo* info = getNodeInfo(node);
    dragUINode = info ? info->name : std::string();
}

// Runs over the buttons that carry the drag's function code, updates their highlight and reports
// crossings of their edges. Going from button A to button B gives A the normal state and a drag
// exit, and B the highlight and a drag enter.
void UIManager::dragMove(const engine::Point& previous, const engine::Point& current)
{
    if (dragConnectionUIFunction < 0 || dragUINode.empty())
        return;
    // Copied because a script run from this loop can end the drag, which sets the member to -1.
    int code = dragConnectionUIFunction;
    bool highlighted = false;
    for (const std::string& name : snapshot(m_registry)) {
        // Looked up again for each name, since an event sent earlier in the walk may have removed
        // the record.
        UINodeInfo* info = getNodeInfoFromName(name.c_str());
        if (info == nullptr || info->nodeType != UI_TYPE_BUTTON || info->uiFunctions.count(code) == 0)
            continue;
        JXButton* b = dynamic_cast<JXButton*>(info->node);
        if (b == nullptr)
            continue;
        bool wasInside = b->bInside(previous, true);
        bool isInside = b->bInside(current, true);
        // One button at most is highlighted. Where several overlap under the point, the first in
        // name order wins, because the registry is a sorted map. The others still report enter and
        // exit.
        if (!isInside || highlighted) {
            b->setSpriteState(SPRITE_NORMAL);
        } else {
            b->setSpriteState(SPRITE_HIGHLIGHT);
            highlighted = true;
        }
        // Sent last in the pass: the scripts may destroy the button, so neither b nor info may be
        // used after this.
        if (wasInside != isInside)
            processUIKeyEvent(name.c_str(), wasInside ? UI_EVENT_DRAG_EXIT : UI_EVENT_DRAG_ENTER);
    }
}

// Gives the drop to the first matching button under the point, in name order, and then ends the
// drag whether or not a button was hit.
void UIManager::dragMoveEnd(const engine::Point& point)
{
    if (dragConnectionUIFunction >= 0 && !dragUINode.empty()) {
        int code = dragConnectionUIFunction;
        for (const std::string& name : snapshot(m_registry)) {
            UINodeInfo* info = getNodeInfoFromName(name.c_str());
            if (info == nullptr || info->nodeType != UI_TYPE_BUTTON || info->uiFunctions.count(code) == 0)
                continue;
            JXButton* b = dynamic_cast<JXButton*>(info->node);
            if (b == nullptr || !b->bInside(point, true))
                continue;
            b->setSpriteState(SPRITE_NORMAL);
            processUIKeyEvent(name.c_str(), UI_EVENT_DROP);
            break;
        }
    }
    // Reset after the drop event, so the dragged node's name is still there while that event's
    // scripts run.
    dragConnectionUIFunction = -1;
    dragUINode.clear();
}

void UIManager::processCustomEvent(int id, const std::vector<Tarvik::TinyBinary>& customData,
                                   const MessageParamMap& params)
{
    // Stays set after the call, until the next custom event replaces it. The parameters below last
    // just for the send.
    curCustomData = customData;
    QuiraMessageParamManager_Set* stack = QuiraMessageParamManager_Set::getInstance();
    // Pushed before the send and popped after it. The two must stay paired, because a script may
    // raise another custom event or timer inside the send and push its own list on top.
    stack->addCurList(params);
    EvUICustomMessageMsg msg(id);
    sendToUISpaces(&msg, "EvUICustomMessageMsg " + std::to_string(id));
    stack->popCurList();
}

void UIManager::triggerTimer(int eventId, const MessageParamMap& customData)
{
    QuiraMessageParamManager_Set* stack = QuiraMessageParamManager_Set::getInstance();
    stack->addCurList(customData);
    EvTimerMatureByEventIdMsg msg(eventId);
    sendToUISpaces(&msg, "EvTimerMatureByEventIdMsg");
    stack->popCurList();
}

void UIManager::coolDownUpdate(int id)
{
    EvCoolDownUpdateMsg msg(id);
    sendToUISpaces(&msg, "EvTimerMatureByEventIdMsg");
}

void UIManager::triggerSystemExitEvent()
{
    EvExternSignalMsg msg(1);
    sendToUISpaces(&msg, "EvExternSignalMsg");
}

void UIManager::triggerSystemKeyPadEvent(int key)
{
    // Key 1 goes to the shell's back-key hook and never to the scripts, even when no hooks are
    // set. As an EvExternSignalMsg, 1 would be the same signal that triggerSystemExitEvent sends.
    if (key == 1) {
        if (UIShellHooks* hooks = getShellHooks())
            hooks->onBackKeyDown();
        return;
    }
    EvExternSignalMsg msg(key);
    sendToUISpaces(&msg, "EvExternSignalMsg");
}

void UIManager::sendLoadingBegin()
{
    EvLoadingBeginMsg msg;
    sendToUISpaces(&msg, "EvLoadingBeginMsg");
}

void UIManager::sendLoadingEnd(int id)
{
    EvLoadingEndMsg msg(id);
    sendToUISpaces(&msg, "EvLoadingEndMsg");
}

void UIManager::sendNoviceStepFinish(int step)
{
    EvNoviceStepFinishMsg msg(step);
    sendToUISpaces(&msg, "EvNoviceStepFinishMsg");
}

void UIManager::sendNoviceStepBegin(int step)
{
    EvNoviceStepBeginMsg msg(step);
    sendToUISpaces(&msg, "EvNoviceStepBeginMsg");
}
