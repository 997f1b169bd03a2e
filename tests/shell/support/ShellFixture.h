#pragma once
// Shared set-up for the installer and patch tests: a temporary storage root,
// user defaults and search paths reset, fakes for the login configuration and
// the Java side, and a test clock the workers read.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "shell/LaunchHost.h"
#include "shell/LoginConfigSource.h"
#include "support/TempDir.h"

namespace shelltest {

class FakeLoginConfig : public LoginConfigSource {
public:
    std::string release = "R1";
    std::string versionUrl, packageUrl, noticeUrl;
    std::string getConfigVersion() override { return release; }
    std::string getVersionUrl() override { return versionUrl; }
    std::string getPackageUrl() override { return packageUrl; }
    std::string getNoticeUrl() override { return noticeUrl; }
    void setHomePageUrl(const std::string& url) override {
        std::lock_guard<std::mutex> g(m);
        homePage = url;
    }
    void setNoticeResult(bool ok) override {
        noticeResult = ok;
        noticeReady = true;
    }
    std::string homePageUrl() {
        std::lock_guard<std::mutex> g(m);
        return homePage;
    }
    std::atomic<bool> noticeResult{false};
    std::atomic<bool> noticeReady{false};

private:
    std::mutex m;
    std::string homePage;
};

class FakeLaunchHost : public LaunchHost {
public:
    std::string packageName = "com.kelm.test";
    std::string externalRoot;
    std::string getAppPackageName() override { return packageName; }
    std::string getAppExternalRootPath() override { return externalRoot; }
};

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // What a new process on the same storage would see: fresh managers, user
    // defaults read again from their file.
    void newProcess();
    // Waits (yielding, never sleeping) until the patch run has ended; the
    // test clock moves on by stepMs per real millisecond when stepMs > 0.
    bool waitPatchEnd(int64_t stepMs = 0);
    bool waitInstallEnd(int64_t stepMs = 0);
    std::string storageRoot() const { return tmp.path() + "sd/"; }
    std::string workingFolder() const;

    testfs::TempDir tmp;
    FakeLoginConfig login;
    FakeLaunchHost host;
    std::atomic<int64_t> clockMS{1700000000000LL};
};

}  // namespace shelltest
