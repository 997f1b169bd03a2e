#pragma once
// The one seam through which the library calls its host's Java side: static
// methods of the host activity class, found by name and JNI signature.
#include <string>
#include <variant>
#include <vector>

// One argument of a static Java call: a Java int or a text (a java.lang.String).
using JavaArg = std::variant<int, std::string>;

class JavaSide {
public:
    virtual ~JavaSide() = default;
    // Calls the static void method. False when it cannot be found; nothing is called then.
    virtual bool callStaticVoid(const std::string& name, const std::string& signature,
                                const std::vector<JavaArg>& args) = 0;
    // Calls a static method that returns a java.lang.String; `result` gets its UTF-8
    // text (empty for null). False when the method cannot be found.
    virtual bool callStaticString(const std::string& name, const std::string& signature,
                                  std::string& result) = 0;
};

// Installs the Java side every bridge call goes through (not owned; nullptr:
// none, every method then counts as missing).
void setJavaSide(JavaSide* side);
JavaSide* getJavaSide();
