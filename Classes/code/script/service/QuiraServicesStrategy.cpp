// The base tool policy: the refused login, and the trigger and event edits it performs
// on a space for an admitted tool.
#include "script/service/QuiraServicesStrategy.h"

#include <cctype>

#include "framework/service/Settings.h"
#include "script/event/QuiraEvents.h"
#include "script/service/ScriptToolNames.h"
#include "script/space/QuiraSpace.h"
#include "script/trigger/QuiraTrigger.h"

namespace {

// Decides who may log in and carries out a tool's edits to triggers and events. The base class
// refuses logins and creates no events, but it does create, modify and delete triggers; the
// derived class adds the credential check, event creation and the event name lookups. Edits first
// confirm that the object belongs to the given space's bank, then change the bank or the space's
// Lua globals. Names pass through this identifier test before a trigger is created, because
// function names are built from them.
bool isIdentifier(const std::string& name)
{
    // The empty test must come first, as name[0] is read next. So "_a1" passes and "1a" fails. The
    // casts matter because the character tests are undefined for negative values.
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
        return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    return true;
}

// Compiles the body as a chunk of its own and stores it as the trigger's function.
bool setTriggerFunction(QuiraSpace* space, QuiraTrigger* trigger, const char* suffix, const std::string& body)
{
    lua_State* L = space != nullptr ? space->getLuaState() : nullptr;
    if (L == nullptr || trigger == nullptr)
        return false;
    // Trigger Door with suffix "_Actions" gives the global Door_Actions, which also serves as the
    // chunk name in Lua's error messages.
    std::string global = std::string(trigger->getName().c_str()) + suffix;
    // This only compiles; the body does not run here, so true says nothing about errors at run
    // time.
    if (luaL_loadbuffer(L, body.data(), body.size(), global.c_str()) != 0) {
        // A failed load leaves its error message on the Lua stack, and popping it keeps the stack
        // level. The function stored earlier stays in place.
        lua_pop(L, 1);
        return false;
    }
    lua_setglobal(L, global.c_str());
    return true;
}

// The trigger or event is the one its handle names in the space's bank.
bool isOwnTrigger(QuiraSpace* space, QuiraTrigger* trigger)
{
    QuiraTriggerBank* bank = space != nullptr ? space->getTriggerBank() : nullptr;
    // Comparing pointers rejects a trigger from another space whose handle happens to match one
    // here. The handle is read from the trigger itself, so the pointer must still be live.
    return bank != nullptr && trigger != nullptr && bank->getTrigger(trigger->getHandle()) == trigger;
}

} // namespace

// The rights are left untouched on refusal.
int QuiraServicesStrategy::certifcate(const std::string&, const std::string&, uint32_t&) { return 1; }

QuiraEvent* QuiraServicesStrategy::CreateQuiraEvent(QuiraSpace*, uint16_t, const std::string&,
                                                    const std::vector<std::string>&, const std::string&)
{
    return nullptr;
}

QuiraTrigger* QuiraServicesStrategy::CreateQuiraTrigger(QuiraSpace* space, const std::string& name)
{
    QuiraTriggerBank* bank = space != nullptr ? space->getTriggerBank() : nullptr;
    if (bank == nullptr || !isIdentifier(name) || bank->getTrigger(QuiraFixedName(name)) != nullptr)
        return nullptr;
    return ENS_QuiraEvent::createTrigger(space, name.c_str());
}

bool QuiraServicesStrategy::ModifyCondition(QuiraSpace* space, QuiraTrigger* trigger, const std::string& body)
{
    return isOwnTrigger(space, trigger) && setTriggerFunction(space, trigger, "_Conditions", body);
}

bool QuiraServicesStrategy::ModifyAction(QuiraSpace* space, QuiraTrigger* trigger, const std::string& body)
{
    return isOwnTrigger(space, trigger) && setTriggerFunction(space, trigger, "_Actions", body);
}

bool QuiraServicesStrategy::DeleteEvent(QuiraSpace* space, QuiraEvent* event)
{
    QuiraTriggerBank* bank = space != nullptr ? space->getTriggerBank() : nullptr;
    // The event is looked up by its own handle and must be the very same object, so one from
    // another space is refused.
    if (bank == nullptr || event == nullptr || bank->getEvent(event->getHandle()) != event)
        return false;
    return bank->deleteEvent(event->getHandle()) == 0;
}

bool QuiraServicesStrategy::DeleteTrigger(QuiraSpace* space, QuiraTrigger* trigger)
{
    if (!isOwnTrigger(space, trigger))
        return false;
    // The name is copied now, because the trigger must not be read once the bank has deleted it.
    std::string name = trigger->getName().c_str();
    if (space->getTriggerBank()->deleteTrigger(trigger->getHandle()) != 0)
        return false;
    // The Lua functions go only after the bank has agreed, so a failed deletion leaves the trigger
    // with both of them.
    QuiraTrigger::deleteQuiraScriptCondition(space, name.c_str());
    QuiraTrigger::deleteQuiraScriptAction(space, name.c_str());
    return true;
}

std::string QuiraServicesStrategy::GetEventCodeFromType(uint16_t) { return std::string(); }

bool QuiraServicesStrategy::GetEventTypeFromCode(const std::string&, uint16_t&) { return false; }

QuiraEvent* QuiraStrategy::CreateQuiraEvent(QuiraSpace* space, uint16_t type, const std::string& eventName,
                                            const std::vector<std::string>& filters, const std::string& triggerName)
{
    return ENS_QuiraEvent::createEvent(space, type, eventName.c_str(), filters, triggerName.c_str());
}

std::string QuiraStrategy::GetEventCodeFromType(uint16_t type)
{
    const char* name = ENS_QuiraEvent::getQuiraEventNameFromEnum(type);
    // A null name becomes an empty string, since building a std::string from null is undefined.
    return name != nullptr ? name : "";
}

bool QuiraStrategy::GetEventTypeFromCode(const std::string& code, uint16_t& type)
{
    return ENS_QuiraEvent::getQuiraEventEnumFromName(code.c_str(), type);
}

int QuiraStrategy::certifcate(const std::string& user, const std::string& password, uint32_t& rights)
{
    Tarvik::Settings& settings = Tarvik::Settings::instance();
    std::string wantedUser = settings.get("scriptToolUser");
    std::string wantedPassword = settings.get("scriptToolPassword");
    // A missing or overlong configured credential refuses every login, so leaving either setting
    // out keeps tools out.
    if (wantedUser.empty() || wantedPassword.empty() || wantedUser.size() > MAX_CREDENTIAL ||
        wantedPassword.size() > MAX_CREDENTIAL || user.empty() || password.empty())
        return 1;
    // Both compared, whatever the first one gave.
    bool userMatches = ScriptTool::constantTimeEquals(user, wantedUser);
    bool passwordMatches = ScriptTool::constantTimeEquals(password, wantedPassword);
    // The single ampersand combines two results already computed, without branching on the first.
    // Rights are written only after this test.
    if (!(userMatches & passwordMatches))
        return 1;
    rights = 0xFFFF;
    return 0;
}

void QuiraStrategy::setBaseBaseScriptPath(const std::string& path)
{
    // This branch returns without adding a slash: "data " becomes "data", while plain "data"
    // becomes "data/" below.
    if (!path.empty() && (path.back() == ' ' || path.back() == '\t')) {
        m_basePath = path.substr(0, path.size() - 1);
        return;
    }
    m_basePath = path;
    if (m_basePath.empty() || (m_basePath.back() != '/' && m_basePath.back() != '\\'))
        m_basePath += "/";
}
