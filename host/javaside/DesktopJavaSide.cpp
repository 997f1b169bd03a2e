// The desktop stand-in for the host activity's Java side, over the C surface.
#include "host/javaside/DesktopJavaSide.h"

// Calls from the library enter through a C table of callbacks and are matched by exact name and
// signature against a fixed list. Accepted calls are recorded; text methods answer at once from
// the stored values, while some void methods queue a native callback. Queued callbacks wait for
// pump(), so a reply never runs inside the call that caused it.
const char* const DesktopJavaSide::kSettingPrefix = "java.";

namespace {

int callVoid(void* user, const char* name, const char* signature, const kelm_java_arg* args, size_t count)
{
    // The arguments are copied into owned values because the recorded call outlives the caller's
    // pointers. A text argument must not be null, since it is turned into a std::string.
    std::vector<DesktopJavaSide::Arg> list;
    for (size_t i = 0; i < count; ++i) {
        if (args[i].is_text)
            list.emplace_back(std::string(args[i].text));
        else
            list.emplace_back(args[i].number);
    }
    return static_cast<DesktopJavaSide*>(user)->callStaticVoid(name, signature, list) ? 1 : 0;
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
      }
{
    // The table points back at this very object, so a copy's table would still call into the
    // original.
    m_surface.user = this;
    m_surface.call_static_void = callVoid;
    m_surface.call_static_string = [](void* user, const char* name, const char* signature) -> const char* {
        auto* self = static_cast<DesktopJavaSide*>(user);
        // The pointer refers to m_lastText and holds until the next text call, which clears that
        // string even when it is refused. A known method without a value answers an empty text;
        // null means the call was refused.
        return self->callStaticString(name, signature, self->m_lastText) ? self->m_lastText.c_str() : nullptr;
    };
}

std::string DesktopJavaSide::value(const std::string& name, const std::string& fallback) const
{
    auto it = m_values.find(name);
    return it != m_values.end() ? it->second : fallback;
}

bool DesktopJavaSide::knows(const std::string& name, const std::string& signature) const
{
    auto it = m_signatures.find(name);
    // Removal is kept apart from the signature list, so restoreMethod can bring a method back by
    // name alone.
    return it != m_signatures.end() && it->second == signature && m_removed.count(name) == 0;
}

bool DesktopJavaSide::callStaticVoid(const std::string& name, const std::string& signature,
                                     const std::vector<Arg>& args)
{
    // knows() has to come first: a match means the signature is one of the listed, non-empty ones,
    // which back() needs. The final V is JNI's mark for a void return.
    if (!knows(name, signature) || signature.back() != 'V') return false;
    m_calls.push_back({name, signature, args});
    reply(name);
    return true;
}

bool DesktopJavaSide::callStaticString(const std::string& name, const std::string& signature, std::string& result)
{
    result.clear();
    if (!knows(name, signature) || signature != "()Ljava/lang/String;") return false;
    m_calls.push_back({name, signature, {}});
    result = value(name);
    return true;
}

void DesktopJavaSide::reply(const std::string& name)
{
    if (name == "doLogin") {
        const std::string list = value("serverList");
        const std::string recent = value("recentServers");
        // The texts are captured by value, so they live until the callback runs, and a later set()
        // does not alter a reply already queued.
        post([list, recent] { kelm_native_account_login_success(list.c_str(), recent.c_str()); });
    } else if (name == "Logout") {
        post([] { kelm_native_logout_result(1); });
    } else if (name == "ExchangeRedeemCode") {
        const std::string result = value("redeemResult", "0");
        post([result] { kelm_native_exchange_redeem_event(result.c_str()); });
    } else if (name == "exitgame") {
        // Takes effect at once, without waiting for pump().
        m_exitRequested = true;
    }
}

void DesktopJavaSide::removeMethod(const std::string& name) { m_removed.insert(name); }
void DesktopJavaSide::restoreMethod(const std::string& name) { m_removed.erase(name); }

std::vector<std::string> DesktopJavaSide::callNames() const
{
    std::vector<std::string> names;
    names.reserve(m_calls.size());
    for (const Call& c : m_calls) names.push_back(c.name);
    return names;
}

void DesktopJavaSide::post(std::function<void()> callback) { m_posted.push_back(std::move(callback)); }

size_t DesktopJavaSide::pump()
{
    std::vector<std::function<void()>> due;
    // Swapping the queue out lets a callback post another without disturbing this loop. If two are
    // due and the first posts a third, this pump answers 2 and the third runs on the next.
    due.swap(m_posted);
    for (auto& f : due) f();
    return due.size();
}
