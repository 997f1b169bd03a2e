/*
 * Answers the root world's calls by passing them to the layer that does the work. Calls about
 * installing, patching, the session, scripts, the module runner, tables, sound and time go to the
 * real singletons in the source file. Login, UI and game module calls are forwarded inline to the
 * upper links. Those can be swapped while running, and an object with default answers takes their
 * place when none are set. The state held here is just that target and the sleep function.
 */
#pragma once
// The root world's links to the real installer, patch downloader, gateway
// session, script controller, module runner and config tables. The login, UI
// and game module links come from the layers above, as the upper links.
#include <functional>

#include "shell/world/WorldLinks.h"

// Overrides every virtual of WorldLinks. A new one added there needs an override here too, or
// calls to it end in the base default and never reach the upper links.
class ShellWorldLinks : public WorldLinks {
public:
    // How the world sleeps; defaults to the real clock.
    typedef std::function<void(int64_t)> Sleeper;
    // Explicit, so a WorldLinks pointer isn't silently turned into a ShellWorldLinks.
    explicit ShellWorldLinks(WorldLinks* upper = nullptr);
    // Takes microseconds. An empty function is allowed and makes sleepMicros return without
    // waiting, which lets a caller run the world without real delays.
    void setSleeper(Sleeper sleeper) { m_sleep = std::move(sleeper); }
    // The links of the layers above the shell (login module, scripts, UI).
    void setUpper(WorldLinks* upper);

    bool installPrepareStorage() override;
    bool installStart() override;
    bool installIsInstalled() override;
    bool installIsInstalling() override;
    bool installIsNeeded() override;
    void installProgress(LaunchInitialManager::ProgressDetail& out) override;
    double installFilesRatio() override;
    int installLastError() override;
    bool installApply() override;

    uint32_t patchSerial() override;
    bool patchIsPatching() override;
    int64_t patchStartMs() override;
    void patchProgress(PatchAsynManager::ProgressDetail& out) override;
    double patchFilesRatio() override;
    bool patchIsChanged() override;
    bool patchReleaseChanged() override;
    void patchApply() override;
    int patchLastError() override;
    void patchSetVersionCode(const std::string& version) override;
    void resetWrittenCounters() override;

    // The login links hold no state here. Each request flag and its clearing call go to the same
    // upper object, so setting a new one in between means the clear reaches an object that never
    // raised the request.
    bool loginLoadConfig() override { return m_upper->loginLoadConfig(); }
    bool loginPatchAnnounced() override { return m_upper->loginPatchAnnounced(); }
    void loginSetPatchAnnounced() override { m_upper->loginSetPatchAnnounced(); }
    void loginCopyUseLoginToPending() override { m_upper->loginCopyUseLoginToPending(); }
    bool loginConnectRequest() override { return m_upper->loginConnectRequest(); }
    void loginClearConnectRequest() override { m_upper->loginClearConnectRequest(); }
    uint16_t loginSelectedServerId() override { return m_upper->loginSelectedServerId(); }
    bool loginReLoginRequest() override { return m_upper->loginReLoginRequest(); }
    bool loginStopConnectOnce() override { return m_upper->loginStopConnectOnce(); }
    void loginClearStopConnectOnce() override { m_upper->loginClearStopConnectOnce(); }
    void loginReturnLogin() override { m_upper->loginReturnLogin(); }
    void loginServiceOffline(int code) override { m_upper->loginServiceOffline(code); }

    void netTryConnectNew(uint16_t serverId) override;
    void netStopConnect() override;
    bool netTryPrepareForConnect() override;

    void scriptInitialize() override;
    void scriptReloadAll() override;
    void scriptSpaceEvent(int space, uint16_t type) override;
    void delayTasksUpdate(float totalTime) override;
    // These four and the UI links below are forwarded, while the script calls above go to the
    // script controller directly.
    void kdTimerTick(float dt) override { m_upper->kdTimerTick(dt); }
    void initNetProcess() override { m_upper->initNetProcess(); }
    void moduleUpdates(float dt) override { m_upper->moduleUpdates(dt); }
    void socialChangingLoginServer() override { m_upper->socialChangingLoginServer(); }
    void uiUpdate(float dt) override { m_upper->uiUpdate(dt); }
    bool uiRestartInProgress() override { return m_upper->uiRestartInProgress(); }
    void uiClearRestart() override { m_upper->uiClearRestart(); }
    void uiResetRenderer() override { m_upper->uiResetRenderer(); }

    void serviceStart() override;
    void serviceRunOnce() override;
    void serviceStop() override;

    void readersReload() override;
    void loadTextTables() override;
    std::vector<RootLayerRecord> rootLayerRecords() override;
    std::string clientShowStr(const std::string& name, const std::vector<std::string>& args) override;
    std::string clientShowStringText(const std::string& name) override;

    void soundEnd() override;
    int64_t nowMs() override;
    void sleepMicros(int64_t micros) override;

private:
    // Stand-by target with the base class answers. It belongs to this object, so m_upper can point
    // at it for as long as the object lives.
    WorldLinks m_none;
    // Never null, and not owned. It points at m_none or at the object given by the layers above.
    WorldLinks* m_upper;
    // Set by the constructor to a real sleep, but it may be empty after setSleeper.
    Sleeper m_sleep;
};
