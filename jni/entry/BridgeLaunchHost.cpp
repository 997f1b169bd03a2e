// The installer's launch host over the Java calls, and the library start that makes the
// modules before wiring the shell, the bridge and the script API host.
#include "jni/entry/BridgeLaunchHost.h"

#include "jni/bridge/JavaCalls.h"
#include "jni/entry/BridgeAdapters.h"
#include "jni/entry/ScriptApiHost.h"
#include "shell/app/ProcessEntry.h"
#include "shell/app/StartupWiring.h"

namespace {
std::string g_externalRootFallback;
std::string g_relativeRootBase;
}

std::string BridgeLaunchHost::getAppPackageName() { return ::getAppPackageName(); }

std::string BridgeLaunchHost::getAppExternalRootPath()
{
    const std::string answered = ::getAppExternalRootPath();
    if (answered.empty()) return g_externalRootFallback;
    // A relative root would follow the process's working folder wherever it goes.
    if (answered[0] == '/' || g_relativeRootBase.empty()) return answered;
    return g_relativeRootBase + (answered.compare(0, 2, "./") == 0 ? answered.substr(2) : answered);
}

namespace kelmjni {

void setExternalRootFallback(const std::string& root) { g_externalRootFallback = root; }

void setRelativeRootBase(const std::string& folder)
{
    g_relativeRootBase = folder;
    if (!g_relativeRootBase.empty() && g_relativeRootBase.back() != '/') g_relativeRootBase += '/';
}

void startLibrary()
{
    static BridgeLaunchHost host;
    static bool started = false;
    if (started) return;
    started = true;
    setLaunchHost(&host);
    // Modules first: nothing may reach the clock or a reader before the catalogue made them.
    ProcessEntry::startModules();
    StartupWiring::wireShell(nullptr);
    wireBridgeAdapters();
    wireScriptApiHost();
}

}  // namespace kelmjni
