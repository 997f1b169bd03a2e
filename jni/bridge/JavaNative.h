#pragma once
// The natives of the host activity as plain C++ calls. The JNI exports are thin
// wrappers over these; the desktop host calls them directly. Each first writes
// its exported JNI symbol to the engine log.
#include <string>

// Class path of the host activity; the exported native symbols follow from it.
#define KELM_ACTIVITY_CLASS "org/kelm/game/KelmActivity"
#define KELM_ACTIVITY_SYMBOL(name) "Java_org_kelm_game_KelmActivity_" name

namespace JavaNative {

void OpenGameExitUI();
void SDKonCreateSuccess();
// The text is read as a decimal integer: its leading digits (none give 0).
void ExchangeRedeemEvent(const std::string& text);
void ApplyPHPLoginInfo();
void LogoutToLoginUINotUseLogin();
void LogoutToLoginUI();
void LoginResult(bool ok);
void LogoutResult(bool ok);
void AccountLoginSuccess(const std::string& serverList, const std::string& recent);
int getRoleCTime();
std::string getZoneName();
int getRoleZoneId();
std::string getRoleName();
int getRoleAccountID();
int getRoleLevelMTime();
int getRoleVip();
int getRoleBalance();
int getRoleLevel();

// The redeem-result number of a text: optional blanks and sign, then digits;
// clamped to the int range.
int leadingInt(const std::string& text);

}  // namespace JavaNative
