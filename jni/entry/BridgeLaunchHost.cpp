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
}

std::string BridgeLaunchHost::getAppPackageName() { return ::getAppPackageName(); }

std::string BridgeLaunchHost::getAppExternalRootPath()
{
    const std::string answered = ::getAppExternalRootPath();
    return answered.empty() ? g_externalRootFallback : answered;
}

namespace kelmjni {

void setExternalRootFallback(const std::string& root) { g_externalRootFallback = root; }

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
