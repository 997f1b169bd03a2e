// The library-load hook and the renderer's native start, as the Java side calls them.
// An exception never crosses into the VM (JniGuard).
#include <jni.h>

#include "jni/bridge/JavaNative.h"
#include "jni/bridge/JavaSide.h"
#include "jni/bridge/JniGuard.h"
#include "jni/bridge/JniHelper.h"
#include "jni/bridge/JniJavaSide.h"
#include "jni/entry/BridgeLaunchHost.h"
#include "shell/app/ProcessEntry.h"

#define KELM_RENDERER_NATIVE(name) Java_org_kelm_game_KelmRenderer_##name
#define KELM_RENDERER_NAME(name) "Java_org_kelm_game_KelmRenderer_" #name

using kelmjni::guardNative;

extern "C" {

// A start that throws answers JNI_ERR: System.loadLibrary then fails in Java.
JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*)
{
    void* env = nullptr;
    if (vm->GetEnv(&env, JNI_VERSION_1_4) != JNI_OK) env = nullptr;
    return guardNative(static_cast<JNIEnv*>(env), "JNI_OnLoad", jint(JNI_ERR), [vm] {
        kelmjni::setJavaVM(vm);
        static JniJavaSide side(KELM_ACTIVITY_CLASS);
        setJavaSide(&side);
        kelmjni::startLibrary();
        return jint(JNI_VERSION_1_4);
    });
}

JNIEXPORT void JNICALL KELM_RENDERER_NATIVE(nativeInit)(JNIEnv* env, jobject, jint width, jint height)
{
    guardNative(env, KELM_RENDERER_NAME(nativeInit), [=] { ProcessEntry::nativeInit(width, height); });
}

JNIEXPORT void JNICALL KELM_RENDERER_NATIVE(nativeOnPause)(JNIEnv* env, jobject)
{
    guardNative(env, KELM_RENDERER_NAME(nativeOnPause), [] { ProcessEntry::enterBackground(); });
}

JNIEXPORT void JNICALL KELM_RENDERER_NATIVE(nativeOnResume)(JNIEnv* env, jobject)
{
    guardNative(env, KELM_RENDERER_NAME(nativeOnResume), [] { ProcessEntry::enterForeground(); });
}

}  // extern "C"
