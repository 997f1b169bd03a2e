// The space pool: creating, reloading and closing spaces, handles by serial, and the exit
// queue served each frame.
#include "script/space/QuiraSpaceBank.h"

#include <cstdio>

#include "framework/log/ConsoleError.h"
#include "script/space/QuiraLog.h"
#include "script/trigger/QuiraTrigger.h"

// Hands out script spaces from a pool built by initMaxSpaces and takes them back for reuse. A live
// space stands in m_live, in m_names under its type and in m_slots at its slot, while a closed one
// waits in m_free; createSpace and delSpace move it between these and must keep them in step.
// Handles are resolved by getLuaSpace. An exit asked for through setSpaceExit waits until routine
// has consulted the space's context. Before initMaxSpaces has run, m_free is empty and createSpace
// returns null.
QuiraSpaceBank* QuiraSpaceBank::s_instance = nullptr;

namespace {
// Serials are never reused, even across a released and recreated bank, so a handle kept
// from before a release finds nothing afterwards.
uint32_t g_nextSerial = 0;
} // namespace

QuiraSpaceBank* QuiraSpaceBank::getInstance()
{
    if (s_instance == nullptr)
        s_instance = new QuiraSpaceBank();
    return s_instance;
}

QuiraSpaceBank* QuiraSpaceBank::peekInstance() { return s_instance; }

void QuiraSpaceBank::release()
{
    QuiraSpaceBank* bank = s_instance;
    if (bank == nullptr)
        return;
    // Closing comes while s_instance is still set: code run by it that calls getInstance gets this
    // bank, where a cleared pointer would make it build a second one.
    bank->closeAll();
    s_instance = nullptr;
    delete bank;
}

QuiraSpaceBank::~QuiraSpaceBank()
{
    for (QuiraSpace* s : m_pool)
        delete s;
}

void QuiraSpaceBank::closeAll()
{
    // Works on a copy, because delSpace removes the space from m_live and would invalidate a walk
    // over the list itself.
    std::vector<QuiraSpace*> live(m_live.begin(), m_live.end());
    for (QuiraSpace* s : live)
        delSpace(s->getHandle());
}

// Replaces every space object, so pointers from before the call dangle. Slots run from 0 to n - 1;
// even with n = 65535 the last is 65534, so the 0xFFFF of a default handle resolves to nothing.
void QuiraSpaceBank::initMaxSpaces(uint16_t n)
{
    closeAll();
    for (QuiraSpace* s : m_pool)
        delete s;
    m_pool.clear();
    m_free.clear();
    m_names.clear();
    m_exitQueue.clear();
    m_slots.assign(n, nullptr);
    for (uint16_t i = 0; i < n; ++i) {
        QuiraSpace* s = new QuiraSpace();
        s->m_handle.slot = i;
        m_pool.push_back(s);
        m_free.push_back(s);
    }
}

// Returns null for a null path, an exhausted pool or a name already live under the same type;
// another type may use the same name. Names count up to 56 characters, so two that differ only
// after that clash.
QuiraSpace* QuiraSpaceBank::createSpace(const QuiraFixedName& name, const char* path, QUIRA_SPACETYPE type,
                                        QuiraContext* context, bool keepEmpty)
{
    if (path == nullptr || m_free.empty())
        return nullptr;
    NameMap& names = m_names[type];
    if (names.count(name))
        return nullptr;
    QuiraSpace* space = m_free.front();
    m_free.pop_front();
    space->m_handle.serial = g_nextSerial++;
    // Entered in all three indexes before initialising, since the failure paths below call
    // delSpace, which finds the space through m_slots; otherwise it would return -1 and the space
    // would not get back to m_free.
    m_live.push_back(space);
    names[name] = space;
    m_slots[space->m_handle.slot] = space;

    if (space->initialEmptySpace(name, type, context) != 0) {
        delSpace(space->getHandle());
        return nullptr;
    }
    int code = space->initialFromFileForEmptySpace(path);
    if (code != 0) {
        if (!keepEmpty) {
            delSpace(space->getHandle());
            return nullptr;
        }
        // The failed load may have run part of the script, so the state is dropped and set up
        // again instead of being kept half filled.
        space->clear();
        space->initialEmptySpace(name, type, context);
        space->setFileName(path);
        quiraLog("Warning: init Space [%s] Failed For Load File \"%s\"(code %d)!Force Load Empty.", name.c_str(), path,
                 code);
    }
    quiraLog("init Space [%s] of Handle[%d] OK!!!", name.c_str(), space->m_handle.slot);
    return space;
}

