#pragma once
// The Java side a desktop host installs through the C surface: the library's
// JavaSide seam over the host's table of callbacks.
#include "jni/bridge/JavaSide.h"
#include "kelm/kelm.h"

class HostJavaSide : public JavaSide {
public:
    explicit HostJavaSide(const kelm_java_side& side) : m_side(side) {}

    bool callStaticVoid(const std::string& name, const std::string& signature,
                        const std::vector<JavaArg>& args) override;
    bool callStaticString(const std::string& name, const std::string& signature,
                          std::string& result) override;

private:
    kelm_java_side m_side;
};
