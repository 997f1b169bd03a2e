// JNI exports of the host activity's natives: argument conversion only, the
// work is in JavaNative.
#include <jni.h>

#include "jni/bridge/JavaNative.h"
#include "jni/bridge/JniText.h"

#define KELM_NATIVE(name) Java_org_kelm_game_KelmActivity_##name

extern "C" {

JNIEXPORT void JNICALL KELM_NATIVE(OpenGameExitUI)(JNIEnv*, jclass) { JavaNative::OpenGameExitUI(); }

JNIEXPORT void JNICALL KELM_NATIVE(SDKonCreateSuccess)(JNIEnv*, jclass) {
    JavaNative::SDKonCreateSuccess();
}

JNIEXPORT void JNICALL KELM_NATIVE(ExchangeRedeemEvent)(JNIEnv* env, jclass, jstring text) {
    JavaNative::ExchangeRedeemEvent(kelmjni::jstring2str(env, text));
}

JNIEXPORT void JNICALL KELM_NATIVE(ApplyPHPLoginInfo)(JNIEnv*, jclass) {
    JavaNative::ApplyPHPLoginInfo();
}

JNIEXPORT void JNICALL KELM_NATIVE(LogoutToLoginUINotUseLogin)(JNIEnv*, jclass) {
    JavaNative::LogoutToLoginUINotUseLogin();
}

JNIEXPORT void JNICALL KELM_NATIVE(LogoutToLoginUI)(JNIEnv*, jclass) { JavaNative::LogoutToLoginUI(); }

JNIEXPORT void JNICALL KELM_NATIVE(LoginResult)(JNIEnv*, jclass, jboolean ok) {
    JavaNative::LoginResult(ok == JNI_TRUE);
}

JNIEXPORT void JNICALL KELM_NATIVE(LogoutResult)(JNIEnv*, jclass, jboolean ok) {
    JavaNative::LogoutResult(ok == JNI_TRUE);
}

JNIEXPORT void JNICALL KELM_NATIVE(AccountLoginSuccess)(JNIEnv* env, jclass, jstring list,
                                                         jstring recent) {
    JavaNative::AccountLoginSuccess(kelmjni::jstring2str(env, list), kelmjni::jstring2str(env, recent));
}

JNIEXPORT jint JNICALL KELM_NATIVE(getRoleCTime)(JNIEnv*, jclass) { return JavaNative::getRoleCTime(); }

JNIEXPORT jstring JNICALL KELM_NATIVE(getZoneName)(JNIEnv* env, jclass) {
    return kelmjni::newJavaString(env, JavaNative::getZoneName());
}

JNIEXPORT jint JNICALL KELM_NATIVE(getRoleZoneId)(JNIEnv*, jclass) { return JavaNative::getRoleZoneId(); }

JNIEXPORT jstring JNICALL KELM_NATIVE(getRoleName)(JNIEnv* env, jclass) {
    return kelmjni::newJavaString(env, JavaNative::getRoleName());
}

JNIEXPORT jint JNICALL KELM_NATIVE(getRoleAccountID)(JNIEnv*, jclass) {
    return JavaNative::getRoleAccountID();
}

JNIEXPORT jint JNICALL KELM_NATIVE(getRoleLevelMTime)(JNIEnv*, jclass) {
    return JavaNative::getRoleLevelMTime();
}

JNIEXPORT jint JNICALL KELM_NATIVE(getRoleVip)(JNIEnv*, jclass) { return JavaNative::getRoleVip(); }

JNIEXPORT jint JNICALL KELM_NATIVE(getRoleBalance)(JNIEnv*, jclass) { return JavaNative::getRoleBalance(); }

JNIEXPORT jint JNICALL KELM_NATIVE(getRoleLevel)(JNIEnv*, jclass) { return JavaNative::getRoleLevel(); }

}  // extern "C"
