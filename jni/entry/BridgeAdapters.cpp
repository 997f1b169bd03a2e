// The adapters wired at start-up: the natives' view of the login and property modules,
// and the modules' and UI registry's view of the Java side.
#include "jni/entry/BridgeAdapters.h"

#include "engine/Director.h"
#include "engine/Scene.h"
#include "jni/bridge/BridgeModules.h"
#include "jni/bridge/JavaCalls.h"
#include "modules/frame/JavaSideCalls.h"
#include "modules/login/Login_Set.h"
#include "modules/property/Property_Set.h"
#include "scriptapi/system/ForceLog.h"
#include "shell/patch/PatchAsynManager.h"
#include "shell/world/LoskarWorld.h"
#include "ui/UIManager.h"
#include "ui/UIShellHooks.h"

namespace {

// Joins layers that know each other only through interfaces, by plain forwarding. Two adapters
// take bridge calls to the login and property modules; the other two take calls from the modules
// and the UI registry out to the Java side, the shell and the director. The adapters hold no state
// of their own, and wireBridgeAdapters creates one of each and registers it.
class LoginBridge : public BridgeLoginModule {
public:
    // Looked up on each call, so building the adapter needs no module; a forwarded call does, as
    // the pointer is dereferenced at once.
    Login_Set& m() { return *Login_Set::getInstance(); }
    void Login_Set_OpenGameExitUI() override { m().Login_Set_OpenGameExitUI(); }
    void Login_Set_SDKonCreateSuccess() override { m().Login_Set_SDKonCreateSuccess(); }
    void Login_Set_ExchangeRedeemCodeResult(int code) override { m().Login_Set_ExchangeRedeemCodeResult(code); }
    void Login_Set_ApplyPHPLoginInfo() override { m().Login_Set_ApplyPHPLoginInfo(); }
    void Login_Set_sendLogoutToLoginUIMessageNotUseLogin() override
    {
        m().Login_Set_sendLogoutToLoginUIMessageNotUseLogin();
    }
    void Login_Set_sendLogoutToLoginUIMessage() override { m().Login_Set_sendLogoutToLoginUIMessage(); }
    void Login_Set_sendLoginResultMessage(bool ok) override { m().Login_Set_sendLoginResultMessage(ok); }
    void Login_Set_sendLogoutResultMessage(bool ok) override { m().Login_Set_sendLogoutResultMessage(ok); }
    void Login_Set_doParseServerStr(const std::string& list, const std::string& recent) override
    {
        m().Login_Set_doParseServerStr(list, recent);
    }
    int roleCreateTime() override { return m().getRoleCreateTime(); }
    std::string Login_Set_getServerName() override { return m().Login_Set_getServerName(); }
    int selectedServerId() override { return m().getCurrentServerId(); }
    std::string Login_Set_getPlayerNickName() override { return m().Login_Set_getPlayerNickName(); }
    int Login_Set_getAccountID() override { return m().Login_Set_getAccountID(); }
};

class PropertyBridge : public BridgePropertyModule {
public:
    // Same rule as in LoginBridge: the module must exist by the time a call is forwarded.
    Property_Set& m() { return *Property_Set::getInstance(); }
    int Property_Set_getRoleFund(int fund) override { return m().Property_Set_getRoleFund(fund); }
    int Property_Set_getRoleFundUpdateTime(int fund) override { return m().Property_Set_getRoleFundUpdateTime(fund); }
    int Property_Set_getCraftLv(int craft) override { return m().Property_Set_getCraftLv(craft); }
};

class JavaForModules : public ModuleJavaSide {
public:
    // The leading :: matters here and in the methods below: without it the name would find this
    // member and call itself without end.
    std::string getUID() override { return ::getUID(); }
    std::string getSDKCurTime() override { return ::getSDKCurTime(); }
    std::string getServerKey() override { return ::getServerKey(); }
    void HorvuCreateRole() override { ::HorvuCreateRole(); }
    void HorvuLoginRole() override { ::HorvuLoginRole(); }
    void PurchasePay(const std::string& name, int amount, const std::string& order, int goodsId) override
    {
        ::PurchasePay(name, amount, order, goodsId);
    }
};

// What the UI registry needs of the shell and the Java side.
class ShellUiHooks : public UIShellHooks {
public:
    engine::Node* getRoot(const char* name) override
    {
        LoskarWorld* world = LoskarWorld::getBase();
        // A missing world or a null name gives null, so callers must expect no root.
        return world && name ? world->getRoot(name) : nullptr;
    }
    // The world is itself the base node; without a world this is null.
    engine::Node* getBase() override { return LoskarWorld::getBase(); }
    bool isPatching() override { return PatchAsynManager::getGlobalManager().isPatching(); }
    void onBackKeyDown() override { ::onBackKeyDown(); }
    // The text goes in as an argument, not as the format, so a percent sign in "50% done" is
    // logged as it stands.
    void forceLog(const char* text) override { forceLogExF("%s", text); }
    void replaceRootScene() override
    {
        // Without a scene nothing is replaced and the director keeps the one it has.
        if (engine::Scene* scene = LoskarWorld::scene()) engine::Director::getInstance()->replaceScene(scene);
    }
};

}  // namespace

namespace kelmjni {

void wireBridgeAdapters()
{
    // Static because the registrations below hand out their addresses, which must stay valid after
    // this function returns. A second call registers the same objects again.
    static LoginBridge login;
    static PropertyBridge property;
    static JavaForModules java;
    static ShellUiHooks ui;
    UIManager::setShellHooks(&ui);
    // The lambdas can name the adapters without a capture because those are static; as automatic
    // locals they would not compile here.
    setBridgeModules([] { return &login; }, [] { return &property; });
    ModuleJava::setJavaSide(&java);
}

}  // namespace kelmjni
