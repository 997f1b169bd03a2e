// The library's own stderr lines, sent to the log when the host asked for no echo.
#include "framework/log/ConsoleError.h"

#include <cstdio>

#include "framework/log/Log.h"

namespace Tarvik {

void consoleError(const char* line, bool logged)
{
    Log& log = Log::instance();
    // Without a log (a tool that turned it off) stderr is the only place left.
    if (log.isEcho() || !log.isLogging()) {
        std::fprintf(stderr, "%s\n", line);
        return;
    }
    if (!logged) log.loginfo_f("%s", line);
}

}  // namespace Tarvik
