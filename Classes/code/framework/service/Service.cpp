// The module runner: registering modules and their hooks, and the initial, start, run and
// stop passes with their retry and failure rules.
#include "framework/service/Service.h"

#include <unistd.h>

#include <algorithm>
#include <typeinfo>

#include "framework/log/Log.h"
#include "framework/util/RunTimeMonitor.h"

namespace Tarvik {

namespace {

// Drives modules through hook lists that registModule() fills as they are constructed. start()
// runs the initial hooks and then the start hooks, runOnce() makes one pass over the run hooks,
// and stop() ends with finish(). Start and stop repeat their passes for modules answering -1 until
// none is left or a pass makes no progress. m_status gates running: once it is non-zero, runOnce()
// returns it without calling a hook.
const char* const kStartWhere = "INT Tarvik::Service::start()";
const char* const kRunWhere = "INT Tarvik::Service::runOnce()";
const char* const kStopWhere = "INT Tarvik::Service::stop()";

const char* nameOf(const __ModuleContext* context)
{
    // The name is null until initial() has run, and the log formats need a real string.
    return context->m_name != nullptr ? context->m_name : "";
}

template <class List>
void eraseContext(List& list, const __ModuleContext* context)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                              [context](const ModuleHookEntry& e) { return e.context == context; }),
               list.end());
}

// Moves only the first entry of the module and keeps the others in their relative order; false
// when the module has no entry in this list.
template <class List>
bool moveFirstMatch(List& list, const __ModuleContext* context, bool toFront)
{
    auto it = std::find_if(list.begin(), list.end(),
                           [context](const ModuleHookEntry& e) { return e.context == context; });
    if (it == list.end())
        return false;
    ModuleHookEntry entry = *it;
    list.erase(it);
    if (toFront)
        list.insert(list.begin(), entry);
    else
        list.push_back(entry);
    return true;
}

} // namespace

Service::Service() = default;

Service::~Service() = default;

// Start-side lists grow at the back, stop and finish at the front: modules registered as A, B, C
// start A, B, C and stop C, B, A.
void Service::registModule(__ModuleContext* context, ModuleHook initial, ModuleHook start, ModuleHook run,
                           ModuleHook stop, ModuleHook finish)
{
    m_modules.push_back(context);
    if (initial != nullptr)
        m_initialList.push_back({initial, context});
    // A module without a start hook counts as started at once, otherwise runOnce() would skip it
    // for good; one with a start hook waits for startPass().
    context->m_started = 1;
    if (start != nullptr) {
        m_startList.push_back({start, context});
        context->m_started = 0;
    }
    if (run != nullptr)
        m_runList.push_back({run, context});
    if (stop != nullptr)
        m_stopList.insert(m_stopList.begin(), {stop, context});
    if (finish != nullptr)
        m_finishList.insert(m_finishList.begin(), {finish, context});
}

void Service::unregistModule(__ModuleContext* context)
{
    m_modules.erase(std::remove(m_modules.begin(), m_modules.end(), context), m_modules.end());
    eraseContext(m_initialList, context);
    eraseContext(m_startList, context);
    eraseContext(m_runList, context);
    eraseContext(m_stopList, context);
    eraseContext(m_finishList, context);
    // Cleared too, so that a later module at the same address is not taken for the signal module.
    if (m_signalModule == context)
        m_signalModule = nullptr;
}

// Must come after the module's registration. Later registrations keep the placing, since they
// append behind the front entry and insert ahead of the back one.
void Service::setInitModule(__ModuleContext* context)
{
    moveFirstMatch(m_initialList, context, true);
    moveFirstMatch(m_startList, context, true);
    moveFirstMatch(m_stopList, context, false);
    moveFirstMatch(m_finishList, context, false);
}

int Service::initial()
{
    for (__ModuleContext* context : m_modules) {
        // Dereferencing gives the run-time class, not the base; the text belongs to the type
        // information, so keeping the pointer is enough.
        const char* name = typeid(*context).name();
        if (*name == '*')
            ++name;
        context->m_name = name;
    }
    m_status = 0;
    for (const ModuleInitial& entry : m_initialList) {
        int rc = entry.hook(entry.context);
        if (rc != 0) {
            m_status = rc;
            break;
        }
    }
    return m_status;
}

// Sorts the answers: 0 marks the module started, -1 queues it for the next pass, and another code
// ends the pass at once, leaving the rest unstarted.
int Service::startPass(std::vector<ModuleStart>& work, std::vector<ModuleStart>& retry)
{
    for (const ModuleStart& entry : work) {
        int rc = entry.hook(entry.context);
        if (rc == 0) {
            entry.context->m_started = 1;
        } else if (rc == -1) {
            retry.push_back(entry);
        } else {
            Log::instance().logfatal_f("[%s]: module start fail, name[%s], code[%d]", kStartWhere,
                                       nameOf(entry.context), rc);
            m_status = rc;
            return rc;
        }
    }
    return 0;
}

