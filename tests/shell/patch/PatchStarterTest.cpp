// The gateway session's patch start: URLs from the login entry or their defaults.
#include <gtest/gtest.h>

#include "framework/service/Settings.h"
#include "shell/install/LaunchInitialManager.h"
#include "shell/patch/PatchAsynManager.h"
#include "shell/patch/ShellPatchStarter.h"
#include "support/FaultHttpServer.h"
#include "support/ShellFixture.h"

namespace {

// Checks where ShellPatchStarter takes its URLs from and that it can start a PatchAsynManager run.
// The fixture's login.versionUrl is used when it is set; when it is empty, the version URL comes
// from the kDefaultVersionUrlSetting setting. A local HTTP server records the paths asked for,
// which shows the source each run took.
class PatchStarterTest : public shelltest::ShellFixture {};

}  // namespace

// The part after the last slash is replaced by patch.zip: a/version gives a/patch.zip, and a bare
// version, with no slash, gives patch.zip alone.
TEST_F(PatchStarterTest, DefaultPackageUrlFollowsTheVersionUrl) {
    EXPECT_EQ("https://h/a/patch.zip", ShellPatchStarter::defaultPackageUrl("https://h/a/version"));
    EXPECT_EQ("patch.zip", ShellPatchStarter::defaultPackageUrl("version"));
}

TEST_F(PatchStarterTest, StartsARunFromTheLoginEntryOrTheDefaultSetting) {
    testhttp::FaultHttpServer fault;
    fault.route("/cfg/version", {"KelmBinaryRelease=R1\nKelmGameVer=v1\n"});
    fault.route("/dflt/version", {"KelmBinaryRelease=R1\nKelmGameVer=v1\n"});
    ASSERT_TRUE(LaunchInitialManager::getGlobalManager().initialSystemStorage());
    ShellPatchStarter starter;
    PatchAsynManager::Timing t;
    t.endHoldMaxMs = 0;
    PatchAsynManager::getGlobalManager().setTiming(t);

    login.versionUrl = fault.url("/cfg/version");
    ASSERT_TRUE(starter.startPatchCheck());
    ASSERT_TRUE(waitPatchEnd());
    EXPECT_FALSE(starter.isPatchRunning());
    EXPECT_EQ(workingFolder() + "patch/", PatchAsynManager::getGlobalManager().getStorageFolder());

    login.versionUrl.clear();
    Tarvik::Settings::instance().set(ShellPatchStarter::kDefaultVersionUrlSetting, fault.url("/dflt/version"));
    ASSERT_TRUE(starter.startPatchCheck());
    ASSERT_TRUE(waitPatchEnd());
    Tarvik::Settings::instance().remove(ShellPatchStarter::kDefaultVersionUrlSetting);
    const auto seen = fault.requests();
    // One request per run: with this version text neither run goes on to ask the server for a
    // package.
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ("/cfg/version", seen[0].path);
    EXPECT_EQ("/dflt/version", seen[1].path);
}
