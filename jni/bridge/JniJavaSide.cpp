// The Java side over real JNI calls: class and static method looked up per call, local
// references released and pending exceptions cleared every time.
#include "jni/bridge/JniJavaSide.h"

#include <utility>

#include "engine/EngineLog.h"
#include "jni/bridge/JniHelper.h"
#include "jni/bridge/JniText.h"

namespace {

struct StaticMethod {
    jclass cls = nullptr;
    jmethodID id = nullptr;
};

// Finds the class and its static method; on failure clears the exception,
// releases the class reference and answers false.
bool findStatic(JNIEnv* env, const std::string& classPath, const std::string& name,
                const std::string& signature, StaticMethod& out) {
    out.cls = env->FindClass(classPath.c_str());
    if (out.cls == nullptr) {
        env->ExceptionClear();
        return false;
    }
    out.id = env->GetStaticMethodID(out.cls, name.c_str(), signature.c_str());
    if (out.id == nullptr) {
        env->ExceptionClear();
        env->DeleteLocalRef(out.cls);
        out.cls = nullptr;
        return false;
    }
    return true;
}

// Java arguments with the local string references they own.
class Arguments {
public:
    Arguments(JNIEnv* env, const std::vector<JavaArg>& args) : m_env(env) {
        m_values.reserve(args.size());
        for (const JavaArg& a : args) {
            jvalue v{};
            if (const int* i = std::get_if<int>(&a)) {
                v.i = *i;
            } else {
                jstring s = kelmjni::newJavaString(env, std::get<std::string>(a));
                m_strings.push_back(s);
                v.l = s;
            }
            m_values.push_back(v);
        }
    }
    ~Arguments() {
        for (jstring s : m_strings) {
            if (s != nullptr) m_env->DeleteLocalRef(s);
        }
    }
    Arguments(const Arguments&) = delete;
    Arguments& operator=(const Arguments&) = delete;
    const jvalue* values() const { return m_values.data(); }

private:
    JNIEnv* m_env;
    std::vector<jvalue> m_values;
    std::vector<jstring> m_strings;
};

// A Java method that threw must not leave the exception pending for the next call.
void clearThrown(JNIEnv* env, const std::string& name) {
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        engine::engineLog("JNI exception in %s", name.c_str());
    }
}

}  // namespace

JniJavaSide::JniJavaSide(std::string classPath) : m_classPath(std::move(classPath)) {}

bool JniJavaSide::callStaticVoid(const std::string& name, const std::string& signature,
                                 const std::vector<JavaArg>& args) {
    JNIEnv* env = kelmjni::getEnv();
    StaticMethod m;
    if (env == nullptr || !findStatic(env, m_classPath, name, signature, m)) {
        return false;
    }
    {
        Arguments jargs(env, args);
        env->CallStaticVoidMethodA(m.cls, m.id, jargs.values());
        clearThrown(env, name);
    }
    env->DeleteLocalRef(m.cls);
    return true;
}

bool JniJavaSide::callStaticString(const std::string& name, const std::string& signature,
                                   std::string& result) {
    result.clear();
    JNIEnv* env = kelmjni::getEnv();
    StaticMethod m;
    if (env == nullptr || !findStatic(env, m_classPath, name, signature, m)) {
        return false;
    }
    jobject text = env->CallStaticObjectMethodA(m.cls, m.id, nullptr);
    clearThrown(env, name);
    if (text != nullptr) {
        result = kelmjni::javaStringToUtf8(env, static_cast<jstring>(text));
        env->DeleteLocalRef(text);
    }
    env->DeleteLocalRef(m.cls);
    return true;
}