// Keeps the object, slot and serial, so existing handles stay valid. 0 means the script loaded; -1
// is also returned when the space lives on empty, and resolving the handle tells that from a
// closed one.
int QuiraSpaceBank::reloadSpace(const QuiraSpaceHandle& handle, const char* path, bool closeOnFailure)
{
    QuiraSpace* space = getLuaSpace(handle);
    if (space == nullptr)
        return -1;
    // Copied, not referenced, because clear and initialEmptySpace work on the object that holds
    // these values.
    QuiraFixedName name = space->getName();
    QUIRA_SPACETYPE type = space->getSpaceType();
    QuiraContext* context = space->getContext();
    space->clear();
    int code = space->initialEmptySpace(name, type, context);
    if (code != 0) {
        quiraError("Reload Space [%s] Failed For Init File! Close Space ! File: \"%s\"(code %d)", name.c_str(),
                   path ? path : "", code);
        delSpace(handle);
        return -1;
    }
    code = space->initialFromFileForEmptySpace(path);
    if (code == 0)
        return 0;
    if (closeOnFailure) {
        delSpace(handle);
        quiraError("Reload Space [%s] Failed For Load File \"%s\"(code %d)! Close Space", name.c_str(),
                   path ? path : "", code);
    } else {
        space->clear();
        space->initialEmptySpace(name, type, context);
        space->setFileName(path ? path : "");
        quiraLog("Warning: Reload Space [%s] Failed For Load File \"%s\"(code %d)!Force Load Empty.", name.c_str(),
                 path ? path : "", code);
    }
    return -1;
}

// A stale handle gives -1 and changes nothing, so closing a space twice does no harm.
int QuiraSpaceBank::delSpace(const QuiraSpaceHandle& handle)
{
    QuiraSpace* space = getLuaSpace(handle);
    if (space == nullptr)
        return -1;
    // Has to precede the clearing of the slot, as it resolves the handle too. A space left in
    // m_exitQueue could be reused and then face the exit of its former user.
    setSpaceExit(handle, 0);
    space->clear();
    space->m_context = nullptr;
    space->m_hook = nullptr;
    space->getTriggerBank()->clearTrackSetting();
    quiraLog("close Space of Handle[%d].", handle.slot);
    m_live.remove(space);
    m_free.push_back(space);
    m_slots[handle.slot] = nullptr;
    NameMap& names = m_names[space->getSpaceType()];
    auto it = names.find(space->getName());
    if (it != names.end() && it->second == space)
        names.erase(it);
    else
        quiraLog("QuiraSpaceError:can not find deleting space of name \"%s\".", space->getName().c_str());
    return 0;
}

// With slot 3 created as serial 7, closed and created again as serial 12, the handle {3, 7} gives
// null and {3, 12} the new space.
QuiraSpace* QuiraSpaceBank::getLuaSpace(const QuiraSpaceHandle& handle) const
{
    if (handle.slot >= m_slots.size())
        return nullptr;
    QuiraSpace* s = m_slots[handle.slot];
    if (s == nullptr || s->m_handle.serial != handle.serial)
        return nullptr;
    return s;
}

// Skips the serial check: the result is whatever space holds the slot now, or null.
QuiraSpace* QuiraSpaceBank::forceFindSpaceByIndex(uint16_t slot) const
{
    return slot < m_slots.size() ? m_slots[slot] : nullptr;
}

// Null until a creation of that type has got as far as the name check; after the last one closes,
// the map is still there but empty.
const QuiraSpaceBank::NameMap* QuiraSpaceBank::listSpaces(QUIRA_SPACETYPE type) const
{
    auto it = m_names.find(type);
    return it == m_names.end() ? nullptr : &it->second;
}

size_t QuiraSpaceBank::getSpaceCount(QUIRA_SPACETYPE type) const
{
    const NameMap* m = listSpaces(type);
    return m ? m->size() : 0;
}

// A nonzero code queues the space once and the first code stands until served; without a context
// the request is dropped. Code 0 withdraws a pending request.
void QuiraSpaceBank::setSpaceExit(const QuiraSpaceHandle& handle, int code)
{
    QuiraSpace* space = getLuaSpace(handle);
    if (space == nullptr)
        return;
    if (code != 0) {
        if (space->getContext() != nullptr && !space->m_exitQueued) {
            space->m_exceptionCode = code;
            space->m_exitQueued = true;
            m_exitQueue.push_back(space);
        }
    } else if (space->m_exitQueued) {
        space->m_exitQueued = false;
        space->m_exceptionCode = 0;
        m_exitQueue.remove(space);
    }
}

void QuiraSpaceBank::routine()
{
    while (!m_exitQueue.empty()) {
        QuiraSpace* space = m_exitQueue.front();
        m_exitQueue.pop_front();
        // The request is reset before the context is asked, so one made again during allowStay is
        // queued afresh and served by this same loop.
        int code = space->m_exceptionCode;
        space->m_exceptionCode = 0;
        space->m_exitQueued = false;
        QuiraContext* context = space->getContext();
        if (context != nullptr && !context->allowStay(code))
            delSpace(space->getHandle());
    }
}

void QuiraSpaceBank::printLog(const char* text) const
{
    if (m_log)
        m_log(text);
    else
        std::printf("%s\n", text);
}

void QuiraSpaceBank::printError(const char* text) const
{
    if (m_error) {
        m_error(text);
        return;
    }
    if (m_log)
        m_log(text);
    // The text names its own cause: errno is some earlier call's, not this error's.
    Tarvik::consoleError(text, m_log != nullptr);
}
