#include "host/javaside/DesktopJavaSide.h"

#include "framework/service/Settings.h"
#include "jni/bridge/JavaNative.h"

const char* const DesktopJavaSide::kSettingPrefix = "java.";

namespace {

std::string setting(const std::string& key, const std::string& fallback = std::string()) {
    return Tarvik::Settings::instance().get(DesktopJavaSide::kSettingPrefix + key, fallback);
}

}  // namespace

DesktopJavaSide::DesktopJavaSide()
    : m_signatures{
          {"openURLInSystemExplorer", "(Ljava/lang/String;)V"},
          {"getAppPackageName", "()Ljava/lang/String;"},
          {"getAppExternalRootPath", "()Ljava/lang/String;"},
          {"ActivatePayActivity", "(Ljava/lang/String;ILjava/lang/String;I)V"},
          {"getUID", "()Ljava/lang/String;"},
          {"getCurTime", "()Ljava/lang/String;"},
          {"getServerKey", "()Ljava/lang/String;"},
          {"ExchangeRedeemCode", "(ILjava/lang/String;)V"},
          {"doLogin", "()V"},
          {"Logout", "()V"},
          {"exitgame", "()V"},
          {"onBackKeyDown", "()V"},
          {"CreateRole", "()V"},
          {"LoginRole", "()V"},
          {"UpdateLevel", "()V"},
      } {}

bool DesktopJavaSide::knows(const std::string& name, const std::string& signature) const {
    auto it = m_signatures.find(name);
    return it != m_signatures.end() && it->second == signature && m_removed.count(name) == 0;
}

bool DesktopJavaSide::callStaticVoid(const std::string& name, const std::string& signature,
                                     const std::vector<JavaArg>& args) {
    if (!knows(name, signature) || signature.back() != 'V') {
        return false;
    }
    m_calls.push_back({name, signature, args});
    reply(name, args);
    return true;
}

bool DesktopJavaSide::callStaticString(const std::string& name, const std::string& signature,
                                       std::string& result) {
    result.clear();
    if (!knows(name, signature) || signature != "()Ljava/lang/String;") {
        return false;
    }
    m_calls.push_back({name, signature, {}});
    result = setting(name);
    return true;
}

void DesktopJavaSide::reply(const std::string& name, const std::vector<JavaArg>&) {
    if (name == "doLogin") {
        const std::string list = setting("serverList");
        const std::string recent = setting("recentServers");
        post([list, recent] { JavaNative::AccountLoginSuccess(list, recent); });
    } else if (name == "Logout") {
        post([] { JavaNative::LogoutResult(true); });
    } else if (name == "ExchangeRedeemCode") {
        const std::string result = setting("redeemResult", "0");
        post([result] { JavaNative::ExchangeRedeemEvent(result); });
    } else if (name == "exitgame") {
        m_exitRequested = true;
    }
}

void DesktopJavaSide::removeMethod(const std::string& name) { m_removed.insert(name); }
void DesktopJavaSide::restoreMethod(const std::string& name) { m_removed.erase(name); }

std::vector<std::string> DesktopJavaSide::callNames() const {
    std::vector<std::string> names;
    names.reserve(m_calls.size());
    for (const Call& c : m_calls) {
        names.push_back(c.name);
    }
    return names;
}

void DesktopJavaSide::post(std::function<void()> callback) { m_posted.push_back(std::move(callback)); }

size_t DesktopJavaSide::pump() {
    std::vector<std::function<void()>> due;
    due.swap(m_posted);
    for (auto& f : due) {
        f();
    }
    return due.size();
}
