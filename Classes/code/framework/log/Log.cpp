// The levelled log: level and file-name settings, the one formatting buffer, the text
// and binary record calls, and the copy of warnings and worse to their own files.
#include "framework/log/Log.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>

#include "framework/log/LogMonitorBank.h"
#include "framework/log/LogTime.h"
#include "framework/log/Logger.h"
#include "framework/log/LoggerAppenderStorage.h"
#include "framework/log/NetLog.h"

namespace Tarvik {

namespace {

// One formatting buffer for every text call, used under the log's mutex.
const size_t kMessageBufferSize = 1048576;
// Holds one line at a time: the next vformatLine overwrites it, so text needed for longer must be
// copied out.
char g_messageBuffer[kMessageBufferSize];
// Counts the closing newline but not the terminator.
int g_messageLength = 0;

// Lets instance() find the log without taking a lock; the destructor empties it again.
std::atomic<Log*> g_liveLog{nullptr};

} // namespace

// The channel states come first because the loggers are given pointers to them. The net text and
// binary loggers share one state, so a single level setting governs both. The process path must be
// read before resetFileAbsolutePath copies it.
Log::Log()
{
    for (uint8_t channel = 0; channel < 3; ++channel)
        m_status[channel] = new LogStatusStrategy(channel);
    m_loggers[TEXT_LOGGER] = new Logger(TEXT_LOGGER, m_status[LOG_CHANNEL]);
    m_loggers[NETLOG_TEXT_LOGGER] = new Logger(NETLOG_TEXT_LOGGER, m_status[NETLOG_CHANNEL]);
    m_loggers[BINARY_LOGGER] = new Logger(BINARY_LOGGER, m_status[NETLOG_CHANNEL]);
    m_loggers[QUIRA_LOGGER] = new Logger(QUIRA_LOGGER, m_status[QUIRA_CHANNEL]);
    initProcessAbsolutePath();
    resetFileAbsolutePath();
    // The loggers borrow their appenders from the storage, which must exist before the
    // first record.
    Module<LoggerAppenderStorage>::create();
}

Log::~Log()
{
    Log* self = this;
    // Clears the shared pointer only if it still names this object, so another log published there
    // is left alone.
    g_liveLog.compare_exchange_strong(self, nullptr);
    // Loggers go before the states they were given pointers to.
    for (Logger*& logger : m_loggers) {
        delete logger;
        logger = nullptr;
    }
    for (LogStatusStrategy*& status : m_status) {
        delete status;
        status = nullptr;
    }
}

Log& Log::instance()
{
    Log* log = g_liveLog.load(std::memory_order_acquire);
    if (log == nullptr) {
        log = create();
        // The release store pairs with the acquire load above: a thread that sees the pointer also
        // sees the finished Log behind it.
        g_liveLog.store(log, std::memory_order_release);
    }
    return *log;
}

void Log::setLogLevel(uint8_t channel, int level)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    // There are three channels, 0 to 2; a larger number is ignored here, and getLogLevel answers
    // NOT_SET_LOG_LEVEL for it.
    if (channel > 2)
        return;
    m_status[channel]->setMinLevel(std::clamp(level, ALL_LOG_LEVEL, OFF_LOG_LEVEL));
}

int Log::getLogLevel(uint8_t channel) const
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    return channel > 2 ? NOT_SET_LOG_LEVEL : m_status[channel]->getMinLevel();
}

// Null counts as empty text. The change shows in the next default file name, as that name is built
// anew for each record.
void Log::setLogFix(const char* prefix, const char* suffix)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    m_prefix = prefix != nullptr ? prefix : "";
    m_suffix = suffix != nullptr ? suffix : "";
}

// Goes to the script logger's own strategy and leaves the prefix of the default file name alone.
void Log::setQuiraFix(const char* prefix)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    m_loggers[QUIRA_LOGGER]->getStrategy()->setFixName(prefix != nullptr ? prefix : "");
}

std::string Log::getPrefix() const
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    return m_prefix;
}

std::string Log::getSuffix() const
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    return m_suffix;
}

