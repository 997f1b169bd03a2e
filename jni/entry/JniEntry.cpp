// The library-load hook and the renderer's native start, as the Java side calls them.
#include <jni.h>

#include "jni/bridge/JavaNative.h"
#include "jni/bridge/JavaSide.h"
#include "jni/bridge/JniHelper.h"
#include "jni/bridge/JniJavaSide.h"
#include "jni/entry/BridgeLaunchHost.h"
#include "shell/app/ProcessEntry.h"

#define KELM_RENDERER_NATIVE(name) Java_org_kelm_game_KelmRenderer_##name

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*)
{
    kelmjni::setJavaVM(vm);
    static JniJavaSide side(KELM_ACTIVITY_CLASS);
    setJavaSide(&side);
    kelmjni::startLibrary();
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL KELM_RENDERER_NATIVE(nativeInit)(JNIEnv*, jobject, jint width, jint height)
{
    ProcessEntry::nativeInit(width, height);
}

JNIEXPORT void JNICALL KELM_RENDERER_NATIVE(nativeOnPause)(JNIEnv*, jobject) { ProcessEntry::enterBackground(); }

JNIEXPORT void JNICALL KELM_RENDERER_NATIVE(nativeOnResume)(JNIEnv*, jobject) { ProcessEntry::enterForeground(); }

}  // extern "C"
