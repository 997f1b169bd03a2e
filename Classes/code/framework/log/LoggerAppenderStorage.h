#pragma once
#include <cstdint>

#include "framework/log/Appender.h"
#include "framework/service/Module.h"

namespace Tarvik {

// Owns the one appender of each id that the loggers share.
class LoggerAppenderStorage : public Module<LoggerAppenderStorage> {
public:
    LoggerAppenderStorage();
    ~LoggerAppenderStorage() override;

    // Re-initialises the appender (clearing its names) and returns it; null above id 3.
    Appender* findAppender(uint8_t id);

private:
    Appender* m_appenders[4];
};

} // namespace Tarvik
