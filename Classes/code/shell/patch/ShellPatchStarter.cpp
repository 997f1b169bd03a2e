// Starting the patch check for the gateway session from the first login configuration
// entry.
#include "shell/patch/ShellPatchStarter.h"

#include "framework/service/Settings.h"
#include "shell/LoginConfigSource.h"
#include "shell/install/LaunchInitialManager.h"
#include "shell/patch/PatchAsynManager.h"

// Gathers a version URL, a package URL and a storage folder, hands them to the process-wide patch
// manager and starts its run. URLs from the login entry win. An empty version URL falls back to
// the setting, and an empty package URL is derived from whichever version URL was chosen, so the
// version URL must be settled first.
const char* const ShellPatchStarter::kDefaultVersionUrlSetting = "defaultVersionUrl";
const char* const ShellPatchStarter::kDefaultVersionUrl = "http://127.0.0.1/version";

bool ShellPatchStarter::isPatchRunning() { return PatchAsynManager::getGlobalManager().isPatching(); }

std::string ShellPatchStarter::defaultPackageUrl(const std::string& versionUrl) {
    const size_t slash = versionUrl.rfind('/');
    // Without a slash the base is empty and the result is just patch.zip; a/b/version gives
    // a/b/patch.zip.
    const std::string base = slash == std::string::npos ? std::string() : versionUrl.substr(0, slash + 1);
    return base + "patch.zip";
}

bool ShellPatchStarter::startPatchCheck() {
    PatchAsynManager& patch = PatchAsynManager::getGlobalManager();
    LoginConfigSource& login = loginConfigSource();
    const std::string storage = LaunchInitialManager::getGlobalManager().getProcessOperatePath() + "patch/";
    std::string versionUrl = login.getVersionUrl();
    if (versionUrl.empty())
        versionUrl = Tarvik::Settings::instance().get(kDefaultVersionUrlSetting, kDefaultVersionUrl);
    std::string packageUrl = login.getPackageUrl();
    if (packageUrl.empty()) packageUrl = defaultPackageUrl(versionUrl);
    return patch.initialConfig(packageUrl, versionUrl, storage) && patch.startAsynPatch();
}
