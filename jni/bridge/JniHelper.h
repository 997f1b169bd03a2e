#pragma once
// The process's Java VM and the current thread's JNI environment.
#include <jni.h>

namespace kelmjni {

void setJavaVM(JavaVM* vm);
JavaVM* getJavaVM();
// The calling thread's environment, attaching the thread when needed; nullptr
// without a VM or when attaching fails.
JNIEnv* getEnv();

}  // namespace kelmjni
