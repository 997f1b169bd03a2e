// The scope timer's start and the slow-scope line it logs at the end.
#include "framework/util/CheckRunTime.h"

#include "framework/log/Log.h"
#include "framework/time/Clock.h"

namespace Tarvik {

// The texts are copied, so the caller's pointers need to last only for this call, and a null one
// becomes an empty string.
CheckRunTime::CheckRunTime(const char* context, const char* file, int line, int64_t limitMS)
    : m_start(Clock::instance().getCurrentMS()),
      m_context(context ? context : ""),
      m_file(file ? file : ""),
      m_line(line),
      m_limit(limitMS)
{
}

void CheckRunTime::setContext1(const char* text, int64_t value)
{
    // The flag, not the text or the value, decides whether the destructor logs this context, so an
    // empty text with 0 still gets its line.
    m_hasContext1 = true;
    m_context1 = text ? text : "";
    m_value1 = value;
}

void CheckRunTime::setContext2(const char* text, int64_t value)
{
    m_hasContext2 = true;
    m_context2 = text ? text : "";
    m_value2 = value;
}

CheckRunTime::~CheckRunTime()
{
    Clock& clock = Clock::instance();
    clock.setTime();
    int64_t cost = clock.getCurrentMS() - m_start;
    // A cost equal to the limit is logged: with start 1000 and limit 5, an end at 1004 logs
    // nothing and one at 1005 logs cost:5. Below the limit the contexts are dropped too.
    if (cost < m_limit)
        return;
    Log& log = Log::instance();
    log.flog_f(INFO_LOG_LEVEL, "time", ".log", "%s:%d:(%s) cost:%d", m_file.c_str(), m_line, m_context.c_str(),
               static_cast<int>(cost));
    if (m_hasContext1)
        log.flog_f(INFO_LOG_LEVEL, "time", ".log", "context1 %s:%d", m_context1.c_str(), static_cast<int>(m_value1));
    if (m_hasContext2)
        log.flog_f(INFO_LOG_LEVEL, "time", ".log", "context2 %s:%d", m_context2.c_str(), static_cast<int>(m_value2));
}

} // namespace Tarvik
