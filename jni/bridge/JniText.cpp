// Java strings to and from UTF-8 through UTF-16, and the GB2312 bytes of a Java string.
#include "jni/bridge/JniText.h"

#include "jni/bridge/Utf16Text.h"

namespace kelmjni {
namespace {

// Texts enter Java as UTF-16 units and come back as UTF-8 or as the charset bytes that Java's own
// getBytes produces. newJavaString and jstring2str clear a failed call's exception through this
// helper, because JNI allows hardly any call while one is pending; its answer tells whether there
// was one. Local references made here are deleted here, except the string newJavaString returns,
// which passes to its caller.
bool clearException(JNIEnv* env) {
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return true;
    }
    return false;
}

}  // namespace

jstring newJavaString(JNIEnv* env, const std::string& utf8) {
    const std::u16string units = utf8ToUtf16(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t), "jchar is UTF-16");
    jstring s = env->NewString(reinterpret_cast<const jchar*>(units.data()),
                               static_cast<jsize>(units.size()));
    clearException(env);
    return s;
}

std::string javaStringToUtf8(JNIEnv* env, jstring text) {
    if (text == nullptr) {
        return std::string();
    }
    const jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<size_t>(length), u'\0');
    if (length > 0) {
        env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(&units[0]));
    }
    return utf16ToUtf8(units);
}

std::string jstring2str(JNIEnv* env, jstring text) {
    if (text == nullptr) {
        return std::string();
    }
    std::string out;
    jclass stringClass = env->GetObjectClass(text);
    jmethodID getBytes = env->GetMethodID(stringClass, "getBytes", "(Ljava/lang/String;)[B");
    // GetMethodID reports a missing method with null and a pending NoSuchMethodError, so both have
    // to be dealt with before leaving.
    if (getBytes == nullptr) {
        clearException(env);
        env->DeleteLocalRef(stringClass);
        return out;
    }
    jstring charset = env->NewStringUTF("GB2312");
    jbyteArray bytes = charset ? static_cast<jbyteArray>(env->CallObjectMethod(text, getBytes, charset))
                               : nullptr;
    // A getBytes that threw has no usable result, so the pointer is dropped unread. A failed
    // NewStringUTF is cleared here as well.
    if (clearException(env)) {
        bytes = nullptr;
    }
    if (bytes != nullptr) {
        const jsize n = env->GetArrayLength(bytes);
        if (n > 0) {
            out.resize(static_cast<size_t>(n));
            env->GetByteArrayRegion(bytes, 0, n, reinterpret_cast<jbyte*>(&out[0]));
        }
        env->DeleteLocalRef(bytes);
    }
    if (charset != nullptr) {
        env->DeleteLocalRef(charset);
    }
    env->DeleteLocalRef(stringClass);
    return out;
}

}  // namespace kelmjni
