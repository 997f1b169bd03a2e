// Writing forced log lines to "Kelm.log", and the script log calls that drop their text.
#include "scriptapi/system/ForceLog.h"

#include <cstdarg>
#include <cstdio>

#include "framework/time/Clock.h"
#include "framework/time/DateTime.h"
#include "script/api/CommonLog.h"
#include "scriptapi/host/QuiraApiHost.h"

// Builds a stamped log line and appends it to a file in the host's working folder. forceLogExF
// formats its arguments and passes the text to forceLog, which gets the finished line from
// forceLogLine before it opens anything. An empty folder or a failed open drops the line without
// notice. CommonLog only passes its text to r_CommonLog, and BugTestLog ignores it.
std::string forceLogLine(const char* message, const char* tag)
{
    Tarvik::Clock& clock = Tarvik::Clock::instance();
    clock.setTime();
    struct timeval tv = clock.getTimeval();
    Tarvik::DateTime when(static_cast<time_t>(tv.tv_sec));
    char head[64];
    // Dividing microseconds by 1000 gives milliseconds: 45678 is printed as 045.
    std::snprintf(head, sizeof(head), "[%02d-%02d|%02d:%02d:%02d.%03d]", when.month, when.day, when.hour, when.minute,
                  when.second, static_cast<int>(tv.tv_usec / 1000));
    std::string line = head;
    QuiraApiHost& host = quiraApiHost();
    if (host.worldExists())
        line += std::to_string(host.worldFrameCount()) + ",";
    if (tag != nullptr)
        line += std::string("<") + tag + ">";
    line += message ? message : "";
    line += "\r\n";
    return line;
}

void forceLog(const char* message, const char* tag)
{
    std::string line = forceLogLine(message, tag);
    std::string folder = quiraApiHost().processOperatePath();
    if (folder.empty())
        return;
    FILE* f = std::fopen((folder + "Kelm.log").c_str(), "ab+");
    if (f == nullptr)
        return;
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
}

void forceLogExF(const char* format, ...)
{
    // vsnprintf cuts longer text to 1023 characters and a closing zero.
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    forceLog(buffer, nullptr);
}

void CommonLog(const char* message) { r_CommonLog(nullptr, message); }
void BugTestLog(const char* message) { (void)message; }
