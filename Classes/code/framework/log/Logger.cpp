// One channel's logger: its appenders per level and file, the level gate, and the choice
// between the shared-buffer route and the files.
#include "framework/log/Logger.h"

#include "framework/log/LogLevel.h"
#include "framework/log/LoggerAppenderStorage.h"
#include "framework/log/shared/LoggerBufferWriter.h"

namespace Tarvik {

namespace {

// Null means the level has no file of its own, which collectAppender uses to leave the extra
// appender out.
const char* levelFilePrefix(int level)
{
    switch (level) {
    case WARN_LOG_LEVEL: return "Warning_";
    case ERROR_LOG_LEVEL: return "Error_";
    case FATAL_LOG_LEVEL: return "Fatal_";
    default: return nullptr;
    }
}

} // namespace

void LoggerStrategy::collectAppender(LogContent& content)
{
    // The buffer route, when a shared buffer is open and direct mode is off.
    LoggerBufferWriter* buffer = Module<LoggerBufferWriter>::m_instance;
    // The file appenders come off here so that a record sent to the buffer is not written to a
    // file by this logger as well. The holding flag remembers that the buffer may contain records,
    // for the first record that takes the file route afterwards.
    if (buffer != nullptr && buffer->takesRecords()) {
        addAppender(BUFFER_APPENDER);
        removeAppender(FILE_APPENDER);
        removeAppender(EXTEND_FILE_APPENDER);
        buffer->setHolding(true);
        return;
    }
    // Appenders stay on the logger between records, so what the last record needed is taken off
    // before this one is judged.
    removeAppender(EXTEND_FILE_APPENDER);
    removeAppender(BUFFER_APPENDER);
    const char* levelPrefix = levelFilePrefix(content.getLevel());
    // A text record at ERROR (4) outside the net channel goes to an "Error_" file and to its
    // ordinary file; at INFO (2) it goes to the ordinary file alone.
    if (content.getType() == LogContent::TEXT_CONTENT && m_logger->getStatus()->getType() != NETLOG_CHANNEL &&
        levelPrefix != nullptr) {
        if (auto* extend = static_cast<ExtendFileAppender*>(addAppender(EXTEND_FILE_APPENDER)))
            extend->setNamePrefix(levelPrefix);
    }
    addAppender(FILE_APPENDER);
    // Records still in a buffer that is no longer taken go to their files first.
    if (buffer != nullptr && buffer->isHolding()) {
        // Clearing the flag after the drain keeps later file-route records from draining again
        // until the buffer route has been used once more.
        buffer->writeRemain();
        buffer->setHolding(false);
        buffer->resetLoc();
    }
}

Appender* LoggerStrategy::addAppender(uint8_t id)
{
    // An appender already attached keeps its names. One fetched from the storage is re-initialised
    // there and loses them, so setFileName has to follow before it is used.
    Appender* appender = m_logger->findAppender(id);
    if (appender == nullptr) {
        LoggerAppenderStorage* storage = Module<LoggerAppenderStorage>::create();
        appender = storage != nullptr ? storage->findAppender(id) : nullptr;
        if (appender == nullptr)
            return nullptr;
        m_logger->addAppender(appender);
    }
    appender->setEnabled(true);
    return appender;
}

void LoggerStrategy::removeAppender(uint8_t id)
{
    m_logger->removeAppender(id);
}

void LoggerStrategy::setFileName(const std::string& name, const std::string& directory)
{
    // Names reach only the appenders attached at this moment, so collectAppender must have run for
    // the record first.
    if (auto* buffer = static_cast<BufferAppender*>(m_logger->findAppender(BUFFER_APPENDER))) {
        buffer->setFileName(name);
        buffer->setDirectory(directory);
    }
    if (auto* file = static_cast<FileAppender*>(m_logger->findAppender(FILE_APPENDER))) {
        file->setFileName(name);
        file->setDirectory(directory);
        file->setNamePrefix(m_prefix);
    }
    // This appender keeps the level prefix that collectAppender gave it; m_prefix would overwrite
    // "Error_" and the like.
    if (auto* extend = static_cast<ExtendFileAppender*>(m_logger->findAppender(EXTEND_FILE_APPENDER))) {
        extend->setFileName(name);
        extend->setDirectory(directory);
    }
}

// The strategy is handed a logger still under construction, which works because its constructor
// just stores the pointer.
Logger::Logger(uint8_t type, LogStatusStrategy* status)
    : m_strategy(new LoggerStrategy(this)), m_status(status), m_type(type)
{
}

Logger::~Logger()
{
    // Only the strategy is owned; the appenders belong to the storage, and the status is left
    // alone.
    delete m_strategy;
}

Appender* Logger::findAppender(uint8_t id) const
{
    for (Appender* a : m_appenders)
        if (a->getId() == id)
            return a;
    return nullptr;
}

bool Logger::addAppender(Appender* appender)
{
    if (appender == nullptr || findAppender(appender->getId()) != nullptr)
        return false;
    appender->setEnabled(true);
    m_appenders.insert(appender);
    return true;
}

bool Logger::removeAppender(uint8_t id)
{
    Appender* a = findAppender(id);
    if (a == nullptr)
        return false;
    m_appenders.erase(a);
    return true;
}

void Logger::reopenAll()
{
    for (Appender* a : m_appenders)
        a->reopen();
}

void Logger::closeAll()
{
    for (Appender* a : m_appenders)
        a->close();
}

void Logger::doAppendAll(LogContent& content)
{
    for (Appender* a : m_appenders)
        if (a->isEnabled())
            a->doAppend(content);
    // The monitor runs after the appenders and gets the record even when none of them is enabled.
    if (m_monitor != nullptr)
        m_monitor->onRecord(content);
}

} // namespace Tarvik
