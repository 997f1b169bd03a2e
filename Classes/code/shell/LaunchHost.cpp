// The installed launch host, and the empty one used before start-up installs it.
#include "shell/LaunchHost.h"

#include <atomic>

namespace {

class EmptyLaunchHost : public LaunchHost {
public:
    std::string getAppPackageName() override { return std::string(); }
    std::string getAppExternalRootPath() override { return std::string(); }
};

EmptyLaunchHost g_empty;
std::atomic<LaunchHost*> g_host{nullptr};

}  // namespace

void setLaunchHost(LaunchHost* host) { g_host = host; }

LaunchHost& launchHost() {
    LaunchHost* h = g_host.load();
    return h ? *h : g_empty;
}
