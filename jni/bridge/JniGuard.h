#pragma once
// Exported natives never let a C++ exception reach the Java VM: each runs its
// body through guardNative, which logs the exception with the entry point's
// name, raises a java.lang.RuntimeException in the calling Java code and
// answers a neutral value.
#include <jni.h>

#include <exception>

namespace kelmjni {

// Logs "<entry>: uncaught exception: <cause>" and, when env is set and no Java
// exception is pending, throws a java.lang.RuntimeException with that text.
void reportUncaught(JNIEnv* env, const char* entry, const char* cause);

template <typename R, typename F>
R guardNative(JNIEnv* env, const char* entry, R onError, F&& body)
{
    try {
        return body();
    } catch (const std::exception& e) {
        reportUncaught(env, entry, e.what());
    } catch (...) {
        reportUncaught(env, entry, "an exception of unknown type");
    }
    return onError;
}

template <typename F>
void guardNative(JNIEnv* env, const char* entry, F&& body)
{
    guardNative(env, entry, 0, [&body] {
        body();
        return 0;
    });
}

}  // namespace kelmjni
