#pragma once
// What the installer and the patch downloader need of the login module: the
// first login configuration entry and the notice flags. The start-up code
// installs an implementation over the login module; tests install fakes.
#include <string>

class LoginConfigSource {
public:
    virtual ~LoginConfigSource() = default;
    // Texts of the first login configuration entry ("" when there is none).
    virtual std::string getConfigVersion() = 0;
    virtual std::string getVersionUrl() = 0;
    virtual std::string getPackageUrl() = 0;
    virtual std::string getNoticeUrl() = 0;
    // Replaces the home page URL of the first entry. Called on the patch
    // worker thread: the implementation must guard the text it writes.
    virtual void setHomePageUrl(const std::string& url) = 0;
    // Sets the notice-result flag, then the notice-ready flag. Called on the
    // notice thread: both flags must be atomics.
    virtual void setNoticeResult(bool ok) = 0;
};

// nullptr restores the empty source (no entry; writes are dropped).
void setLoginConfigSource(LoginConfigSource* source);
LoginConfigSource& loginConfigSource();
