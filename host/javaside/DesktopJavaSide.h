#pragma once
// The host activity's Java side on the desktop: knows the activity's static
// methods by exact name and JNI signature, answers the text methods from its
// values, records every call, and plays the channel SDK's replies back into
// the natives on the next pump() (the host calls it once per frame). The
// library reaches it through the C surface (surface()).
#include <functional>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "kelm/kelm.h"

class DesktopJavaSide {
public:
    // One argument of a call: a Java int or a text.
    using Arg = std::variant<int, std::string>;
    struct Call {
        std::string name;
        std::string signature;
        std::vector<Arg> args;
    };

    // Values read by the text methods (by method name, e.g. "getAppPackageName")
    // and by the replies: "serverList" and "recentServers" (the account login's
    // result), "redeemResult" (the gift-code exchange's result text, default "0").
    // The host's settings name them "java.<name>".
    static const char* const kSettingPrefix;

    DesktopJavaSide();

    void set(const std::string& name, const std::string& value) { m_values[name] = value; }
    std::string value(const std::string& name, const std::string& fallback = std::string()) const;

    // The table of callbacks to install with kelm_set_java_side; lives as long as this.
    const kelm_java_side* surface() const { return &m_surface; }

    bool callStaticVoid(const std::string& name, const std::string& signature, const std::vector<Arg>& args);
    bool callStaticString(const std::string& name, const std::string& signature, std::string& result);

    // Makes a method missing (as on a Java side without it), or known again.
    void removeMethod(const std::string& name);
    void restoreMethod(const std::string& name);

    const std::vector<Call>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    // Names of the recorded calls, in order.
    std::vector<std::string> callNames() const;

    // Runs a native callback on the next pump(), as the Java side would.
    void post(std::function<void()> callback);
    // Runs the callbacks posted before this pump; answers how many ran.
    size_t pump();

    // True once the library asked the Java side to leave the game.
    bool exitRequested() const { return m_exitRequested; }

private:
    bool knows(const std::string& name, const std::string& signature) const;
    void reply(const std::string& name);

    std::map<std::string, std::string> m_signatures;  // method name -> JNI signature
    std::map<std::string, std::string> m_values;
    std::set<std::string> m_removed;
    std::vector<Call> m_calls;
    std::vector<std::function<void()>> m_posted;
    bool m_exitRequested = false;
    std::string m_lastText;  // the text answered last, alive until the next call
    kelm_java_side m_surface;
};
