#pragma once
// The root world's links to the login module, the game modules and the UI
// manager: the login state flags, the module init and update lists, the
// named timers, the UI update and its scene-rebuilt flag.
#include "shell/world/WorldLinks.h"

class ModuleWorldLinks : public WorldLinks {
public:
    bool loginLoadConfig() override;
    bool loginPatchAnnounced() override;
    void loginSetPatchAnnounced() override;
    void loginCopyUseLoginToPending() override;
    bool loginConnectRequest() override;
    void loginClearConnectRequest() override;
    uint16_t loginSelectedServerId() override;
    bool loginReLoginRequest() override;
    bool loginStopConnectOnce() override;
    void loginClearStopConnectOnce() override;
    void loginReturnLogin() override;
    void loginServiceOffline(int code) override;

    void kdTimerTick(float dt) override;
    void initNetProcess() override;
    void moduleUpdates(float dt) override;
    void socialChangingLoginServer() override;

    void uiUpdate(float dt) override;
    bool uiRestartInProgress() override;
    void uiClearRestart() override;
    void uiResetRenderer() override;
};
