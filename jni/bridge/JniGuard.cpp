// Reporting an exception that reached an exported native: the engine log and a Java exception.
#include "jni/bridge/JniGuard.h"

#include <string>

#include "engine/EngineLog.h"

namespace kelmjni {

void reportUncaught(JNIEnv* env, const char* entry, const char* cause)
{
    const std::string text = std::string(entry) + ": uncaught exception: " + cause;
    engine::engineLog("%s", text.c_str());
    if (env == nullptr || env->ExceptionCheck()) return;
    jclass runtime = env->FindClass("java/lang/RuntimeException");
    if (runtime == nullptr) return;  // FindClass left its own exception pending
    env->ThrowNew(runtime, text.c_str());
    env->DeleteLocalRef(runtime);
}

}  // namespace kelmjni
