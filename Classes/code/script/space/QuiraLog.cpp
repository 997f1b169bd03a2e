// Formatting script log and error lines to the space bank's hooks, and the caller's source
// and line for them.
#include "script/space/QuiraLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "framework/log/ConsoleError.h"
#include "script/space/QuiraSpaceBank.h"

namespace {

// Formats printf-style texts and hands them to the space bank, or to the console while no bank
// exists. Both loggers share formatAndSend and differ only in the sink they pass; the text lives
// just for the sink's call.
enum { SMALL_BUFFER = 1000, LARGE_BUFFER = 1048577 };

// Formats on the stack for short texts, on the heap for long ones.
template <class Sink>
void formatAndSend(const char* format, va_list args, Sink sink)
{
    char small[SMALL_BUFFER];
    va_list copy;
    // The first vsnprintf uses up args, so the second pass needs its own copy.
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof(small), format, args);
    // n is the full length without the terminator: 999 still fits, while 1000 would lose its last
    // character and goes to the heap.
    if (n < SMALL_BUFFER) {
        va_end(copy);
        sink(n < 0 ? "" : small);
        return;
    }
    std::vector<char> large(LARGE_BUFFER);
    // Texts beyond 1048575 characters are cut here.
    std::vsnprintf(large.data(), LARGE_BUFFER - 1, format, copy);
    va_end(copy);
    sink(large.data());
}

} // namespace

void quiraLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    formatAndSend(format, args, [](const char* text) {
        if (QuiraSpaceBank* bank = QuiraSpaceBank::peekInstance())
            bank->printLog(text);
        else
            std::printf("%s\n", text);
    });
    va_end(args);
}

void quiraError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    formatAndSend(format, args, [](const char* text) {
        if (QuiraSpaceBank* bank = QuiraSpaceBank::peekInstance())
            bank->printError(text);
        else
            Tarvik::consoleError(text);
    });
    va_end(args);
}

bool quira_debugGetLastCallFunctionInfo(lua_State* L, lua_Debug& ar, int level)
{
    // Set first, so the record is printable even when the level does not exist.
    ar.currentline = -1000;
    ar.source = "<Unknown Source>";
    std::strcpy(ar.short_src, "<Unknown Source>");
    if (lua_getstack(L, level, &ar) == 0)
        return false;
    lua_getinfo(L, "Sl", &ar);
    return true;
}
