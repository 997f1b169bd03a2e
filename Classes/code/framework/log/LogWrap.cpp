// The script framework's log hooks: the script channel's INFO lines and the common and
// error lines in the general log.
#include "framework/log/LogWrap.h"

#include <cstdint>
#include <string>

#include "framework/log/Log.h"
#include "framework/time/Clock.h"

namespace Wrap {

namespace {

const char* firstArgument()
{
    Tarvik::Service* service = Tarvik::Service::peekInstance();
    // No service, no arguments or no argument array all give null, which the caller reads as "no
    // process name known".
    if (service == nullptr || service->getArgc() <= 0 || service->getArgv() == nullptr)
        return nullptr;
    return service->getArgv()[0];
}

} // namespace

void doPrintNothingForQuira(const char*) {}

void doPrintQuiraCommonLog(const char* text)
{
    const char* arg = firstArgument();
    // Without an argument the file is named for "Server" and the line is tagged "(Zone)"; with
    // one, only the file name uses the derived process name, and the line shows the argument as
    // given.
    std::string process = arg != nullptr ? Tarvik::Log::getCurrentProcessName(arg) : "Server";
    std::string prefix = "QuiraLog_" + process + "_";
    Tarvik::Log& log = Tarvik::Log::instance();
    if (arg == nullptr)
        log.flogquira_f(Tarvik::INFO_LOG_LEVEL, false, prefix.c_str(), ".log", "(Zone): %s", text);
    else
        log.flogquira_f(Tarvik::INFO_LOG_LEVEL, false, prefix.c_str(), ".log", "%s: %s", arg, text);
}

void doPrintQuiraErrorLog(const char* text)
{
    doPrintQuiraCommonLog(text);
    // Just the low 32 bits of the clock are kept and then printed as a signed number, so the stamp
    // wraps and can be negative.
    uint32_t ms = static_cast<uint32_t>(Tarvik::Clock::instance().getCurrentMS());
    Tarvik::Log::instance().logwarning_f("QuiraError:%d:%s", static_cast<int>(ms), text);
}

} // namespace Wrap
