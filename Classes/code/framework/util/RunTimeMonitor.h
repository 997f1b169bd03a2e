#pragma once
#include <cstdint>
#include <list>
#include <string>

#include "framework/service/Module.h"

namespace Tarvik {

struct MessageRunTimeInfo {
    uint16_t id = 0;
    int64_t cost = 0;
};

struct FileRunTimeInfo {
    std::string file;
    int line = 0;
    int64_t cost = 0;
};

// What one module's run hook cost in one runner pass.
struct ModuleInfo {
    std::string name;
    int64_t cost = 0;
    std::list<MessageRunTimeInfo> messages;
    std::list<FileRunTimeInfo> files;
};

// Records per-pass costs of run hooks and message handlers, and logs the
// slow ones. Off unless enabled; the client never enables it, so its
// scopes return at once.
class RunTimeMonitor : public Module<RunTimeMonitor> {
public:
    static constexpr int64_t MODULE_LIMIT_MS = 5;
    static constexpr int64_t PASS_LIMIT_MS = 10;

    RunTimeMonitor();
    ~RunTimeMonitor() override;

    // The monitor when it exists and is enabled, else null.
    static RunTimeMonitor* active();

    void setEnabled(bool on) { m_enabled = on ? 1 : 0; }
    bool isEnabled() const { return m_enabled != 0; }

    void resetCheckStartTime() { m_checkStart = getRunMilliseconds(); }
    void setCheckStartTime(int64_t t) { m_checkStart = t; }
    int64_t getCheckStartTime() const { return m_checkStart; }
    static int64_t getRunMilliseconds();
    void setLogName(const char* prefix);
    // Logs the slow records of the pass and frees them.
    void check();

    ModuleInfo* addModule(const char* name);
    const std::list<ModuleInfo>& getModules() const { return m_modules; }
    const std::string& allLogName() const { return m_allName; }
    const std::string& oneLogName() const { return m_oneName; }
    const std::string& errLogName() const { return m_errName; }
    void logError(const char* text);

private:
    std::list<ModuleInfo> m_modules;
    uint8_t m_enabled = 0;
    int64_t m_checkStart = 0;
    std::string m_allName = "runtime_all_";
    std::string m_oneName = "runtime_one_";
    std::string m_errName = "runtime_err_";
};

// Timing scope around one module's run hook.
class ModuleRunTimeMonitorHelper {
public:
    explicit ModuleRunTimeMonitorHelper(const char* moduleName);
    ~ModuleRunTimeMonitorHelper();
    ModuleRunTimeMonitorHelper(const ModuleRunTimeMonitorHelper&) = delete;
    ModuleRunTimeMonitorHelper& operator=(const ModuleRunTimeMonitorHelper&) = delete;

private:
    ModuleInfo* m_info = nullptr;
    int64_t m_start = 0;
};

// Timing scope around one message handler, inside a module scope.
class MessageRunTimeMonitorHelper {
public:
    explicit MessageRunTimeMonitorHelper(uint16_t messageId);
    ~MessageRunTimeMonitorHelper();
    MessageRunTimeMonitorHelper(const MessageRunTimeMonitorHelper&) = delete;
    MessageRunTimeMonitorHelper& operator=(const MessageRunTimeMonitorHelper&) = delete;

private:
    MessageRunTimeInfo* m_info = nullptr;
    int64_t m_start = 0;
};

// Timing scope around a piece of code, inside a module scope.
class FileRunTimeMonitorHelper {
public:
    FileRunTimeMonitorHelper(const char* file, int line);
    ~FileRunTimeMonitorHelper();
    FileRunTimeMonitorHelper(const FileRunTimeMonitorHelper&) = delete;
    FileRunTimeMonitorHelper& operator=(const FileRunTimeMonitorHelper&) = delete;

private:
    ModuleInfo* m_module = nullptr;
    FileRunTimeInfo* m_info = nullptr;
    int64_t m_start = 0;
};

} // namespace Tarvik
