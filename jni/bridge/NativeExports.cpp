// JNI exports of the host activity's natives: argument conversion only, the
// work is in JavaNative. An exception never crosses into the VM (JniGuard).
#include <jni.h>

#include "jni/bridge/JavaNative.h"
#include "jni/bridge/JniGuard.h"
#include "jni/bridge/JniText.h"

// Gives Java's static natives their way into JavaNative. The VM finds each function by its symbol,
// so this macro pastes the method name onto the package and class, and extern "C" keeps the name
// unmangled; if either side is renamed alone, the Java call ends in UnsatisfiedLinkError. Each
// export hands guardNative its name and a lambda that makes the JavaNative call. Strings coming in
// are converted by jstring2str, strings going out by newJavaString.
#define KELM_NATIVE(name) Java_org_kelm_game_KelmActivity_##name
// The # makes a string literal of the method name, so the guard gets as text what KELM_NATIVE
// pastes as a symbol. Each export spells the name in both macros, and the two must agree.
#define KELM_NATIVE_NAME(name) KELM_ACTIVITY_SYMBOL(#name)

using kelmjni::guardNative;

extern "C" {

JNIEXPORT void JNICALL KELM_NATIVE(OpenGameExitUI)(JNIEnv* env, jclass) {
    guardNative(env, KELM_NATIVE_NAME(OpenGameExitUI), [] { JavaNative::OpenGameExitUI(); });
}

JNIEXPORT void JNICALL KELM_NATIVE(SDKonCreateSuccess)(JNIEnv* env, jclass) {
    guardNative(env, KELM_NATIVE_NAME(SDKonCreateSuccess), [] { JavaNative::SDKonCreateSuccess(); });
}

// The text is converted inside the lambda, so an exception thrown while its bytes are copied is
// raised under the guard too. A null text arrives as an empty string.
JNIEXPORT void JNICALL KELM_NATIVE(ExchangeRedeemEvent)(JNIEnv* env, jclass, jstring text) {
    guardNative(env, KELM_NATIVE_NAME(ExchangeRedeemEvent),
                [&] { JavaNative::ExchangeRedeemEvent(kelmjni::jstring2str(env, text)); });
}

JNIEXPORT void JNICALL KELM_NATIVE(ApplyPHPLoginInfo)(JNIEnv* env, jclass) {
    guardNative(env, KELM_NATIVE_NAME(ApplyPHPLoginInfo), [] { JavaNative::ApplyPHPLoginInfo(); });
}

JNIEXPORT void JNICALL KELM_NATIVE(LogoutToLoginUINotUseLogin)(JNIEnv* env, jclass) {
    guardNative(env, KELM_NATIVE_NAME(LogoutToLoginUINotUseLogin),
                [] { JavaNative::LogoutToLoginUINotUseLogin(); });
}

JNIEXPORT void JNICALL KELM_NATIVE(LogoutToLoginUI)(JNIEnv* env, jclass) {
    guardNative(env, KELM_NATIVE_NAME(LogoutToLoginUI), [] { JavaNative::LogoutToLoginUI(); });
}

// A jboolean is a byte, not a bool: the comparison makes 1 true and every other value false.
JNIEXPORT void JNICALL KELM_NATIVE(LoginResult)(JNIEnv* env, jclass, jboolean ok) {
    guardNative(env, KELM_NATIVE_NAME(LoginResult), [ok] { JavaNative::LoginResult(ok == JNI_TRUE); });
}

JNIEXPORT void JNICALL KELM_NATIVE(LogoutResult)(JNIEnv* env, jclass, jboolean ok) {
    guardNative(env, KELM_NATIVE_NAME(LogoutResult), [ok] { JavaNative::LogoutResult(ok == JNI_TRUE); });
}

// Both strings are converted on their own, so a null one becomes empty without affecting the
// other. Their bytes are GB2312, not UTF-8.
JNIEXPORT void JNICALL KELM_NATIVE(AccountLoginSuccess)(JNIEnv* env, jclass, jstring list,
                                                         jstring recent) {
    guardNative(env, KELM_NATIVE_NAME(AccountLoginSuccess), [&] {
        JavaNative::AccountLoginSuccess(kelmjni::jstring2str(env, list), kelmjni::jstring2str(env, recent));
    });
}

// The cast gives the lambda the same jint type as the jint(0) passed beside it.
JNIEXPORT jint JNICALL KELM_NATIVE(getRoleCTime)(JNIEnv* env, jclass) {
    return guardNative(env, KELM_NATIVE_NAME(getRoleCTime), jint(0), [] { return jint(JavaNative::getRoleCTime()); });
}

// The new string is a local reference that the VM releases after the native returns, so it must
// not be deleted here. Java sees null when the string could not be created.
JNIEXPORT jstring JNICALL KELM_NATIVE(getZoneName)(JNIEnv* env, jclass) {
    return guardNative(env, KELM_NATIVE_NAME(getZoneName), jstring(nullptr),
                       [env] { return kelmjni::newJavaString(env, JavaNative::getZoneName()); });
}

JNIEXPORT jint JNICALL KELM_NATIVE(getRoleZoneId)(JNIEnv* env, jclass) {
    return guardNative(env, KELM_NATIVE_NAME(getRoleZoneId), jint(0), [] { return jint(JavaNative::getRoleZoneId()); });
}

JNIEXPORT jstring JNICALL KELM_NATIVE(getRoleName)(JNIEnv* env, jclass) {
    return guardNative(env, KELM_NATIVE_NAME(getRoleName), jstring(nullptr),
                       [env] { return kelmjni::newJavaString(env, JavaNative::getRoleName()); });
}

JNIEXPORT jint JNICALL KELM_NATIVE(getRoleAccountID)(JNIEnv* env, jclass) {
    return guardNative(env, KELM_NATIVE_NAME(getRoleAccountID), jint(0),
                       [] { return jint(JavaNative::getRoleAccountID()); });
}

JNIEXPORT jint JNICALL KELM_NATIVE(getRoleLevelMTime)(JNIEnv* env, jclass) {
    return guardNative(env, KELM_NATIVE_NAME(getRoleLevelMTime), jint(0),
                       [] { return jint(JavaNative::getRoleLevelMTime()); });
}

JNIEXPORT jint JNICALL KELM_NATIVE(getRoleVip)(JNIEnv* env, jclass) {
    return guardNative(env, KELM_NATIVE_NAME(getRoleVip), jint(0), [] { return jint(JavaNative::getRoleVip()); });
}

JNIEXPORT jint JNICALL KELM_NATIVE(getRoleBalance)(JNIEnv* env, jclass) {
    return guardNative(env, KELM_NATIVE_NAME(getRoleBalance), jint(0),
                       [] { return jint(JavaNative::getRoleBalance()); });
}

JNIEXPORT jint JNICALL KELM_NATIVE(getRoleLevel)(JNIEnv* env, jclass) {
    return guardNative(env, KELM_NATIVE_NAME(getRoleLevel), jint(0), [] { return jint(JavaNative::getRoleLevel()); });
}

}  // extern "C"
