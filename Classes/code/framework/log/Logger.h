/*
 * Passes a log record through a set of appenders that a strategy picks for it. For each record the
 * strategy first attaches or detaches appenders, then gives the attached ones their file names,
 * and then the logger runs the enabled ones and tells its monitor; naming before collecting would
 * miss newly attached appenders. The appenders are borrowed from a shared storage, so their names
 * and enabled state are shared between loggers too.
 */
#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "framework/log/Appender.h"
#include "framework/log/LogContent.h"

namespace Tarvik {

class Logger;

// The level gate of one channel.
class LogStatusStrategy {
public:
    explicit LogStatusStrategy(uint8_t type) : m_type(type) {}
    uint8_t getType() const { return m_type; }
    int getMinLevel() const { return m_minLevel; }
    void setMinLevel(int level) { m_minLevel = level; }

private:
    uint8_t m_type;
    // Starts at the number of TRACE_LOG_LEVEL, the lowest named level.
    int m_minLevel = 0;
};

// Sees every record a logger appends.
class LogMonitorHook {
public:
    virtual ~LogMonitorHook() = default;
    virtual void onRecord(LogContent& content) = 0;
};

// Picks a logger's appenders and file names per record.
class LoggerStrategy {
public:
    explicit LoggerStrategy(Logger* logger) : m_logger(logger) {}
    virtual ~LoggerStrategy() = default;

    virtual void collectAppender(LogContent& content);
    Appender* addAppender(uint8_t id);
    void removeAppender(uint8_t id);
    void setFileName(const std::string& name, const std::string& directory);
    void setFixName(const std::string& prefix) { m_prefix = prefix; }
    const std::string& getFixName() const { return m_prefix; }

private:
    Logger* m_logger;
    // Applied to the ordinary file appender only, when setFileName runs.
    std::string m_prefix;
};

// A set of appenders (run in id order) with its strategy and level channel.
class Logger {
public:
    struct AppenderCmp {
        // The id is both order and identity, so the set cannot hold two appenders with one id, and
        // an id must not change while its appender is inside.
        bool operator()(const Appender* a, const Appender* b) const { return a->getId() < b->getId(); }
    };

    Logger(uint8_t type, LogStatusStrategy* status);
    virtual ~Logger();

    Appender* findAppender(uint8_t id) const;
    bool addAppender(Appender* appender);
    bool removeAppender(uint8_t id);
    // Forgets the pointers without closing or deleting the appenders.
    void clearAppenders() { m_appenders.clear(); }
    virtual void reopenAll();
    virtual void closeAll();
    virtual void doAppendAll(LogContent& content);

    LoggerStrategy* getStrategy() const { return m_strategy; }
    LogStatusStrategy* getStatus() const { return m_status; }
    uint8_t getType() const { return m_type; }
    void setMonitor(LogMonitorHook* monitor) { m_monitor = monitor; }

private:
    std::set<Appender*, AppenderCmp> m_appenders;
    // Created in the constructor and deleted in the destructor.
    LoggerStrategy* m_strategy;
    LogStatusStrategy* m_status;
    uint8_t m_type;
    LogMonitorHook* m_monitor = nullptr;
};

} // namespace Tarvik
