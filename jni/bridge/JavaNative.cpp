// The activity's natives as C++ calls into the login and property modules: each logs its
// JNI symbol first, then answers from the bridged module or a neutral value without one.
#include "jni/bridge/JavaNative.h"

#include <cctype>
#include <climits>
#include <utility>

#include "engine/EngineLog.h"
#include "jni/bridge/BridgeModules.h"

namespace {

BridgeLoginProvider g_login;
BridgePropertyProvider g_property;

// The test keeps an unset provider from being called, which would throw std::bad_function_call.
// The pointer is fetched anew on each call and not kept, so a newly installed provider takes
// effect at once.
BridgeLoginModule* login() { return g_login ? g_login() : nullptr; }
BridgePropertyModule* property() { return g_property ? g_property() : nullptr; }

// The symbol goes in as an argument and not as the format, so a percent sign in it would not be
// interpreted.
void logSymbol(const char* symbol) { engine::engineLog("%s", symbol); }

// Fund and craft ids the Java side asks about.
const int kFundRoleLevel = 7;
const int kFundBalance = 1000;
const int kCraftVip = 29;

}  // namespace

// Replaces both providers together; passing an empty one switches that module's natives to their
// neutral answers.
void setBridgeModules(BridgeLoginProvider loginProvider, BridgePropertyProvider propertyProvider) {
    g_login = std::move(loginProvider);
    g_property = std::move(propertyProvider);
}

namespace JavaNative {

// Stops at the first character that does not fit and ignores the rest: " -12abc" gives -12, while
// "abc" and "" give 0.
int leadingInt(const std::string& text) {
    size_t i = 0;
    // The cast matters because std::isspace and std::isdigit are undefined for negative char
    // values, which bytes of non-ASCII text can be.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    bool negative = false;
    // Takes at most one sign; in "+-5" the digit loop meets the minus and the result is 0.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping at INT_MAX + 1 on each digit keeps the next multiplication far inside long long,
        // however long the text is. The extra one leaves room for INT_MIN: "-99999999999" is held
        // at 2147483648 and negated to -2147483648.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1;
        }
    }
    if (negative) {
        value = -value;
    }
    // Only the upper end needs a check, since the cap already keeps negative values at INT_MIN or
    // above. "2147483648" comes out as 2147483647.
    if (value > INT_MAX) {
        return INT_MAX;
    }
    return static_cast<int>(value);
}

void OpenGameExitUI() {
    // The macro joins adjacent string literals, so its argument must be a literal; here it yields
    // "Java_org_kelm_game_KelmActivity_OpenGameExitUI".
    logSymbol(KELM_ACTIVITY_SYMBOL("OpenGameExitUI"));
    if (BridgeLoginModule* m = login()) m->Login_Set_OpenGameExitUI();
}

void SDKonCreateSuccess() {
    logSymbol(KELM_ACTIVITY_SYMBOL("SDKonCreateSuccess"));
    if (BridgeLoginModule* m = login()) m->Login_Set_SDKonCreateSuccess();
}

void ExchangeRedeemEvent(const std::string& text) {
    logSymbol(KELM_ACTIVITY_SYMBOL("ExchangeRedeemEvent"));
    // A text without leading digits reaches the module as 0, just like a real "0". Parsing happens
    // only when a module is there.
    if (BridgeLoginModule* m = login()) m->Login_Set_ExchangeRedeemCodeResult(leadingInt(text));
}

void ApplyPHPLoginInfo() {
    logSymbol(KELM_ACTIVITY_SYMBOL("ApplyPHPLoginInfo"));
    if (BridgeLoginModule* m = login()) m->Login_Set_ApplyPHPLoginInfo();
}

void LogoutToLoginUINotUseLogin() {
    logSymbol(KELM_ACTIVITY_SYMBOL("LogoutToLoginUINotUseLogin"));
    if (BridgeLoginModule* m = login()) m->Login_Set_sendLogoutToLoginUIMessageNotUseLogin();
}

void LogoutToLoginUI() {
    logSymbol(KELM_ACTIVITY_SYMBOL("LogoutToLoginUI"));
    if (BridgeLoginModule* m = login()) m->Login_Set_sendLogoutToLoginUIMessage();
}

void LoginResult(bool ok) {
    logSymbol(KELM_ACTIVITY_SYMBOL("LoginResult"));
    if (BridgeLoginModule* m = login()) m->Login_Set_sendLoginResultMessage(ok);
}

void LogoutResult(bool ok) {
    logSymbol(KELM_ACTIVITY_SYMBOL("LogoutResult"));
    if (BridgeLoginModule* m = login()) m->Login_Set_sendLogoutResultMessage(ok);
}

void AccountLoginSuccess(const std::string& serverList, const std::string& recent) {
    logSymbol(KELM_ACTIVITY_SYMBOL("AccountLoginSuccess"));
    if (BridgeLoginModule* m = login()) m->Login_Set_doParseServerStr(serverList, recent);
}

int getRoleCTime() {
    logSymbol(KELM_ACTIVITY_SYMBOL("getRoleCTime"));
    BridgeLoginModule* m = login();
    // The module is fetched once, so the test and the call use the same pointer. The caller cannot
    // tell a missing module from a real 0.
    return m ? m->roleCreateTime() : 0;
}

std::string getZoneName() {
    logSymbol(KELM_ACTIVITY_SYMBOL("getZoneName"));
    BridgeLoginModule* m = login();
    return m ? m->Login_Set_getServerName() : std::string();
}

int getRoleZoneId() {
    logSymbol(KELM_ACTIVITY_SYMBOL("getRoleZoneId"));
    BridgeLoginModule* m = login();
    return m ? m->selectedServerId() : 0;
}

std::string getRoleName() {
    logSymbol(KELM_ACTIVITY_SYMBOL("getRoleName"));
    BridgeLoginModule* m = login();
    return m ? m->Login_Set_getPlayerNickName() : std::string();
}

int getRoleAccountID() {
    logSymbol(KELM_ACTIVITY_SYMBOL("getRoleAccountID"));
    BridgeLoginModule* m = login();
    return m ? m->Login_Set_getAccountID() : 0;
}

int getRoleLevelMTime() {
    logSymbol(KELM_ACTIVITY_SYMBOL("getRoleLevelMTime"));
    BridgePropertyModule* m = property();
    // Uses the same fund id as getRoleLevel, but asks for its update time instead of its value;
    // the two must stay on one id to describe the same fund.
    return m ? m->Property_Set_getRoleFundUpdateTime(kFundRoleLevel) : 0;
}

int getRoleVip() {
    logSymbol(KELM_ACTIVITY_SYMBOL("getRoleVip"));
    BridgePropertyModule* m = property();
    // Read as a craft level, not as a fund like the balance and the role level, so kCraftVip
    // belongs to a separate set of ids.
    return m ? m->Property_Set_getCraftLv(kCraftVip) : 0;
}

int getRoleBalance() {
    logSymbol(KELM_ACTIVITY_SYMBOL("getRoleBalance"));
    BridgePropertyModule* m = property();
    return m ? m->Property_Set_getRoleFund(kFundBalance) : 0;
}

int getRoleLevel() {
    logSymbol(KELM_ACTIVITY_SYMBOL("getRoleLevel"));
    BridgePropertyModule* m = property();
    return m ? m->Property_Set_getRoleFund(kFundRoleLevel) : 0;
}

}  // namespace JavaNative
