#pragma once
// The Java side over JNI: every call finds the class and the static method
// afresh, clears any exception left pending and deletes its local references,
// so the frame loop (which never returns to Java) keeps no references alive.
#include <string>

#include "jni/bridge/JavaSide.h"

class JniJavaSide : public JavaSide {
public:
    // classPath in JNI form, e.g. "org/kelm/game/KelmActivity".
    explicit JniJavaSide(std::string classPath);

    bool callStaticVoid(const std::string& name, const std::string& signature,
                        const std::vector<JavaArg>& args) override;
    bool callStaticString(const std::string& name, const std::string& signature,
                          std::string& result) override;

private:
    std::string m_classPath;
};
