// The event catalogue's names both ways, and the script's trigger registration functions
// that build an event's filter and attach it to a trigger.
#include <cstring>
#include <map>
#include <string>

#include "script/event/QuiraEvents.h"
#include "script/space/QuiraSpace.h"
#include "script/space/QuiraSpaceBank.h"

// ---- the catalogue ----

namespace {

// The position in the catalogue is the type number minus FIRST_TYPE, so the rows must run in
// unbroken number order from 1000. Too many rows fail to compile; too few leave null names at the
// end, which nameMap would pass to strcmp.
const char* const g_eventNames[ENS_QuiraEvent::TYPE_COUNT] = {
#define QUIRA_EVENT(type, name, kind, spaces, hasMsg) #name,
#include "script/event/QuiraEventCatalogue.def"
#undef QUIRA_EVENT
};

// Compares the text; the default order of const char* keys would compare addresses and miss a name
// held in another buffer.
struct CStrLess {
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

// Built on first use. The keys point at the literals in g_eventNames, which live as long as the
// program, so nothing is copied.
const std::map<const char*, uint16_t, CStrLess>& nameMap()
{
    static const std::map<const char*, uint16_t, CStrLess> map = [] {
        std::map<const char*, uint16_t, CStrLess> m;
        for (int i = 0; i < ENS_QuiraEvent::TYPE_COUNT; ++i)
            m[g_eventNames[i]] = static_cast<uint16_t>(ENS_QuiraEvent::FIRST_TYPE + i);
        return m;
    }();
    return map;
}

// Only plain literals may stand as filter values in a composed call.
bool isFilterLiteral(const std::string& text)
{
    if (text == "true" || text == "false")
        return true;
    // Skips one leading minus. The check below then refuses both an empty text and a lone "-",
    // which have no digit left.
    size_t i = (!text.empty() && text[0] == '-') ? 1 : 0;
    if (i >= text.size())
        return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// A name inside double quotes, with quote, backslash and control characters escaped.
std::string quoted(const char* text)
{
    std::string out = "\"";
    for (const char* p = text; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += *p;
        } else if (c < 32) {
            // Always three decimal digits, because Lua reads up to three after the backslash: a
            // newline followed by "5" becomes \0105, read as \010 and then 5, while \105 would be
            // the letter i.
            char buf[8];
            std::snprintf(buf, sizeof(buf), "\\%03u", c);
            out += buf;
        } else {
            out += *p;
        }
    }
    return out + "\"";
}

} // namespace

const char* ENS_QuiraEvent::getQuiraEventNameFromEnum(uint16_t type)
{
    // Unsigned arithmetic lets one comparison cover both ends: 999 wraps to a huge index and is
    // refused, 1000 gives 0 and 1124 gives 124, the last name.
    unsigned index = static_cast<unsigned>(type) - FIRST_TYPE;
    if (index > TYPE_COUNT - 1)
        return nullptr;
    return g_eventNames[index];
}

// On a null or unknown name the answer is false and out keeps its old value.
bool ENS_QuiraEvent::getQuiraEventEnumFromName(const char* name, uint16_t& out)
{
    if (name == nullptr)
        return false;
    auto it = nameMap().find(name);
    if (it == nameMap().end())
        return false;
    out = it->second;
    return true;
}

// A trigger that already exists is returned as it is, its on/off state untouched; a new one is
// switched on. The bank owns the new trigger once addTrigger answers 0, otherwise it is deleted
// here.
QuiraTrigger* getOrCreateTrigger(QuiraSpace* space, const char* name)
{
    QuiraTriggerBank* bank = space->getTriggerBank();
    if (QuiraTrigger* existing = bank->getTrigger(QuiraFixedName(name)))
        return existing;
    QuiraTrigger* trigger = new QuiraTrigger();
    if (bank->addTrigger(QuiraFixedName(name), trigger) != 0) {
        delete trigger;
        return nullptr;
    }
    trigger->setOnOff(true);
    return trigger;
}

// False means the event was not added and still belongs to the caller, who must delete it. After
// true it must not be deleted, since the bank holds it.
bool l_trigger_register_ev_helper(QuiraSpace* space, const char* eventName, QuiraEvent* event, uint16_t trigger)
{
    QuiraTriggerBank* bank = space->getTriggerBank();
    if (bank->addEvent(QuiraFixedName(eventName), event) != 0)
        return false;
    bank->bindEvent(event->getHandle(), trigger);
    event->setOnOff(true);
    return true;
}

// Unlike getOrCreateTrigger alone, this empties a reused trigger of its script conditions and
// actions, so building it again does not stack them up.
QuiraTrigger* ENS_QuiraEvent::createTrigger(QuiraSpace* space, const char* name)
{
    if (space == nullptr || name == nullptr)
        return nullptr;
    QuiraTrigger* trigger = getOrCreateTrigger(space, name);
    if (trigger != nullptr) {
        QuiraTrigger::cleanQuiraScriptCondition(space, name);
        QuiraTrigger::cleanQuiraScriptAction(space, name);
    }
    return trigger;
}

// Works through script text because the type is known just at run time while l_trigger_register is
// a template. Trigger "t1", event "e1" and filter "5" give a call ending in Event("t1", "e1", 5 ).
// A null result means a bad argument, a filter that is no plain literal, or a run that added no
// event.
QuiraEvent* ENS_QuiraEvent::createEvent(QuiraSpace* space, uint16_t type, const char* eventName,
                                        const std::vector<std::string>& filters, const char* triggerName)
{
    const char* typeName = getQuiraEventNameFromEnum(type);
    if (typeName == nullptr || space == nullptr || eventName == nullptr || triggerName == nullptr)
        return nullptr;
    std::string text = std::string("TriggerRegister") + typeName + "Event(" + quoted(triggerName) + ", " +
                       quoted(eventName);
    for (const std::string& f : filters) {
        if (!isFilterLiteral(f))
            return nullptr;
        text += ", " + f;
    }
    text += " )\n";
    QuiraFeedback* previous = space->getHook();
    EventCreateHook hook;
    space->setHook(&hook);
    space->runBuf(text.c_str(), text.size());
    // The hook is a local object, so the space must get its former one back before this function
    // returns.
    space->setHook(previous);
    return hook.m_result;
}

// ---- the registration functions ----

namespace {

// One instance per event class, called from Lua with the trigger name, the event name and then the
// filter values. An unknown trigger name creates the trigger.
template <class EV>
int l_trigger_register(lua_State* L)
{
    QuiraSpace* space = GetQuiraSpace(L);
    const char* triggerName = nullptr;
    const char* eventName = nullptr;
    // Declared outside the try block and so still in scope at lua_error, which may leave by a long
    // jump; the filters hold just ints and bools and need no destructor.
    typename EV::Filter filter;
    bool failed = false;
    try {
        QuiraInputStack in(L);
        in >> triggerName >> eventName;
        EV::readFilter(in, filter);
    } catch (const std::exception& e) {
        onCatchQuiraInputException(L, EV::registerName(), e);
        failed = true;
    }
    if (failed)
        return lua_error(L);
    if (space == nullptr || triggerName == nullptr || eventName == nullptr)
        return 0;
    QuiraTrigger* trigger = getOrCreateTrigger(space, triggerName);
    if (trigger == nullptr)
        return 0;
    // Allocated after the reads have succeeded, so a Lua error for a bad argument has no event to
    // leak. The filter is set before the event is added to the bank.
    EV* event = new EV();
    event->setFilter(filter);
    if (!l_trigger_register_ev_helper(space, eventName, event, trigger->getHandle()))
        delete event;
    return 0;
}

} // namespace

// The script runtime's own functions (timers, switches, context).
void registerQuiraTimerFunctions(QuiraFunctionRegistry& registry, QUIRA_SPACETYPE type);
void registerQuiraSwitchFunctions(QuiraFunctionRegistry& registry, QUIRA_SPACETYPE type);

// The registration table: the runtime's functions for every space type but the formula
// space, then each event type's registration function for its space types.
void registerQuiraRuntimeFunctions(QuiraFunctionRegistry& registry)
{
    // Type 7 is left out; it is the type the controller gives ComputeValue.lua.
    static const QUIRA_SPACETYPE runtimeTypes[] = {0, 1, 2, 3, 4, 5, 6, 8};
    for (QUIRA_SPACETYPE type : runtimeTypes) {
        registerQuiraTimerFunctions(registry, type);
        registerQuiraSwitchFunctions(registry, type);
    }
    using namespace QuiraSpaceTypes;
// Bit t of the row's space mask stands for space type t: S1 | S3 is 2 + 8 = 10 and registers the
// function for types 1 and 3.
#define QUIRA_EVENT(type, name, kind, spaces, hasMsg)                                                          \
    for (int t = 0; t <= 8; ++t)                                                                               \
        if ((spaces) & (1 << t))                                                                               \
            registry.add(static_cast<QUIRA_SPACETYPE>(t), nullptr, name##Event::registerName(),                \
                         &l_trigger_register<name##Event>);
#include "script/event/QuiraEventCatalogue.def"
#undef QUIRA_EVENT
}
