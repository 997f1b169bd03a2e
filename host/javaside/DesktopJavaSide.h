#pragma once
// The host activity's Java side on the desktop: knows the activity's static
// methods by exact name and JNI signature, answers the text methods from
// settings, records every call, and plays the channel SDK's replies back into
// the natives on the next pump() (the host calls it once per frame).
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "jni/bridge/JavaSide.h"

class DesktopJavaSide : public JavaSide {
public:
    struct Call {
        std::string name;
        std::string signature;
        std::vector<JavaArg> args;
    };

    // Settings read by the text methods ("java.<method name>", e.g.
    // "java.getAppPackageName") and by the replies: "java.serverList" and
    // "java.recentServers" (the account login's result), "java.redeemResult"
    // (the gift-code exchange's result text, default "0").
    static const char* const kSettingPrefix;

    DesktopJavaSide();

    bool callStaticVoid(const std::string& name, const std::string& signature,
                        const std::vector<JavaArg>& args) override;
    bool callStaticString(const std::string& name, const std::string& signature,
                          std::string& result) override;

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
    void reply(const std::string& name, const std::vector<JavaArg>& args);

    std::map<std::string, std::string> m_signatures;  // method name -> JNI signature
    std::set<std::string> m_removed;
    std::vector<Call> m_calls;
    std::vector<std::function<void()>> m_posted;
    bool m_exitRequested = false;
};
