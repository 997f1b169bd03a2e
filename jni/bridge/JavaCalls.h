#pragma once
// Calls from the library into the host's Java side. A missing method is never
// called: texts come back empty, the failure is logged (or shown, for the
// package name), and the payment and gift-code calls return silently.
#include <string>

void openURLInExplore(const std::string& url);
std::string getAppPackageName();
std::string getAppExternalRootPath();
void PurchasePay(const std::string& name, int amount, const std::string& order, int goodsId);
std::string getUID();
std::string getSDKCurTime();
std::string getServerKey();
// serverNumber is the login module's server index + 1.
void ExchangeRedeemCode(int serverNumber, const std::string& code);
void doLogin();
void Logout();
void exitgame();
void onBackKeyDown();
void HorvuCreateRole();
void HorvuLoginRole();
void HorvuUpdateLevel();
// The name of the last Java method a call found missing, NULL while every
// call was answered, and how many calls found their method missing.
const char* lastUnansweredJavaMethod();
unsigned unansweredJavaCalls();