void Log::setFileAbsolutePath(const std::string& path)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    m_fileAbsolutePath = path;
}

std::string Log::getFileAbsolutePath() const
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    return m_fileAbsolutePath;
}

void Log::resetFileAbsolutePath()
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    m_fileAbsolutePath = m_processAbsolutePath;
}

// A snapshot of the working folder: a later chdir does not move the log files. When getcwd fails,
// for instance on a path too long for the buffer, the path becomes empty.
void Log::initProcessAbsolutePath()
{
    char buffer[1024];
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    m_processAbsolutePath = getcwd(buffer, sizeof(buffer)) != nullptr ? buffer : "";
}

std::string Log::getProcessAbsolutePath() const
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    return m_processAbsolutePath;
}

// Cuts at the last slash of either kind: "/opt/bin/game" gives "game", while "/opt/bin/" leaves
// nothing and so gives "Server".
std::string Log::getCurrentProcessName(const std::string& path)
{
    size_t cut = path.find_last_of("/\\");
    std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    return name.empty() ? "Server" : name;
}

// Without a service or its arguments the current names stay. Otherwise the fourth argument, when
// present, wins over the program name: "east" gives the prefix "east_" for the text log and
// "NetLog/east" for the packet log.
void Log::initLogPath()
{
    Service* service = Service::peekInstance();
    if (service == nullptr || service->getArgc() <= 0 || service->getArgv() == nullptr)
        return;
    char** argv = service->getArgv();
    std::string name = service->getArgc() >= 4 ? std::string(argv[3]) : getCurrentProcessName(argv[0]);
    setLogFix((name + "_").c_str(), ".log");
    NetLog::instance().config("NetLog/" + name, "net", ".log");
}

void Log::updateTime()
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    int64_t second = logClockSecond();
    // The texts are rebuilt at most once per second. The check for an empty date forces the first
    // build even if the clock equals the initial cached value of 0.
    if (second == m_cachedSecond && m_dateText[0] != '\0')
        return;
    makeLogTimeTexts(second, m_timeText, m_dateText);
    m_cachedSecond = second;
}

// Within this class only _flog checks this switch; flogex_f, the script calls and the net loggers
// write regardless of it.
void Log::setLogging(bool on)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    m_logging = on;
}

bool Log::isLogging() const
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    return m_logging;
}

// _flog combines this with its caller's echo argument, whereas _textlogger takes the argument it
// is given.
void Log::setEcho(bool on)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    m_echo = on;
}

bool Log::isEcho() const
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    return m_echo;
}

// Callers hold the mutex from here until they have used or copied the buffer.
int Log::vformatLine(const char* format, va_list args)
{
    // Room is kept for the newline and the terminator; a longer message is cut.
    const int room = static_cast<int>(kMessageBufferSize) - 2;
    // vsnprintf returns the length the full text would have had, hence the clamp below. With
    // 1048576 bytes, room is 1048574: the longest text fills indices 0 to 1048573, the newline
    // takes 1048574 and the terminator 1048575. A formatting error gives an empty line.
    int n = vsnprintf(g_messageBuffer, static_cast<size_t>(room) + 1, format, args);
    if (n < 0)
        n = 0;
    if (n > room)
        n = room;
    g_messageBuffer[n] = '\n';
    g_messageBuffer[n + 1] = '\0';
    g_messageLength = n + 1;
    return g_messageLength;
}

// Refreshes the date first, so the first record after midnight already goes to the new day's file.
// A name over 639 characters is cut.
std::string Log::fileName(const char* prefix, const char* suffix)
{
    updateTime();
    char name[640];
    snprintf(name, sizeof(name), "%s%s%s", prefix != nullptr ? prefix : "", m_dateText, suffix != nullptr ? suffix : "");
    return name;
}

std::string Log::defaultFileName()
{
    return fileName(m_prefix.c_str(), m_suffix.c_str());
}

