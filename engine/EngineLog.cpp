// The engine's log and assert sinks behind the replaceable hook (stderr without one),
// and the message box that records what it would have shown.
#include "engine/EngineLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {
// Routes log lines, failed assertions and message boxes to one replaceable hook, with a single
// mutex guarding the hook, the box list and the listener. Callbacks are copied under the lock and
// called after it is released, so a hook or listener may itself log or install another one without
// deadlocking.
std::mutex g_logMutex;
LogHook g_hook;
std::vector<MessageBoxRecord> g_boxes;
std::function<void(const MessageBoxRecord&)> g_boxListener;
}  // namespace

void setLogHook(LogHook hook) {
    std::lock_guard<std::mutex> lk(g_logMutex);
    g_hook = std::move(hook);
}

void engineLog(const char* fmt, ...) {
    char buf[2048];
    va_list ap;
    va_start(ap, fmt);
    // Output is cut to 2047 characters plus the terminator, so longer lines lose their tail.
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    LogHook hook;
    {
        std::lock_guard<std::mutex> lk(g_logMutex);
        hook = g_hook;
    }
    if (hook)
        hook(buf);
    else
        fprintf(stderr, "engine: %s\n", buf);
}

void engineAssert(bool cond, const char* msg) {
    if (!cond) engineLog("Assert failed: %s", msg ? msg : "");
}

void MessageBox::show(const std::string& text, const std::string& title) {
    MessageBoxRecord rec{text, title};
    std::function<void(const MessageBoxRecord&)> l;
    {
        std::lock_guard<std::mutex> lk(g_logMutex);
        g_boxes.push_back(rec);
        l = g_boxListener;
    }
    // Must stay outside the block above: engineLog takes the same mutex, which is not recursive.
    engineLog("MessageBox [%s] %s", title.c_str(), text.c_str());
    if (l) l(rec);
}

const std::vector<MessageBoxRecord>& MessageBox::shown() { return g_boxes; }

void MessageBox::clear() {
    std::lock_guard<std::mutex> lk(g_logMutex);
    g_boxes.clear();
}

void MessageBox::setListener(std::function<void(const MessageBoxRecord&)> l) {
    std::lock_guard<std::mutex> lk(g_logMutex);
    g_boxListener = std::move(l);
}

}  // namespace engine
