// The log level names and their parsing.
#include "framework/log/LogLevel.h"

#include <cstring>

namespace Tarvik {

const char* const NOTSET_LOG_LEVEL_NAME = "NOTSET";
const char* const LogLevelNames[7] = {"TRACE", "DEBUG", "INFO", "WARN", "ERROR", "FATAL", "OFF"};
const char* const LOGGER_TYPE_NAME[4] = {"Text", "NetLogText", "Binary", "Quira"};
const char* const LOG_STATUS_TYPE_NAMES[3] = {"Log", "NetLog", "Quira"};

const char* LogLevel::toString(int level)
{
    // The -1 that fromString returns for an unknown name lands here too, so -1 or 7 gives "NOTSET"
    // and never indexes past the seven names.
    if (level < TRACE_LOG_LEVEL || level > OFF_LOG_LEVEL)
        return NOTSET_LOG_LEVEL_NAME;
    return LogLevelNames[level];
}

int LogLevel::fromString(const char* name)
{
    if (name == nullptr)
        return NOT_SET_LOG_LEVEL;
    // The index is the level itself: "WARN" matches at 3 and returns 3, while "warn" runs to the
    // end.
    for (int level = TRACE_LOG_LEVEL; level <= OFF_LOG_LEVEL; ++level)
        if (std::strcmp(name, LogLevelNames[level]) == 0)
            return level;
    return NOT_SET_LOG_LEVEL;
}

} // namespace Tarvik
