#pragma once
// Everything the root world asks of the layers around it: the installer, the
// patch downloader, the login module, the gateway session, the script
// controller, the UI manager, the module runner and the config tables. The
// start-up code installs the real links (ShellWorldLinks); tests install a
// journal. Defaults answer "nothing there", so a link a layer does not offer
// yet is simply skipped.
#include <cstdint>
#include <string>
#include <vector>

#include "shell/install/LaunchInitialManager.h"
#include "shell/patch/PatchAsynManager.h"

struct RootLayerRecord {
    uint32_t key = 0;  // z order
    std::string name;
    uint32_t kind = 0;  // 1: drag layer
};

class WorldLinks {
public:
    virtual ~WorldLinks() = default;

    // ---- installer ----
    virtual bool installPrepareStorage() { return true; }
    virtual bool installStart() { return true; }
    virtual bool installIsInstalled() { return true; }
    virtual bool installIsInstalling() { return false; }
    virtual bool installIsNeeded() { return false; }
    virtual void installProgress(LaunchInitialManager::ProgressDetail& /*out*/) {}
    // Files written / files total of the installer's unpacking.
    virtual double installFilesRatio() { return 0; }
    virtual int installLastError() { return 0; }
    virtual bool installApply() { return true; }

    // ---- patch downloader ----
    virtual uint32_t patchSerial() { return 0; }
    virtual bool patchIsPatching() { return false; }
    virtual int64_t patchStartMs() { return 0; }
    virtual void patchProgress(PatchAsynManager::ProgressDetail& /*out*/) {}
    // Files written / files total of the patch manager's unpacking.
    virtual double patchFilesRatio() { return 0; }
    virtual bool patchIsChanged() { return false; }
    virtual bool patchReleaseChanged() { return false; }
    virtual void patchApply() {}
    virtual int patchLastError() { return 0; }
    virtual void patchSetVersionCode(const std::string& /*version*/) {}
    // Zeroes the files-written counters of the patch manager and the installer.
    virtual void resetWrittenCounters() {}

    // ---- login module ----
    virtual bool loginLoadConfig() { return true; }
    virtual bool loginPatchAnnounced() { return true; }
    virtual void loginSetPatchAnnounced() {}
    // Copies the use-login flag into the pending logout-result flag.
    virtual void loginCopyUseLoginToPending() {}
    virtual bool loginConnectRequest() { return false; }
    virtual void loginClearConnectRequest() {}
    virtual uint16_t loginSelectedServerId() { return 0; }
    virtual bool loginReLoginRequest() { return false; }
    virtual bool loginStopConnectOnce() { return false; }
    virtual void loginClearStopConnectOnce() {}
    virtual void loginReturnLogin() {}
    virtual void loginServiceOffline(int /*code*/) {}

    // ---- gateway session ----
    virtual void netTryConnectNew(uint16_t /*serverId*/) {}
    virtual void netStopConnect() {}
    virtual bool netTryPrepareForConnect() { return true; }

    // ---- scripts ----
    virtual void scriptInitialize() {}
    virtual void scriptReloadAll() {}
    virtual void scriptSpaceEvent(int /*space*/, uint16_t /*type*/) {}
    virtual void delayTasksUpdate(float /*totalTime*/) {}

    // ---- game modules ----
    virtual void kdTimerTick(float /*dt*/) {}
    virtual void initNetProcess() {}
    virtual void moduleUpdates(float /*dt*/) {}
    virtual void socialChangingLoginServer() {}

    // ---- UI manager ----
    virtual void uiUpdate(float /*dt*/) {}
    virtual bool uiRestartInProgress() { return false; }
    virtual void uiClearRestart() {}
    virtual void uiResetRenderer() {}

    // ---- module runner ----
    virtual void serviceStart() {}
    virtual void serviceRunOnce() {}
    virtual void serviceStop() {}

    // ---- config tables ----
    virtual void readersReload() {}
    virtual void loadTextTables() {}
    virtual std::vector<RootLayerRecord> rootLayerRecords() { return {}; }
    virtual std::string clientShowStr(const std::string& /*name*/, const std::vector<std::string>& /*args*/)
    {
        return std::string();
    }
    // The string-table text named by a client-show item ("" when none).
    virtual std::string clientShowStringText(const std::string& /*name*/) { return std::string(); }

    // ---- sound, time ----
    virtual void soundEnd() {}
    virtual int64_t nowMs() { return 0; }
    virtual void sleepMicros(int64_t /*micros*/) {}
};

// nullptr restores the default links (nothing there).
void setWorldLinks(WorldLinks* links);
WorldLinks& worldLinks();
