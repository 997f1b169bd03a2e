// The C-callback Java side of desktop hosts, kept apart from the JNI one.
#include "jni/desktop/HostJavaSide.h"

// Passes the library's Java calls on to the host's callback table and answers false when a
// callback is missing, the void call returns zero or the string call returns null.
bool HostJavaSide::callStaticVoid(const std::string& name, const std::string& signature,
                                  const std::vector<JavaArg>& args)
{
    if (m_side.call_static_void == nullptr) return false;
    std::vector<kelm_java_arg> out;
    out.reserve(args.size());
    for (const JavaArg& a : args) {
        kelm_java_arg c{};
        if (const std::string* text = std::get_if<std::string>(&a)) {
            c.is_text = 1;
            // Borrowed from args, not copied: the pointer holds only while args lives, so a host
            // that keeps the text must copy it.
            c.text = text->c_str();
        } else {
            c.number = std::get<int>(a);
        }
        out.push_back(c);
    }
    return m_side.call_static_void(m_side.user, name.c_str(), signature.c_str(), out.data(), out.size()) != 0;
}

bool HostJavaSide::callStaticString(const std::string& name, const std::string& signature, std::string& result)
{
    result.clear();
    if (m_side.call_static_string == nullptr) return false;
    const char* text = m_side.call_static_string(m_side.user, name.c_str(), signature.c_str());
    if (text == nullptr) return false;
    // An empty text still counts as an answer; only null means failure.
    result = text;
    return true;
}