int Service::start()
{
    if (initial() != 0)
        return m_status;
    // A non-zero serial means an earlier start() got past this point, so a repeated start is
    // refused.
    if (m_runSerial != 0) {
        m_status = -1;
        return -1;
    }
    // Set before the start hooks run, so isStartForRun() is already true inside them.
    m_runSerial = 1;
    if (m_argc > 0 && m_argv != nullptr && m_argv[0] != nullptr) {
        if (RunTimeMonitor* monitor = Module<RunTimeMonitor>::m_instance)
            monitor->setLogName(m_argv[0]);
    }
    // Works on a copy, so a hook that registers a module cannot invalidate the iteration.
    std::vector<ModuleStart> work = m_startList;
    while (true) {
        std::vector<ModuleStart> retry;
        int rc = startPass(work, retry);
        if (rc != 0)
            return rc;
        if (retry.empty())
            return 0;
        // No module started in this pass, so another would not help. With three modules waiting
        // and one starting, 2 of 3 remain and the loop goes on; if both answer -1 again, 2 equals
        // 2 and it gives up.
        if (retry.size() == work.size()) {
            for (const ModuleStart& entry : retry)
                Log::instance().logfatal_f("[%s]: dependence failed,can't start module[%s]", kStartWhere,
                                           nameOf(entry.context));
            m_status = -1;
            return -1;
        }
        work.swap(retry);
    }
}

int Service::runOnce()
{
    if (m_status != 0)
        return m_status;
    if (m_runSerial == 0) {
        m_status = -1;
        return -1;
    }
    if (RunTimeMonitor* monitor = Module<RunTimeMonitor>::m_instance)
        monitor->resetCheckStartTime();
    // Index loop: a hook may register a new module (which then runs from this pass on).
    for (size_t i = 0; i < m_runList.size(); ++i) {
        // Copied, because a hook that registers a module may reallocate the list.
        ModuleRun entry = m_runList[i];
        __ModuleContext* context = entry.context;
        // The running mark keeps a hook that calls runOnce() itself from being entered again.
        if (!context->m_started || context->m_running)
            continue;
        context->m_running = 1;
        int rc;
        {
            // The inner block ends the helper's life as soon as the hook returns, before any
            // failure is logged.
            ModuleRunTimeMonitorHelper timing(nameOf(context));
            rc = entry.hook(context);
        }
        context->m_running = 0;
        if (rc != 0) {
            // Only the log level differs: a failure here also ends the pass and sets the status.
            if (context == m_signalModule)
                Log::instance().logwarning_f("[%s]:module [%s] fail, code[%d]", kRunWhere, nameOf(context), rc);
            else
                Log::instance().logfatal_f("[%s]: module run fail, name[%s], code[%d]", kRunWhere, nameOf(context),
                                           rc);
            m_status = rc;
            return rc;
        }
    }
    // Counts completed passes only. After 4294967295 it wraps to 0, which would read as not
    // started, so it continues at 1.
    ++m_runSerial;
    if (m_runSerial == 0)
        m_runSerial = 1;
    return 0;
}

// Module<T>::stop answers -1 while the use count is non-zero, so a module still in use lands in
// retry and gets another chance after its users have stopped.
int Service::stopPass(std::vector<ModuleStop>& work, std::vector<ModuleStop>& retry)
{
    for (const ModuleStop& entry : work) {
        int rc = entry.hook(entry.context);
        if (rc == -1)
            retry.push_back(entry);
        else if (rc == 0)
            entry.context->m_started = 0;
        else
            return rc;
    }
    return 0;
}

int Service::stop()
{
    std::vector<ModuleStop> work = m_stopList;
    while (true) {
        std::vector<ModuleStop> retry;
        int rc = stopPass(work, retry);
        if (rc != 0)
            return rc;
        if (retry.empty()) {
            finish();
            return 0;
        }
        // Every module left refused again, so finish() is not called.
        if (retry.size() == work.size()) {
            for (const ModuleStop& entry : retry)
                Log::instance().logfatal_f("[%s]: dependence failed,can't stop module[%s]", kStopWhere,
                                           nameOf(entry.context));
            return -1;
        }
        work.swap(retry);
    }
}

// Calls every finish hook even after a failure and returns the last failing code. The status ends
// non-zero either way, which keeps runOnce() from running again.
int Service::finish()
{
    int last = 0;
    for (const ModuleFinish& entry : m_finishList) {
        int rc = entry.hook(entry.context);
        if (rc != 0) {
            m_status = rc;
            last = rc;
        }
    }
    if (last == 0)
        m_status = -1;
    return last;
}

int Service::run()
{
    while (runOnce() == 0) {
        if (RunTimeMonitor* monitor = Module<RunTimeMonitor>::m_instance)
            monitor->check();
        // Rates 0 and 1 sleep one millisecond after every pass; a rate of 4 sleeps only when the
        // serial is a multiple of 4.
        if (m_sleepSkipRate < 2 || m_runSerial % m_sleepSkipRate == 0)
            usleep(1000);
    }
    return m_status;
}

void Service::setArgs(int argc, char** argv)
{
    // Only the pointer is kept, so the array must stay alive; start() reads argv[0] from it.
    m_argc = argc;
    m_argv = argv;
}

} // namespace Tarvik
