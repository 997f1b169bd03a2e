// Lua events and triggers: validating an event's filter, and running a trigger's
// condition and action functions.
#include "script/trigger/QuiraTrigger.h"

#include <algorithm>
#include <cctype>

#include "script/space/QuiraLog.h"
#include "script/space/QuiraSpace.h"
#include "script/space/QuiraSpaceBank.h"

// ---- events ----

bool QuiraEvent::doValidate(Trigger::Message* message) const
{
    // Cost tracking is never switched on, so no message is counted here.
    return preValidate(static_cast<QuiraMessage*>(message));
}

// The bank puts itself into m_customContext when it adds the event and clears it on removal, so an
// event outside a bank has no space.
QuiraSpace* QuiraEvent::getSelfSpace() const
{
    QuiraTriggerBank* bank = static_cast<QuiraTriggerBank*>(m_customContext);
    return bank ? bank->getSpace() : nullptr;
}

// Gives the bound trigger only when it belongs to the same bank as the event; an unbound event
// gives null.
QuiraTrigger* QuiraEvent::getTrigger() const
{
    QuiraTrigger* t = static_cast<QuiraTrigger*>(m_action);
    if (t == nullptr || t->m_customContext != m_customContext)
        return nullptr;
    return t;
}

// ---- triggers ----

QuiraTrigger::~QuiraTrigger()
{
    forgetFunctionNames();
    // The statistics exist only if getTriggerStat was called; deleting null does nothing.
    delete m_stat;
}

// Goes through the space, so it has no effect while the trigger is outside a bank.
void QuiraTrigger::forgetFunctionNames()
{
    if (QuiraSpace* space = getSelfSpace()) {
        space->forgetFunctionName(m_conditionName);
        space->forgetFunctionName(m_actionName);
    }
}

void QuiraTrigger::setName(const QuiraFixedName& name)
{
    // Must come before the names change, since it passes the old function names to the space.
    forgetFunctionNames();
    m_name = name;
    // These two names tie the trigger to its Lua functions: a trigger named Door runs
    // Door_Conditions and then Door_Actions. The suffixes must match those used by the
    // setQuiraScript, clean and delete functions below.
    m_conditionName.setText(std::string(name.c_str()) + "_Conditions");
    m_actionName.setText(std::string(name.c_str()) + "_Actions");
}

QuiraSpace* QuiraTrigger::getSelfSpace() const
{
    QuiraTriggerBank* bank = static_cast<QuiraTriggerBank*>(m_customContext);
    return bank ? bank->getSpace() : nullptr;
}

// Creates the statistics on first use, so triggers that are not tracked carry only a null pointer.
QuiraTriggerStat* QuiraTrigger::getTriggerStat()
{
    if (m_stat == nullptr)
        m_stat = new QuiraTriggerStat();
    return m_stat;
}

int QuiraTrigger::doAction(Trigger::SpaceEvent* event)
{
    (void)event;
    return doAction();
}

// Full run of a trigger: its switch, the space's context and the condition must all agree before
// the actions run. The result is 1 once switch and context have let it through, even if the
// condition then says no, so it does not tell whether the actions ran.
int QuiraTrigger::doAction()
{
    QuiraSpace* space = getSelfSpace();
    if (space == nullptr || !m_on)
        return 0;
    if (QuiraContext* context = space->getContext())
        if (!context->allowTrigger(this))
            return 0;
    if (checkCondition())
        directDoAction();
    return 1;
}

// Runs the condition function and returns its boolean. A failing call is logged with the space and
// trigger, and its code then decides the answer.
bool QuiraTrigger::checkCondition()
{
    QuiraSpace* space = getSelfSpace();
    if (space == nullptr)
        return false;
    bool result = false;
    int code = space->runFunction(m_conditionName, 0, nullptr, &result);
    if (code == 0)
        return result;
    const QuiraSpaceHandle& h = space->getHandle();
    quiraError("Error While Space[Handle(%d,%d)\"%s\"] Running \"%s\" Condition! (Base File: \"%s\")!", h.slot,
               static_cast<int>(h.serial), space->getName().c_str(), m_name.c_str(), space->getFileName().c_str());
    // A Lua error (a missing function included) lets the actions run; a wrong result does not.
    return code == 2;
}

