// The one appender of each id, made with the storage and looked up by the loggers; the
// loggers drop their borrowed pointers before the appenders go.
#include "framework/log/LoggerAppenderStorage.h"

#include "framework/log/Log.h"

namespace Tarvik {

LoggerAppenderStorage::LoggerAppenderStorage()
{
    m_appenders[CONSOLE_APPENDER] = new ConsoleAppender;
    m_appenders[FILE_APPENDER] = new FileAppender;
    m_appenders[BUFFER_APPENDER] = new BufferAppender;
    m_appenders[EXTEND_FILE_APPENDER] = new ExtendFileAppender;
}

LoggerAppenderStorage::~LoggerAppenderStorage()
{
    // Loggers borrow these; make sure none keeps a pointer past this point.
    if (Log* log = Module<Log>::m_instance)
        log->dropAppenders();
    for (Appender* a : m_appenders)
        delete a;
}

Appender* LoggerAppenderStorage::findAppender(uint8_t id)
{
    if (id > EXTEND_FILE_APPENDER)
        return nullptr;
    m_appenders[id]->init();
    return m_appenders[id];
}

} // namespace Tarvik
