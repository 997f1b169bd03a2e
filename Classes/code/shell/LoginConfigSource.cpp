// The installed login configuration source, and the empty one used before start-up
// installs it.
#include "shell/LoginConfigSource.h"

#include <atomic>

namespace {

// Lets callers use the source without a null check before start-up has installed one.
class EmptyLoginConfig : public LoginConfigSource {
public:
    std::string getConfigVersion() override { return std::string(); }
    std::string getVersionUrl() override { return std::string(); }
    std::string getPackageUrl() override { return std::string(); }
    std::string getNoticeUrl() override { return std::string(); }
    void setHomePageUrl(const std::string&) override {}
    void setNoticeResult(bool) override {}
};

EmptyLoginConfig g_empty;
// Holds a plain pointer and never deletes it, so an installed source must outlive its use.
std::atomic<LoginConfigSource*> g_source{nullptr};

}  // namespace

void setLoginConfigSource(LoginConfigSource* source) { g_source = source; }

LoginConfigSource& loginConfigSource() {
    // Loaded once, so the null test and the returned reference agree even if another thread
    // changes the source in between.
    LoginConfigSource* s = g_source.load();
    return s ? *s : g_empty;
}
