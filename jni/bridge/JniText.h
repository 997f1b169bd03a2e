#pragma once
// Texts across the JNI boundary.
#include <jni.h>

#include <string>

namespace kelmjni {

// A new local java.lang.String holding the UTF-8 text (characters outside the
// BMP survive); nullptr when the VM is out of memory (exception cleared).
jstring newJavaString(JNIEnv* env, const std::string& utf8);
// UTF-8 text of a Java string; empty for null.
std::string javaStringToUtf8(JNIEnv* env, jstring text);
// The string's bytes in the character set "GB2312" (String.getBytes); empty for
// null, for an empty string and when the conversion fails.
std::string jstring2str(JNIEnv* env, jstring text);

}  // namespace kelmjni