// A variadic call cannot pass its arguments on directly, so each function wraps them in a va_list
// for _flog. The two nulls select the default file name.
#define TARVIK_LOG_LEVEL_FUNCTION(function, level)                                 \
    int Log::function(const char* format, ...)                                       \
    {                                                                                \
        va_list args;                                                                \
        va_start(args, format);                                                      \
        int rc = _flog(level, nullptr, nullptr, format, args, false);                   \
        va_end(args);                                                                \
        return rc;                                                                   \
    }

TARVIK_LOG_LEVEL_FUNCTION(logtrace_f, TRACE_LOG_LEVEL)
TARVIK_LOG_LEVEL_FUNCTION(logdebug_f, DEBUG_LOG_LEVEL)
TARVIK_LOG_LEVEL_FUNCTION(loginfo_f, INFO_LOG_LEVEL)
TARVIK_LOG_LEVEL_FUNCTION(logwarning_f, WARN_LOG_LEVEL)
TARVIK_LOG_LEVEL_FUNCTION(logerror_f, ERROR_LOG_LEVEL)
TARVIK_LOG_LEVEL_FUNCTION(logfatal_f, FATAL_LOG_LEVEL)
#undef TARVIK_LOG_LEVEL_FUNCTION

int Log::log_f(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int rc = _flog(level, nullptr, nullptr, format, args, false);
    va_end(args);
    return rc;
}

// One non-null affix is enough to leave the default file; the other then counts as empty. With
// both null the record goes to the default file.
int Log::flog_f(int level, const char* prefix, const char* suffix, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int rc = _flog(level, prefix, suffix, format, args, false);
    va_end(args);
    return rc;
}

// Static, so it finds the log through instance(), which creates it on first use.
int Log::flognoput_f(int level, const char* prefix, const char* suffix, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int rc = instance()._flog(level, prefix, suffix, format, args, false);
    va_end(args);
    return rc;
}

// Writes the same line to the default file and then to the named one; the result is that of the
// second write. It goes straight to _textlogger, where the level is still checked.
int Log::flogex_f(int level, const char* prefix, const char* suffix, const char* format, ...)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    va_list args;
    va_start(args, format);
    vformatLine(format, args);
    va_end(args);
    // A copy, because the lock is recursive: a log call made during the first write would refill
    // the shared buffer before the second.
    std::string line(g_messageBuffer, static_cast<size_t>(g_messageLength));
    _textlogger(level, false, defaultFileName().c_str(), line.c_str());
    return _textlogger(level, false, fileName(prefix, suffix).c_str(), line.c_str());
}

int Log::flogquira_f(int level, bool echo, const char* prefix, const char* suffix, const char* format, ...)
{
    (void)echo; // the script channel never echoes
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    va_list args;
    va_start(args, format);
    vformatLine(format, args);
    va_end(args);
    std::string line(g_messageBuffer, static_cast<size_t>(g_messageLength));
    return _quiralogger(level, false, fileName(prefix, suffix).c_str(), line.c_str());
}

int Log::logquira_f(int level, bool echo, const char* format, ...)
{
    (void)echo;
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    va_list args;
    va_start(args, format);
    vformatLine(format, args);
    va_end(args);
    std::string line(g_messageBuffer, static_cast<size_t>(g_messageLength));
    return _quiralogger(level, false, defaultFileName().c_str(), line.c_str());
}

int Log::_flog(int level, const char* prefix, const char* suffix, const char* format, va_list args, bool echo)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    // Checked before formatting, so a suppressed record costs no vsnprintf.
    if (level < m_status[LOG_CHANNEL]->getMinLevel() || !m_logging)
        return 0;
    echo = echo && m_echo;
    vformatLine(format, args);
    std::string name = prefix == nullptr && suffix == nullptr ? defaultFileName() : fileName(prefix, suffix);
    return _textlogger(level, echo, name.c_str(), g_messageBuffer);
}

// Writes to the caller's streams directly, with no level check or appender. The message part is
// cut at 4095 characters. Null streams are skipped, and the returned size, newline included, does
// not depend on how many streams took the text.
int Log::_fplog(int count, FILE** streams, const char* format, va_list args, bool echo)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    updateTime();
    std::string text = m_timeText;
    char message[4096];
    vsnprintf(message, sizeof(message), format, args);
    text += message;
    // Printed before the newline is added, so the console copy has none.
    if (echo)
        std::printf("%s", text.c_str());
    text += '\n';
    for (int i = 0; i < count; ++i)
        if (streams != nullptr && streams[i] != nullptr)
            std::fwrite(text.data(), 1, text.size(), streams[i]);
    return static_cast<int>(text.size());
}

