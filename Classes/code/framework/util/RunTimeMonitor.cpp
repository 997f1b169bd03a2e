// The run-time monitor's open scopes and per-module records, and the slow-pass lines
// it logs.
#include "framework/util/RunTimeMonitor.h"

#include "framework/log/Log.h"
#include "framework/time/Clock.h"

namespace Tarvik {

namespace {
// The scopes open right now (one module, one message at a time).
ModuleInfo* g_curModuleInfo = nullptr;
// Both pointers refer to nodes of std::list, which stay in place as records are appended. They
// become invalid when check() or the monitor's end frees the lists, so both places null them.
MessageRunTimeInfo* g_curMessageInfo = nullptr;
} // namespace

RunTimeMonitor::RunTimeMonitor() = default;

RunTimeMonitor::~RunTimeMonitor()
{
    // The open scopes' records die with the monitor.
    g_curModuleInfo = nullptr;
    // Scopes that are still open compare their record with these pointers when they end; null
    // makes them skip the write.
    g_curMessageInfo = nullptr;
}

RunTimeMonitor* RunTimeMonitor::active()
{
    // Helpers ask here once, on construction. A scope opened while the monitor was off stays
    // without a record even if it is enabled before the scope ends.
    RunTimeMonitor* m = Module<RunTimeMonitor>::m_instance;
    return (m && m->m_enabled) ? m : nullptr;
}

int64_t RunTimeMonitor::getRunMilliseconds()
{
    return Clock::sourceMS();
}

void RunTimeMonitor::setLogName(const char* prefix)
{
    std::string p = prefix ? prefix : "";
    m_allName = p + "_runtime_all_";
    m_oneName = p + "_runtime_one_";
    m_errName = p + "_runtime_err_";
}

ModuleInfo* RunTimeMonitor::addModule(const char* name)
{
    // The returned record belongs to the monitor and lasts until the next check().
    m_modules.emplace_back();
    m_modules.back().name = name ? name : "";
    return &m_modules.back();
}

void RunTimeMonitor::logError(const char* text)
{
    Log::instance().flog_f(ERROR_LOG_LEVEL, m_errName.c_str(), ".log", "%s", text);
}

// Ends a pass: a slow module goes to the "one" log, and a slow pass sends every module to the
// "all" log. With module costs of 3, 6 and 2 ms and a total of 11, "one" gets the 6 ms module and
// "all" gets all three.
void RunTimeMonitor::check()
{
    // Records are freed below: no open scope may keep pointing at them.
    g_curModuleInfo = nullptr;
    g_curMessageInfo = nullptr;
    if (!m_enabled) {
        // Records made before the monitor was switched off are dropped without being logged.
        m_modules.clear();
        return;
    }
    Log& log = Log::instance();
    const char* one = m_oneName.c_str();
    const char* all = m_allName.c_str();
    auto logRecord = [&log](const char* file, const ModuleInfo& info) {
        log.flog_f(INFO_LOG_LEVEL, file, ".log",
                   "----------------------------------%s::run() cost:%d ms----------------------------------",
                   info.name.c_str(), static_cast<int>(info.cost));
        int i = 0;
        for (const MessageRunTimeInfo& m : info.messages)
            log.flog_f(INFO_LOG_LEVEL, file, ".log", "%d : MsgID(%d) cost:%d", i++, m.id, static_cast<int>(m.cost));
        if (!info.files.empty())
            log.flog_f(INFO_LOG_LEVEL, file, ".log", "    ######################");
        i = 0;
        for (const FileRunTimeInfo& f : info.files) {
            log.flog_f(INFO_LOG_LEVEL, file, ".log", "%d-%d : cost:%d ms ( filename:%s | line:%d )", i, i,
                       static_cast<int>(f.cost), f.file.c_str(), f.line);
            ++i;
        }
    };
    // Measured before any logging, so the time spent writing lines is not counted. The start is
    // not moved on here: the caller has to set it before each pass, or the total also covers
    // earlier passes.
    int64_t total = getRunMilliseconds() - m_checkStart;
    for (const ModuleInfo& info : m_modules)
        if (info.cost >= MODULE_LIMIT_MS)
            logRecord(one, info);
    if (total >= PASS_LIMIT_MS) {
        log.flog_f(INFO_LOG_LEVEL, all, ".log", "****************************************");
        log.flog_f(INFO_LOG_LEVEL, all, ".log", "*   all cost:%d ms   *", static_cast<int>(total));
        log.flog_f(INFO_LOG_LEVEL, all, ".log", "****************************************");
        for (const ModuleInfo& info : m_modules)
            logRecord(all, info);
    }
    m_modules.clear();
}

ModuleRunTimeMonitorHelper::ModuleRunTimeMonitorHelper(const char* moduleName)
{
    RunTimeMonitor* monitor = RunTimeMonitor::active();
    if (!monitor)
        return;
    // Module scopes do not nest. An inner one logs an error and keeps a null m_info, so its
    // destructor leaves the outer scope's record and pointer alone.
    if (g_curModuleInfo) {
        monitor->logError("ModuleRunTimeMonitorHelper create: g_curModuleInfo is not NULL! ");
        return;
    }
    m_info = g_curModuleInfo = monitor->addModule(moduleName);
    m_start = RunTimeMonitor::getRunMilliseconds();
}

ModuleRunTimeMonitorHelper::~ModuleRunTimeMonitorHelper()
{
    // Skips a scope that got no record, and one whose record was freed by check() while it was
    // open. The pointers are compared before m_info is used.
    if (!m_info || m_info != g_curModuleInfo)
        return;
    m_info->cost = RunTimeMonitor::getRunMilliseconds() - m_start;
    g_curModuleInfo = nullptr;
}

MessageRunTimeMonitorHelper::MessageRunTimeMonitorHelper(uint16_t messageId)
{
    RunTimeMonitor* monitor = RunTimeMonitor::active();
    if (!monitor)
        return;
    // A message needs an open module to hold its record and cannot nest in another message. Either
    // failure leaves m_info null, so the destructor does nothing.
    if (g_curMessageInfo) {
        monitor->logError("MessageRunTimeMonitorHelper create: g_curMessageInfo is not NULL! ");
        return;
    }
    if (!g_curModuleInfo) {
        monitor->logError("MessageRunTimeMonitorHelper create: g_curModuleInfo is NULL! ");
        return;
    }
    g_curModuleInfo->messages.emplace_back();
    m_info = g_curMessageInfo = &g_curModuleInfo->messages.back();
    m_info->id = messageId;
    // Started last, so that adding the record is not part of the cost.
    m_start = RunTimeMonitor::getRunMilliseconds();
}

MessageRunTimeMonitorHelper::~MessageRunTimeMonitorHelper()
{
    if (!m_info || m_info != g_curMessageInfo)
        return;
    m_info->cost = RunTimeMonitor::getRunMilliseconds() - m_start;
    g_curMessageInfo = nullptr;
}

FileRunTimeMonitorHelper::FileRunTimeMonitorHelper(const char* file, int line)
{
    // Unlike message scopes, a missing module is passed over without an error. These scopes may
    // nest, as there is no current-file pointer; an outer cost then includes the inner ones.
    if (!RunTimeMonitor::active() || !g_curModuleInfo)
        return;
    m_module = g_curModuleInfo;
    g_curModuleInfo->files.emplace_back();
    m_info = &g_curModuleInfo->files.back();
    m_info->file = file ? file : "";
    m_info->line = line;
    m_start = RunTimeMonitor::getRunMilliseconds();
}

FileRunTimeMonitorHelper::~FileRunTimeMonitorHelper()
{
    // The file record lives inside the module's record, so the module must still be the open one.
    // If its scope ended first, the cost stays 0.
    if (!m_info || m_module != g_curModuleInfo)
        return;
    m_info->cost = RunTimeMonitor::getRunMilliseconds() - m_start;
}

} // namespace Tarvik
