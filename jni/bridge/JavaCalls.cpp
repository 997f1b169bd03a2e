// The library's calls into the Java side through the installed seam: each names its
// Java method, and a missing method is logged instead of called.
#include "jni/bridge/JavaCalls.h"

#include <cstring>

#include "engine/EngineLog.h"
#include "jni/bridge/JavaSide.h"

namespace {

JavaSide* g_javaSide = nullptr;
// Holds the caller's pointer, not a copy, so the names passed in must outlive the call; the
// wrappers below pass string literals. A later successful call does not reset it.
const char* g_unanswered = nullptr;
unsigned g_unansweredCalls = 0;

void unanswered(const char* name) {
    g_unanswered = name;
    ++g_unansweredCalls;
}

const char* const kVoidSig = "()V";
const char* const kStringSig = "()Ljava/lang/String;";

// Cuts __FILE__ after its last slash, so "jni/bridge/JavaCalls.cpp" is logged as "JavaCalls.cpp";
// a path without a slash is used whole.
const char* sourceName() {
    const char* slash = std::strrchr(__FILE__, '/');
    return slash ? slash + 1 : __FILE__;
}

void logMissing(int line) {
    engine::engineLog("%s %d: error to get methodInfo", sourceName(), line);
}

// The null test comes first, so having no Java side and not finding the method both end as false
// and are counted the same way. The args must match sig in number, order and type.
bool callVoid(const char* name, const char* sig, const std::vector<JavaArg>& args) {
    const bool answered = g_javaSide != nullptr && g_javaSide->callStaticVoid(name, sig, args);
    if (!answered) unanswered(name);
    return answered;
}

bool callString(const char* name, std::string& out) {
    out.clear();
    if (g_javaSide == nullptr || !g_javaSide->callStaticString(name, kStringSig, out)) {
        unanswered(name);
        // Cleared a second time because the Java side may have written to out before failing;
        // callers rely on an empty text after false.
        out.clear();
        return false;
    }
    return true;
}

// The line comes from the caller, so the log points at the wrapper that failed and not at this
// shared helper.
std::string stringOrLog(const char* name, int line) {
    std::string out;
    if (!callString(name, out)) {
        logMissing(line);
    }
    return out;
}

void voidOrLog(const char* name, int line) {
    if (!callVoid(name, kVoidSig, {})) {
        logMissing(line);
    }
}

}  // namespace

void setJavaSide(JavaSide* side) { g_javaSide = side; }
JavaSide* getJavaSide() { return g_javaSide; }
const char* lastUnansweredJavaMethod() { return g_unanswered; }
unsigned unansweredJavaCalls() { return g_unansweredCalls; }

void openURLInExplore(const std::string& url) {
    if (!callVoid("openURLInSystemExplorer", "(Ljava/lang/String;)V", {url})) {
        logMissing(__LINE__);
    }
}

std::string getAppPackageName() {
    std::string out;
    if (!callString("getAppPackageName", out)) {
        // Unlike the other text getters, this one shows a message box instead of logging, and then
        // still returns the empty text.
        engine::MessageBox::show("Can't fetch package name", "jni error");
    }
    return out;
}

std::string getAppExternalRootPath() { return stringOrLog("getAppExternalRootPath", __LINE__); }

void PurchasePay(const std::string& name, int amount, const std::string& order, int goodsId) {
    // The signature reads text, int, text, int, and the list below must keep that order. The
    // result is dropped, so a missing method leaves its trace only in the unanswered name and
    // count.
    callVoid("ActivatePayActivity", "(Ljava/lang/String;ILjava/lang/String;I)V",
             {name, amount, order, goodsId});
}

std::string getUID() { return stringOrLog("getUID", __LINE__); }
// The Java name differs from the C++ one, and a failure is recorded under the Java name,
// getCurTime.
std::string getSDKCurTime() { return stringOrLog("getCurTime", __LINE__); }
std::string getServerKey() { return stringOrLog("getServerKey", __LINE__); }

void ExchangeRedeemCode(int serverNumber, const std::string& code) {
    callVoid("ExchangeRedeemCode", "(ILjava/lang/String;)V", {serverNumber, code});
}

void doLogin() { voidOrLog("doLogin", __LINE__); }
void Logout() { voidOrLog("Logout", __LINE__); }
void exitgame() { voidOrLog("exitgame", __LINE__); }
void onBackKeyDown() { voidOrLog("onBackKeyDown", __LINE__); }
void HorvuCreateRole() { voidOrLog("CreateRole", __LINE__); }

void HorvuLoginRole() {
    // Written before the call, so it appears even when the Java method is missing.
    engine::engineLog("JNI LoginRole");
    voidOrLog("LoginRole", __LINE__);
}

void HorvuUpdateLevel() { voidOrLog("UpdateLevel", __LINE__); }
