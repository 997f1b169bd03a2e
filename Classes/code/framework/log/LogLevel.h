#pragma once

namespace Tarvik {

const int NOT_SET_LOG_LEVEL = -1;
const int ALL_LOG_LEVEL = 0;
const int TRACE_LOG_LEVEL = 0;
const int DEBUG_LOG_LEVEL = 1;
const int INFO_LOG_LEVEL = 2;
const int WARN_LOG_LEVEL = 3;
const int ERROR_LOG_LEVEL = 4;
const int FATAL_LOG_LEVEL = 5;
const int OFF_LOG_LEVEL = 6;

extern const char* const NOTSET_LOG_LEVEL_NAME;
// Index = level 0..6.
extern const char* const LogLevelNames[7];
// Logger types 0..3: "Text", "NetLogText", "Binary", "Quira".
extern const char* const LOGGER_TYPE_NAME[4];
// Level channels 0..2: "Log", "NetLog", "Quira".
extern const char* const LOG_STATUS_TYPE_NAMES[3];

enum LoggerType { TEXT_LOGGER = 0, NETLOG_TEXT_LOGGER = 1, BINARY_LOGGER = 2, QUIRA_LOGGER = 3 };
enum LogChannel { LOG_CHANNEL = 0, NETLOG_CHANNEL = 1, QUIRA_CHANNEL = 2 };

class LogLevel {
public:
    // Names of levels 0..6, "NOTSET" for anything else.
    static const char* toString(int level);
    // Exact, case-sensitive; -1 when no name matches.
    static int fromString(const char* name);
};

} // namespace Tarvik
