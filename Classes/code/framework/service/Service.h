#pragma once
#include <cstdint>
#include <vector>

#include "framework/service/ModuleContext.h"
#include "framework/service/Singleton.h"

namespace Tarvik {

// A hook answers 0 on success; -1 (start and stop hooks) asks to be called again once
// other modules have moved on; anything else is a failure code.
typedef int (*ModuleHook)(__ModuleContext*);

struct ModuleHookEntry {
    ModuleHook hook;
    __ModuleContext* context;
};
typedef ModuleHookEntry ModuleInitial;
typedef ModuleHookEntry ModuleStart;
typedef ModuleHookEntry ModuleRun;
typedef ModuleHookEntry ModuleStop;
typedef ModuleHookEntry ModuleFinish;

// The module runner: every module's hooks, run in registration order (stop and finish
// in reverse order). The process-wide one is Singleton<Service>::getInstance(); tests
// may build their own.
class Service : public Singleton<Service> {
public:
    Service();
    ~Service();

    void registModule(__ModuleContext* context, ModuleHook initial, ModuleHook start, ModuleHook run,
                      ModuleHook stop, ModuleHook finish);
    // Drops every entry of a module that is going away.
    void unregistModule(__ModuleContext* context);
    void setInitModule(__ModuleContext* context);

    int initial();
    int start();
    int runOnce();
    int stop();
    int finish();
    // Server-style loop; the client drives runOnce() itself.
    int run();

    void setArgs(int argc, char** argv);
    int getArgc() const { return m_argc; }
    char** getArgv() const { return m_argv; }
    uint32_t getRunSerial() const { return m_runSerial; }
    bool isStartForRun() const { return m_runSerial != 0; }
    void setSleepSkipRate(uint32_t n) { m_sleepSkipRate = n; }
    uint32_t getSleepSkipRate() const { return m_sleepSkipRate; }
    int getStatus() const { return m_status; }

    // The module whose run failures are reported as warnings (the signal watcher).
    void setSignalModule(const __ModuleContext* context) { m_signalModule = context; }

    const std::vector<__ModuleContext*>& getModules() const { return m_modules; }
    const std::vector<ModuleInitial>& getInitialList() const { return m_initialList; }
    const std::vector<ModuleStart>& getStartList() const { return m_startList; }
    const std::vector<ModuleRun>& getRunList() const { return m_runList; }
    const std::vector<ModuleStop>& getStopList() const { return m_stopList; }
    const std::vector<ModuleFinish>& getFinishList() const { return m_finishList; }

private:
    int startPass(std::vector<ModuleStart>& work, std::vector<ModuleStart>& retry);
    int stopPass(std::vector<ModuleStop>& work, std::vector<ModuleStop>& retry);

    std::vector<__ModuleContext*> m_modules;
    std::vector<ModuleInitial> m_initialList;
    std::vector<ModuleStart> m_startList;
    std::vector<ModuleRun> m_runList;
    std::vector<ModuleStop> m_stopList;
    std::vector<ModuleFinish> m_finishList;
    uint32_t m_runSerial = 0;
    uint32_t m_sleepSkipRate = 0;
    int m_argc = 0;
    char** m_argv = nullptr;
    int m_status = -1;
    const __ModuleContext* m_signalModule = nullptr;
};

} // namespace Tarvik
