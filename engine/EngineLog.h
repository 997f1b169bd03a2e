#pragma once
// The engine's own log, assert and message-box sinks. The engine links
// nothing above it, so the shell points the hook at the framework log at
// start-up; tests install a recorder. Without a hook lines go to stderr.
#include <functional>
#include <string>
#include <vector>

namespace engine {

using LogHook = std::function<void(const std::string& line)>;

// Replaces the hook (nullptr restores stderr).
void setLogHook(LogHook hook);
// printf-style engine log line.
void engineLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// A failed assertion logs "Assert failed: <msg>" and execution continues.
void engineAssert(bool cond, const char* msg);

struct MessageBoxRecord {
    std::string text;
    std::string title;
};

// Headless message box: recorded and logged as "MessageBox [title] text".
class MessageBox {
public:
    static void show(const std::string& text, const std::string& title);
    static const std::vector<MessageBoxRecord>& shown();
    static void clear();
    // Called for every box after it is recorded (the desktop host prints it).
    static void setListener(std::function<void(const MessageBoxRecord&)> l);
};

}  // namespace engine
