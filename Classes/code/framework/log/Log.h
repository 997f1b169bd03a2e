#pragma once
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "framework/log/LogLevel.h"
#include "framework/service/Module.h"

#define TARVIK_LOG_PRINTF(fmtIndex, firstArg) __attribute__((format(printf, fmtIndex, firstArg)))

namespace Tarvik {

class Logger;
class LogStatusStrategy;

// The levelled log. Text records become one line each, "[HH:MM:SS]: [LEVEL] message",
// in "log/<prefix><date><suffix>" under the log folder (a setting: setFileAbsolutePath);
// WARN and worse are also copied to the "Warning_", "Error_" or "Fatal_" file. Every
// record opens its file by full path, appends and closes it. All calls are serialised
// by one mutex, so any thread may log.
//
// Outside text (scripts, peers) must be passed as a "%s" argument, never as the format.
class Log : public Module<Log> {
public:
    Log();
    ~Log() override;

    // The log module, created on first use.
    static Log& instance();

    void setLogLevel(uint8_t channel, int level);
    int getLogLevel(uint8_t channel) const;
    void setLogFix(const char* prefix, const char* suffix);
    void setQuiraFix(const char* prefix);
    std::string getPrefix() const;
    std::string getSuffix() const;

    void setFileAbsolutePath(const std::string& path);
    std::string getFileAbsolutePath() const;
    void resetFileAbsolutePath();
    void initProcessAbsolutePath();
    std::string getProcessAbsolutePath() const;
    static std::string getCurrentProcessName(const std::string& path);
    void initLogPath();
    void updateTime();

    void setLogging(bool on);
    bool isLogging() const;
    void setEcho(bool on);
    bool isEcho() const;

    int logtrace_f(const char* format, ...) TARVIK_LOG_PRINTF(2, 3);
    int logdebug_f(const char* format, ...) TARVIK_LOG_PRINTF(2, 3);
    int loginfo_f(const char* format, ...) TARVIK_LOG_PRINTF(2, 3);
    int logwarning_f(const char* format, ...) TARVIK_LOG_PRINTF(2, 3);
    int logerror_f(const char* format, ...) TARVIK_LOG_PRINTF(2, 3);
    int logfatal_f(const char* format, ...) TARVIK_LOG_PRINTF(2, 3);
    int log_f(int level, const char* format, ...) TARVIK_LOG_PRINTF(3, 4);
    int flog_f(int level, const char* prefix, const char* suffix, const char* format, ...) TARVIK_LOG_PRINTF(5, 6);
    static int flognoput_f(int level, const char* prefix, const char* suffix, const char* format, ...)
        TARVIK_LOG_PRINTF(4, 5);
    int flogex_f(int level, const char* prefix, const char* suffix, const char* format, ...) TARVIK_LOG_PRINTF(5, 6);
    int flogquira_f(int level, bool echo, const char* prefix, const char* suffix, const char* format, ...)
        TARVIK_LOG_PRINTF(6, 7);
    int logquira_f(int level, bool echo, const char* format, ...) TARVIK_LOG_PRINTF(4, 5);

    int _flog(int level, const char* prefix, const char* suffix, const char* format, va_list args, bool echo);
    // Writes the time text and the message (plus a newline) to each stream; prints it
    // to standard output too when echo is asked.
    int _fplog(int count, FILE** streams, const char* format, va_list args, bool echo);
    int _textlogger(int level, bool echo, const char* fileName, const char* line);
    int _quiralogger(int level, bool echo, const char* fileName, const char* line);
    int _textnetlogger(int level, const char* fileName, const char* line);
    int _binnetlogger(const char* fileName, const char* bytes, uint32_t length, int level);

    Logger* getLogger(uint8_t type) const;
    // The appender storage is going away: forget the appenders borrowed from it.
    void dropAppenders();
    // The lock every record is written under; the packet log shares it.
    std::recursive_mutex& getMutex() const { return m_mutex; }

private:
    int appendOn(uint8_t loggerType, int level, int echo, const char* fileName, const char* bytes,
                 uint32_t length, bool binary, bool monitor);
    std::string defaultFileName();
    std::string fileName(const char* prefix, const char* suffix);
    int vformatLine(const char* format, va_list args);

    mutable std::recursive_mutex m_mutex;
    std::string m_prefix = "_Undefined_Implement_";
    std::string m_suffix = ".log";
    int64_t m_cachedSecond = 0;
    char m_timeText[20] = {};
    char m_dateText[20] = {};
    bool m_logging = true;
    bool m_echo = true;
    std::string m_processAbsolutePath;
    std::string m_fileAbsolutePath;
    Logger* m_loggers[4] = {};
    LogStatusStrategy* m_status[3] = {};
};

} // namespace Tarvik
