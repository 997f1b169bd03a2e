#pragma once
// What the Java side's natives need of the login and property modules. The
// start-up code installs providers that reach the modules' singletons (created
// on first use); tests install fakes.
#include <functional>
#include <string>

class BridgeLoginModule {
public:
    virtual ~BridgeLoginModule() = default;
    virtual void Login_Set_OpenGameExitUI() = 0;
    virtual void Login_Set_SDKonCreateSuccess() = 0;
    virtual void Login_Set_ExchangeRedeemCodeResult(int code) = 0;
    virtual void Login_Set_ApplyPHPLoginInfo() = 0;
    virtual void Login_Set_sendLogoutToLoginUIMessageNotUseLogin() = 0;
    virtual void Login_Set_sendLogoutToLoginUIMessage() = 0;
    virtual void Login_Set_sendLoginResultMessage(bool ok) = 0;
    virtual void Login_Set_sendLogoutResultMessage(bool ok) = 0;
    virtual void Login_Set_doParseServerStr(const std::string& list, const std::string& recent) = 0;
    // The role time value kept from the gateway's login answer.
    virtual int roleCreateTime() = 0;
    virtual std::string Login_Set_getServerName() = 0;
    // The selected server id.
    virtual int selectedServerId() = 0;
    virtual std::string Login_Set_getPlayerNickName() = 0;
    virtual int Login_Set_getAccountID() = 0;
};

class BridgePropertyModule {
public:
    virtual ~BridgePropertyModule() = default;
    virtual int Property_Set_getRoleFund(int fund) = 0;
    virtual int Property_Set_getRoleFundUpdateTime(int fund) = 0;
    virtual int Property_Set_getCraftLv(int craft) = 0;
};

using BridgeLoginProvider = std::function<BridgeLoginModule*()>;
using BridgePropertyProvider = std::function<BridgePropertyModule*()>;

// A provider is asked on every native call; nullptr (or no provider) means the
// module is not there, and the call does nothing or answers 0 / "".
void setBridgeModules(BridgeLoginProvider login, BridgePropertyProvider property);
