// The root world's links to the login module, the game modules, the named timers and
// the UI manager.
#include "shell/app/ModuleWorldLinks.h"

#include "modules/frame/GameModules.h"
#include "modules/login/Login_Set.h"
#include "modules/social/Social_Set.h"
#include "script/timer/KDTimer_Set.h"
#include "ui/UIManager.h"

namespace {
// The accessor returns a pointer; this turns it into a reference for the one-line forwards below.
Login_Set& login() { return *Login_Set::getInstance(); }
}  // namespace

bool ModuleWorldLinks::loginLoadConfig() { return login().Login_Set_loadConfig(); }
bool ModuleWorldLinks::loginPatchAnnounced() { return login().getPatchAnnounced(); }
// Can only raise the flag; nothing in this class lowers it again.
void ModuleWorldLinks::loginSetPatchAnnounced() { login().setPatchAnnounced(true); }
void ModuleWorldLinks::loginCopyUseLoginToPending()
{
    // Copies in one direction only: when the use-login flag is false, a pending mark that is
    // already set stays set rather than being cleared.
    if (login().getUseLogin()) login().setLogoutToLoginPending();
}
bool ModuleWorldLinks::loginConnectRequest() { return login().getConnectRequested(); }
// Reading the request does not reset it, so the world must call this once it has acted, or the
// next poll sees the same request again.
void ModuleWorldLinks::loginClearConnectRequest() { login().clearConnectRequested(); }
// Keeps the low 16 bits of the id: 65535 passes unchanged, but 65539 would become 3. Ids must fit
// that range to stay distinct.
uint16_t ModuleWorldLinks::loginSelectedServerId() { return static_cast<uint16_t>(login().getCurrentServerId()); }
bool ModuleWorldLinks::loginReLoginRequest() { return login().getReLoginRequested(); }
bool ModuleWorldLinks::loginStopConnectOnce() { return login().getStopConnectOnce(); }
void ModuleWorldLinks::loginClearStopConnectOnce() { login().setStopConnectOnce(false); }
void ModuleWorldLinks::loginReturnLogin() { login().Login_Set_returnLogin(); }
void ModuleWorldLinks::loginServiceOffline(int code) { login().Login_Set_serviceOffline(code); }

void ModuleWorldLinks::kdTimerTick(float dt) { KDTimer_Set::getInstance()->Tick(dt); }
void ModuleWorldLinks::initNetProcess() { GameModules::initAll(); }
void ModuleWorldLinks::moduleUpdates(float dt) { GameModules::updateAll(dt); }
void ModuleWorldLinks::socialChangingLoginServer() { Social_Set::getInstance()->Social_Set_onChangingLoginServer(); }

void ModuleWorldLinks::uiUpdate(float dt) { UIManager::getInstance()->update(dt); }
// The flag lives in the UI manager and reading it leaves it set; uiClearRestart is the separate
// step that ends the restart for later polls.
bool ModuleWorldLinks::uiRestartInProgress() { return UIManager::getInstance()->sceneRebuilt; }
void ModuleWorldLinks::uiClearRestart() { UIManager::getInstance()->sceneRebuilt = false; }
void ModuleWorldLinks::uiResetRenderer() { UIManager::getInstance()->onSystemResetInitialRenderer(); }
