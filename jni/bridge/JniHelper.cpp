// The stored Java VM and the per-thread JNI environment, attaching the thread on demand.
#include "jni/bridge/JniHelper.h"

#include <atomic>

#include "engine/EngineLog.h"

namespace kelmjni {
namespace {
std::atomic<JavaVM*> g_vm{nullptr};
}

void setJavaVM(JavaVM* vm) { g_vm.store(vm); }
JavaVM* getJavaVM() { return g_vm.load(); }

JNIEnv* getEnv() {
    JavaVM* vm = g_vm.load();
    if (vm == nullptr) {
        return nullptr;
    }
    void* env = nullptr;
    const jint rc = vm->GetEnv(&env, JNI_VERSION_1_4);
    if (rc == JNI_OK) {
        return static_cast<JNIEnv*>(env);
    }
    if (rc == JNI_EDETACHED && vm->AttachCurrentThread(&env, nullptr) == JNI_OK) {
        return static_cast<JNIEnv*>(env);
    }
    engine::engineLog("JniHelper: failed to get the JNI environment (%d)", static_cast<int>(rc));
    return nullptr;
}

}  // namespace kelmjni