// Runs the actions without testing the switch, the context or the condition; doAction does that
// first.
void QuiraTrigger::directDoAction()
{
    QuiraSpace* space = getSelfSpace();
    if (space == nullptr)
        return;
    // Kept so that a trigger run from inside another trigger's actions hands the current trigger
    // back to the outer one when it ends.
    QuiraTrigger* previous = space->getCurrentTrigger();
    space->setCurrentTrigger(this);
    int code = space->runFunction(m_actionName, 0, nullptr);
    space->setCurrentTrigger(previous);
    if (code != 0) {
        const QuiraSpaceHandle& h = space->getHandle();
        quiraError("Error While Space[Handle(%d,%d)\"%s\"] Running \"%s\" Action! (Base File: \"%s\")!", h.slot,
                   static_cast<int>(h.serial), space->getName().c_str(), m_name.c_str(),
                   space->getFileName().c_str());
    }
}

namespace {
// Trigger names become Lua identifiers in these texts; anything else is refused.
bool isLuaIdentifier(const char* name)
{
    // An empty name fails here, as its first character is the terminator. The casts matter because
    // the character tests are undefined for negative char values.
    if (name == nullptr || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
        return false;
    for (const char* p = name; *p; ++p)
        if (!(std::isalnum(static_cast<unsigned char>(*p)) || *p == '_'))
            return false;
    return true;
}

// Builds the function as Lua text and runs it, so a later definition replaces an earlier one. It
// returns 1 without running anything when the space is missing or the name is refused, and the
// result of runBuf otherwise.
int defineFunction(QuiraSpace* space, const char* triggerName, const char* suffix, const char* body)
{
    if (space == nullptr || !isLuaIdentifier(triggerName))
        return 1;
    // With name Door, suffix _Actions and a null body this defines an empty Door_Actions. The line
    // break before the closing word keeps a body that ends in a Lua line comment from swallowing
    // it.
    std::string text = std::string("function ") + triggerName + suffix + "()\n" + (body ? body : "") + "\nend";
    return space->runBuf(text.c_str(), text.size());
}

// Sets the global function to nil. A trigger that still runs afterwards meets a missing function,
// which is logged as an error; the clean functions leave a working one behind instead.
int deleteFunction(QuiraSpace* space, const char* triggerName, const char* suffix)
{
    if (space == nullptr || !isLuaIdentifier(triggerName))
        return 1;
    std::string text = std::string(triggerName) + suffix + " = nil;\n";
    return space->runBuf(text.c_str(), text.size());
}
} // namespace

int QuiraTrigger::setQuiraScriptCondition(QuiraSpace* space, const char* triggerName, const char* body)
{
    return defineFunction(space, triggerName, "_Conditions", body);
}
int QuiraTrigger::setQuiraScriptAction(QuiraSpace* space, const char* triggerName, const char* body)
{
    return defineFunction(space, triggerName, "_Actions", body);
}
int QuiraTrigger::cleanQuiraScriptCondition(QuiraSpace* space, const char* triggerName)
{
    // A condition that returns true lets the actions run each time, without the error a deleted
    // condition would log.
    return defineFunction(space, triggerName, "_Conditions", "return true;");
}
int QuiraTrigger::cleanQuiraScriptAction(QuiraSpace* space, const char* triggerName)
{
    // An empty body keeps the function defined, so running the trigger does nothing and logs no
    // error.
    return defineFunction(space, triggerName, "_Actions", "");
}
int QuiraTrigger::deleteQuiraScriptCondition(QuiraSpace* space, const char* triggerName)
{
    return deleteFunction(space, triggerName, "_Conditions");
}
int QuiraTrigger::deleteQuiraScriptAction(QuiraSpace* space, const char* triggerName)
{
    return deleteFunction(space, triggerName, "_Actions");
}

// ---- bank ----

template <class T>
int QuiraTriggerBank::Handles<T>::take(T* item)
{
    // Freed handles are used again, the one freed longest ago first. If 2 and then 0 were
    // released, the next item gets 2, and the table grows only when none is free.
    if (!freeList.empty()) {
        uint16_t h = freeList.front();
        freeList.pop_front();
        items[h] = item;
        return h;
    }
    // A full table gives -1, which the add methods pass on as failure.
    if (items.size() >= MAX_HANDLES)
        return -1;
    items.push_back(item);
    return static_cast<int>(items.size() - 1);
}

template <class T>
void QuiraTriggerBank::Handles<T>::release(uint16_t h)
{
    // Keeps the slot and only empties it, so the handles of other items stay the same. The item is
    // not deleted here, and the handle must be one that take gave out.
    items[h] = nullptr;
    freeList.push_back(h);
}

QuiraTriggerBank::QuiraTriggerBank(QuiraSpace* space, Trigger::TriggerSpace* triggerSpace)
    : m_space(space), m_triggerSpace(triggerSpace)
{
}

// Clearing calls into the space and the trigger space, so both must still be alive when the bank
// is destroyed.
QuiraTriggerBank::~QuiraTriggerBank() { clear(); }

// Returns 0 when the bank has taken the trigger. On -1 the caller keeps it, though it may already
// carry the new name.
int QuiraTriggerBank::addTrigger(const QuiraFixedName& name, QuiraTrigger* trigger)
{
    if (m_space->getLuaState() == nullptr || trigger == nullptr || trigger->m_owner != nullptr || name.empty())
        return -1;
    trigger->setName(name);
    auto existing = m_triggerNames.find(name);
    if (existing != m_triggerNames.end()) {
        // For a name already in use, the caller still gets -1 but finds the handle of the existing
        // trigger in its own object.
        trigger->m_handle = existing->second->m_handle;
        return -1;
    }
    int h = m_triggers.take(trigger);
    if (h < 0)
        return -1;
    trigger->m_handle = static_cast<uint16_t>(h);
    m_triggerNames[name] = trigger;
    m_triggerSpace->possessAction(trigger);
    trigger->m_customContext = this;
    if (QuiraFeedback* hook = m_space->getHook())
        hook->onTriggerAdded(trigger);
    return 0;
}

// Takes over the event on 0; on -1 it stays with the caller and its context is cleared again, so
// it does not point to a bank that does not hold it. Event names must be set and unique in the
// bank.
int QuiraTriggerBank::addEvent(const QuiraFixedName& name, QuiraEvent* event)
{
    if (m_space->getLuaState() == nullptr || event == nullptr || event->m_owner != nullptr)
        return -1;
    event->m_customContext = this;
    if (name.empty() || m_eventNames.count(name)) {
        event->m_customContext = nullptr;
        return -1;
    }
    int h = m_events.take(event);
    if (h < 0) {
        event->m_customContext = nullptr;
        return -1;
    }
    event->m_handle = static_cast<uint16_t>(h);
    event->m_name = name;
    m_eventNames[name] = event;
    m_triggerSpace->possessEvent(event);
    // The hook comes last, when the event can already be found by name and by handle.
    if (QuiraFeedback* hook = m_space->getHook())
        hook->onEventAdded(event);
    return 0;
}

// Both handles must belong to this bank. The result is 0 for a bound pair and -1 for an unknown
// handle or a refusal by the trigger space.
int QuiraTriggerBank::bindEvent(uint16_t event, uint16_t trigger)
{
    QuiraEvent* e = getEvent(event);
    QuiraTrigger* t = getTrigger(trigger);
    if (e == nullptr || t == nullptr)
        return -1;
    return m_triggerSpace->bindEventToAction(e, t) ? 0 : -1;
}

// Gives null for a handle out of range and for a released slot. Handles are used again, so one
// kept after a delete may later name a different trigger.
QuiraTrigger* QuiraTriggerBank::getTrigger(uint16_t handle) const
{
    return handle < m_triggers.items.size() ? m_triggers.items[handle] : nullptr;
}

QuiraTrigger* QuiraTriggerBank::getTrigger(const QuiraFixedName& name) const
{
    auto it = m_triggerNames.find(name);
    return it == m_triggerNames.end() ? nullptr : it->second;
}

QuiraEvent* QuiraTriggerBank::getEvent(uint16_t handle) const
{
    return handle < m_events.items.size() ? m_events.items[handle] : nullptr;
}

QuiraEvent* QuiraTriggerBank::getEvent(const QuiraFixedName& name) const
{
    auto it = m_eventNames.find(name);
    return it == m_eventNames.end() ? nullptr : it->second;
}

// Deletes one event, or returns -1 for an unknown handle or when the trigger space does not
// release it.
int QuiraTriggerBank::deleteEvent(uint16_t handle)
{
    QuiraEvent* e = getEvent(handle);
    if (e == nullptr)
        return -1;
    // The event is unbound first, because the release that follows is the one for events without a
    // binding.
    m_triggerSpace->bindEventToAction(e, nullptr);
    if (m_triggerSpace->releaseNonBindEvent(e) == nullptr)
        return -1;
    e->m_customContext = nullptr;
    // Handle and name go before the hook runs, so lookups no longer find the event, while the
    // object itself lives until the hook has returned.
    m_events.release(handle);
    m_eventNames.erase(e->m_name);
    if (QuiraFeedback* hook = m_space->getHook())
        hook->onEventRemoved(e);
    delete e;
    return 0;
}

// Deletes the trigger together with the events bound to it.
int QuiraTriggerBank::deleteTrigger(uint16_t handle)
{
    QuiraTrigger* t = getTrigger(handle);
    if (t == nullptr)
        return -1;
    // Works on a copy, because deleteEvent unbinds each event and so may change the trigger's own
    // collection during the loop.
    std::vector<Trigger::SpaceEvent*> bound(t->m_events.begin(), t->m_events.end());
    for (Trigger::SpaceEvent* e : bound)
        deleteEvent(static_cast<QuiraEvent*>(e)->m_handle);
    if (m_triggerSpace->releaseNonBindAction(t) == nullptr)
        return -1;
    t->m_customContext = nullptr;
    m_triggers.release(handle);
    m_triggerNames.erase(t->m_name);
    if (QuiraFeedback* hook = m_space->getHook())
        hook->onTriggerRemoved(t);
    delete t;
    return 0;
}

// Deletes the events in one pass and empties the tables at the end instead of releasing handles
// one by one. Handles therefore start again from 0 for events added later.
void QuiraTriggerBank::deleteAllEvent()
{
    for (QuiraEvent* e : m_events.items) {
        if (e == nullptr)
            continue;
        m_triggerSpace->bindEventToAction(e, nullptr);
        m_triggerSpace->releaseNonBindEvent(e);
        e->m_customContext = nullptr;
        if (QuiraFeedback* hook = m_space->getHook())
            hook->onEventRemoved(e);
        delete e;
    }
    m_events.items.clear();
    m_events.freeList.clear();
    m_eventNames.clear();
}

void QuiraTriggerBank::deleteAllTrigger()
{
    // Events go first, so the triggers have no bindings left when they are released.
    deleteAllEvent();
    for (QuiraTrigger* t : m_triggers.items) {
        if (t == nullptr)
            continue;
        m_triggerSpace->releaseNonBindAction(t);
        t->m_customContext = nullptr;
        if (QuiraFeedback* hook = m_space->getHook())
            hook->onTriggerRemoved(t);
        delete t;
    }
    m_triggers.items.clear();
    m_triggers.freeList.clear();
    m_triggerNames.clear();
}

void QuiraTriggerBank::clear()
{
    deleteAllEvent();
    deleteAllTrigger();
}

// Appends in handle order and does not empty the vector first; the other list methods append too.
void QuiraTriggerBank::listTriggers(std::vector<QuiraTrigger*>& out) const
{
    for (QuiraTrigger* t : m_triggers.items)
        if (t)
            out.push_back(t);
}

void QuiraTriggerBank::listEvents(std::vector<QuiraEvent*>& out) const
{
    for (QuiraEvent* e : m_events.items)
        if (e)
            out.push_back(e);
}

// Asks the trigger space rather than the bank's table. The cast holds as long as only QuiraEvent
// objects enter that space, as addEvent ensures on its side.
void QuiraTriggerBank::listEventByType(uint16_t type, std::vector<QuiraEvent*>& out) const
{
    std::vector<Trigger::SpaceEvent*> all;
    m_triggerSpace->collectAllEventsByType(type, all);
    for (Trigger::SpaceEvent* e : all)
        out.push_back(static_cast<QuiraEvent*>(e));
}

// An unknown trigger adds nothing, which looks the same as a trigger without events.
void QuiraTriggerBank::listEventByTrigger(uint16_t trigger, std::vector<QuiraEvent*>& out) const
{
    QuiraTrigger* t = getTrigger(trigger);
    if (t == nullptr)
        return;
    for (Trigger::SpaceEvent* e : t->m_events)
        out.push_back(static_cast<QuiraEvent*>(e));
}

int QuiraTriggerBank::onMessage(QuiraMessage* message) { return m_triggerSpace->onMessage(message); }

// Returns how many events the message hits, using hitEvents instead of the onMessage route.
int QuiraTriggerBank::testMessage(QuiraMessage* message)
{
    std::vector<Trigger::SpaceEvent*> hits;
    m_triggerSpace->hitEvents(message, hits);
    return static_cast<int>(hits.size());
}

// Counts a message for a trigger only if the space bank exists, allows tracking, and this bank's
// own m_track is on.
void QuiraTriggerBank::tagMessageCount(uint16_t trigger)
{
    QuiraSpaceBank* bank = QuiraSpaceBank::peekInstance();
    if (bank == nullptr || !bank->isAllowTrackTrigger() || !m_track)
        return;
    if (QuiraTrigger* t = getTrigger(trigger))
        ++t->getTriggerStat()->messageCount;
}