// The path shared by all four loggers. It takes no lock itself, so the caller must hold the mutex,
// and loggerType must be below 4. The result is the length of the message as passed in, without
// time and level; 0 also stands for a record below the logger's level.
int Log::appendOn(uint8_t loggerType, int level, int echo, const char* fileName, const char* bytes, uint32_t length,
                  bool binary, bool monitor)
{
    Logger* logger = m_loggers[loggerType];
    if (level < logger->getStatus()->getMinLevel())
        return 0;
    LoggerStrategy* strategy = logger->getStrategy();
    // The strategy outlives the record, so the console has to be removed as well as added;
    // otherwise one echoed record would leave it on for later silent ones.
    if (echo)
        strategy->addAppender(CONSOLE_APPENDER);
    else
        strategy->removeAppender(CONSOLE_APPENDER);
    TextLogContent text;
    BinaryLogContent raw;
    LogContent& content = binary ? static_cast<LogContent&>(raw) : static_cast<LogContent&>(text);
    content.setMessage(bytes, length);
    content.setLevel(level);
    strategy->collectAppender(content);
    // Folder and name are handed over anew for each record, so setFileAbsolutePath takes effect
    // from the next one.
    strategy->setFileName(fileName != nullptr ? fileName : "", m_fileAbsolutePath);
    logger->doAppendAll(content);
    // Only echoed records reach the monitor, and only if a bank exists already; none is created
    // here.
    if (monitor && echo && level >= logger->getStatus()->getMinLevel()) {
        if (LogMonitorBank* bank = Module<LogMonitorBank>::m_instance)
            bank->sendToMonitor(content);
    }
    return static_cast<int>(length);
}

// The line is taken as it is, up to its first zero byte, and no newline is added: vformatLine
// supplies it for the formatted calls, so direct callers bring their own. Null is logged as an
// empty message.
int Log::_textlogger(int level, bool echo, const char* fileName, const char* line)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    uint32_t length = line != nullptr ? static_cast<uint32_t>(strlen(line)) : 0;
    return appendOn(TEXT_LOGGER, level, echo, fileName, line != nullptr ? line : "", length, false, true);
}

int Log::_quiralogger(int level, bool echo, const char* fileName, const char* line)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    uint32_t length = line != nullptr ? static_cast<uint32_t>(strlen(line)) : 0;
    return appendOn(QUIRA_LOGGER, level, echo, fileName, line != nullptr ? line : "", length, false, true);
}

// Never echoed and never sent to the monitor.
int Log::_textnetlogger(int level, const char* fileName, const char* line)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    uint32_t length = line != nullptr ? static_cast<uint32_t>(strlen(line)) : 0;
    return appendOn(NETLOG_TEXT_LOGGER, level, false, fileName, line != nullptr ? line : "", length, false, false);
}

// The length is explicit, so zero bytes inside the data are kept; null data forces it to 0.
int Log::_binnetlogger(const char* fileName, const char* bytes, uint32_t length, int level)
{
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    return appendOn(BINARY_LOGGER, level, false, fileName, bytes != nullptr ? bytes : "", bytes != nullptr ? length : 0,
                    true, false);
}

// Null for a type outside 0 to 3. The log keeps ownership, so the pointer must not be deleted or
// used after the log is gone.
Logger* Log::getLogger(uint8_t type) const
{
    return type < 4 ? m_loggers[type] : nullptr;
}

void Log::dropAppenders()
{
    // Waits for a record in progress on another thread, which may still be using the borrowed
    // appenders.
    std::lock_guard<std::recursive_mutex> guard(m_mutex);
    for (Logger* logger : m_loggers)
        if (logger != nullptr)
            logger->clearAppenders();
}

} // namespace Tarvik
