// Patch runs end to end: version files and packages served by nginx over
// HTTPS, failures from the fault server, retries driven by the test clock.
#include <gtest/gtest.h>

#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "shell/install/LaunchInitialManager.h"
#include "shell/patch/PatchAsynManager.h"
#include "support/FaultHttpServer.h"
#include "support/NginxTls.h"
#include "support/PatchFixture.h"
#include "support/ShellFixture.h"
#include "support/ZipBuilder.h"

using testfs::readFile;

namespace {

// The closing slash matters: version names are joined straight onto this, both for the files on
// disk and for PatchUrl.
const char* const kPackages = "pk/";

// Three overlapping versions, written once per process.
void writePackages() {
    static bool done = false;
    if (done) return;
    done = true;
    const std::string root = testhttp::NginxTls::shared().root() + kPackages;
    // The empty name makes the pk folder itself and has to come first, since mkdir creates a
    // single level.
    for (const char* v : {"", "v1", "v2", "v3"}) ::mkdir((root + v).c_str(), 0755);
    testzip::write(root + "v1/patch.zip", {{"a.txt", "a1"},
                                           {"b.txt", "b1"},
                                           {"platforms/com.kelm.test/p.txt", "p1"}});
    // b.txt is also in v1 and c.txt is also in v3, so a1, b2 and c3 end up together in the folder
    // only if the packages are unpacked in the order of the list.
    testzip::write(root + "v2/patch.zip", {{"b.txt", "b2"}, {"c.txt", "c2"}});
    testzip::write(root + "v3/patch.zip", {{"c.txt", "c3"}, {"d/e.txt", testzip::noise(70000, 3)}});
}

// A test calls prepare, then run, then applyPatch. The run downloads and unpacks on a worker; the
// record and the search paths change when applyPatch is called on the test's own thread. Between
// the two calls a test can look at the result before it is recorded.
class PatchRun : public shelltest::PatchFixture {
protected:
    void SetUp() override {
        PatchFixture::SetUp();
        writePackages();
    }

    // The installer's storage step over an installed release, with a recorded patch.
    void prepare(const std::string& recorded) {
        // The keys are written before the storage step, which reads the state an earlier start
        // left behind. With no recorded version the release of the patch is left empty as well, so
        // the pair stays consistent.
        ud()->setStringForKey("initial-installed-version", login.release);
        ud()->setStringForKey("patch-current-version", recorded);
        ud()->setStringForKey("patch-according-release", recorded.empty() ? "" : login.release);
        ASSERT_TRUE(LaunchInitialManager::getGlobalManager().initialSystemStorage());
        // Hands over the fixture's timing, so a test that wants other limits must change timing
        // before it calls prepare.
        mgr().setTiming(timing);
    }
    // Serves a version file named after the test case.
    std::string serveVersion(const std::string& name, const std::string& text) {
        // A name used twice overwrites the earlier version file, which is why the loops below add
        // a counter, as in walk0 and walk1.
        auto& tls = testhttp::NginxTls::shared();
        ::mkdir((tls.root() + name).c_str(), 0755);
        testfs::writeFile(tls.root() + name + "/version", text);
        return tls.url("/" + name + "/version");
    }
    // The list goes in exactly as given, so stray spaces and empty parts reach the parser. The
    // spaces around the equals signs are optional: other tests write the same keys without them.
    std::string versionText(const std::string& target, const std::string& list,
                            const std::string& release = "R1") {
        return "KelmBinaryRelease = " + release + "\nKelmGameVer = " + target + "\nVerList = " + list +
               "\nPatchUrl = " + testhttp::NginxTls::shared().url("/") + kPackages +
               "\nDownPageUrl = https://example.invalid/download\n";
    }
    // True means that the run was accepted and has ended, not that it succeeded; the outcome is in
    // getLastError. With clockStep left at 0 the test clock stands still during the wait.
    bool run(const std::string& versionUrl, const std::string& packageUrl = "https://h/patch.zip",
             int64_t clockStep = 0) {
        if (!mgr().initialConfig(packageUrl, versionUrl, workingFolder() + "patch/")) return false;
        if (!mgr().startAsynPatch()) return false;
        return waitPatchEnd(clockStep);
    }
    // The release is part of the folder name: R1 gives patch/_R1/ below the working folder.
    std::string patchFolder() { return workingFolder() + "patch/_R1/"; }
    PatchAsynManager::ProgressDetail progress() {
        PatchAsynManager::ProgressDetail p;
        mgr().stroageCurrentProgess(p);
        return p;
    }
};

}  // namespace

TEST_F(PatchRun, ThreeVersionsUnpackInOrderAndGoFirstInTheSearchPaths) {
    prepare("");
    // Taken before the run, to show later that the patch folders are put in front of the existing
    // paths and do not replace them.
    const std::string earlier = engine::FileUtils::getInstance()->getSearchPaths().back();
    ASSERT_TRUE(run(serveVersion("three", versionText("v3", "v1,v2,v3"))));
    EXPECT_EQ(0, mgr().getLastError());
    const auto p = progress();
    EXPECT_EQ((std::vector<std::string>{"v1", "v2", "v3"}), p.finished);
    EXPECT_EQ("patch_apply", p.name);
    EXPECT_EQ("v3", p.data);
    EXPECT_EQ(3u, p.count);
    EXPECT_EQ("https://example.invalid/download", login.homePageUrl());
    EXPECT_EQ("a1", readFile(patchFolder() + "a.txt"));
    EXPECT_EQ("b2", readFile(patchFolder() + "b.txt"));
    EXPECT_EQ("c3", readFile(patchFolder() + "c.txt"));
    EXPECT_EQ(testzip::noise(70000, 3), readFile(patchFolder() + "d/e.txt"));
    // The unpacked patch already counts as a change here, before it is recorded.
    EXPECT_TRUE(mgr().isPatchChanged());
    EXPECT_FALSE(mgr().isSystemReleaseChanged());

    mgr().applyPatch();
    // The record is written by applyPatch, not by the worker: a run that is never applied leaves
    // no new version here.
    EXPECT_EQ("v3", ud()->getStringForKey("patch-current-version"));
    EXPECT_EQ("R1", ud()->getStringForKey("patch-according-release"));
    // The downloaded package outlives the run and goes away with applyPatch; the resume test below
    // relies on that to read it in between.
    EXPECT_FALSE(testfs::exists(mgr().getTempPackagePath()));
    const std::string install = workingFolder() + "Resources/";
    const std::vector<std::string> paths = engine::FileUtils::getInstance()->getSearchPaths();
    // Must be an ASSERT: the lines below index up to paths[3] and expect the earlier path behind
    // those four.
    ASSERT_GE(paths.size(), 5u);
    // Patch folders come before the installed ones, and within each pair the platform folder comes
    // before the general one. A file in the patch therefore hides an installed file of the same
    // name.
    EXPECT_EQ(patchFolder() + "platforms/com.kelm.test/", paths[0]);
    EXPECT_EQ(patchFolder(), paths[1]);
    EXPECT_EQ(install + "platforms/com.kelm.test/", paths[2]);
    EXPECT_EQ(install, paths[3]);
    EXPECT_EQ(earlier, paths.back());
    // Found by its bare name because the platform folder is itself a search path.
    EXPECT_EQ(patchFolder() + "platforms/com.kelm.test/p.txt",
              engine::FileUtils::getInstance()->fullPathForFilename("p.txt"));

    // A later start on the same storage finds the patch recorded and applied.
    newProcess();
    // No run and no applyPatch follow in this second start, so it is the storage step that puts
    // the patch folder back into the search paths.
    prepare("v3");
    EXPECT_EQ("v3", mgr().getRecordedPatchVersion());
    EXPECT_EQ(patchFolder(), engine::FileUtils::getInstance()->getSearchPaths()[1]);
}

TEST_F(PatchRun, VersionListWalk) {
    struct Case {
        const char* what;
        std::string recorded, target, list;
        std::vector<std::string> fetched;
        int error;
    };
    // The walk takes the parts after the recorded version up to and including the target: v1 to v3
    // over v1,v2,v3 gives v2 and v3. With "v1, v2" the second part is " v2" and never equals v2;
    // even v1 is not fetched then, because a list that does not lead to the target fails as a
    // whole.
    const Case cases[] = {
        {"from v1 to v3", "v1", "v3", "v1,v2,v3", {"v2", "v3"}, 0},
        {"nothing recorded", "", "v3", "v1,v2,v3", {"v1", "v2", "v3"}, 0},
        {"empty parts are skipped", "", "v2", "v1,,v2", {"v1", "v2"}, 0},
        {"target before the recorded version", "v2", "v1", "v1,v2,v3", {}, -6},
        {"parts are not trimmed", "", "v2", "v1, v2", {}, -6},
        {"recorded version not in the list", "v0", "v2", "v1,v2", {}, -6},
        {"no list", "v1", "v2", "", {}, -6},
        {"target equals the recorded version", "v2", "v2", "v1,v2,v3", {}, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newProcess();
        prepare(c.recorded);
        // The run itself ends normally for the failing lists too, so this holds in each case and
        // the error is checked separately.
        ASSERT_TRUE(run(serveVersion("walk" + std::to_string(n++), versionText(c.target, c.list))));
        EXPECT_EQ(c.error, mgr().getLastError());
        EXPECT_EQ(c.fetched, progress().finished);
        if (c.error != 0) {
            EXPECT_EQ("patch_failcode", progress().report);
        }
        // Target and recorded version are equal in the last case alone: nothing is fetched and
        // nothing has changed.
        if (c.recorded == c.target) {
            EXPECT_FALSE(mgr().isPatchChanged());
        }
        mgr().applyPatch();  // as the world does; an unapplied run leaves its folder marked
    }
}

TEST_F(PatchRun, VersionFileErrors) {
    struct Case {
        const char* what;
        std::string text;
        const char* report;
        int error;
    };
    // The code -6 does not tell these apart, the report does: a missing key or a line without a
    // value gives patch_failcurl, while a target that is present but empty gives patch_failcode.
    // In the last case the padding of 600 characters makes the file too long, and the size limit
    // is reported rather than the padding line's lack of a value.
    const Case cases[] = {
        {"no target version", "KelmBinaryRelease=R1\nVerList=v1\n", "patch_failcurl", -6},
        {"no release", "KelmGameVer=v1\n", "patch_failcurl", -6},
        {"empty target version", "KelmBinaryRelease=R1\nKelmGameVer=\nVerList=v1\n", "patch_failcode", -6},
        {"a line without a value", "KelmBinaryRelease=R1\ngarbage line\nKelmGameVer=v1\n", "patch_failcurl", -6},
        {"over the size limit", "KelmBinaryRelease=R1\nKelmGameVer=v1\n#" + std::string(600, 'x') + "\n",
         "patch_failhost", -5},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newProcess();
        prepare("");
        ASSERT_TRUE(run(serveVersion("bad" + std::to_string(n++), c.text)));
        EXPECT_EQ(c.error, mgr().getLastError());
        EXPECT_EQ(c.report, progress().report);
        EXPECT_TRUE(progress().finished.empty());
    }
}

TEST_F(PatchRun, ANewReleaseFetchesNothingAndIsLeftToTheMainThread) {
    prepare("");
    // R2 differs from the installed R1. With R1 the same text would fetch three versions, as in
    // the first test.
    ASSERT_TRUE(run(serveVersion("newrel", versionText("v3", "v1,v2,v3", "R2"))));
    // A new release is not an error: callers have to ask isSystemReleaseChanged to notice it.
    EXPECT_EQ(0, mgr().getLastError());
    EXPECT_TRUE(mgr().isSystemReleaseChanged());
    EXPECT_TRUE(progress().finished.empty());
    // The download page is taken from the version file even though no package is fetched, so it is
    // there to send the player to.
    EXPECT_EQ("https://example.invalid/download", login.homePageUrl());
    mgr().applyPatch();  // does nothing for a new release
    EXPECT_EQ("", ud()->getStringForKey("patch-current-version"));
}

TEST_F(PatchRun, RunsThatDoNothing) {
    testhttp::FaultHttpServer fault;
    prepare("");
    // This package address does not end in patch.zip, and the run ends without asking for the
    // version file, which the request count below confirms.
    ASSERT_TRUE(run(fault.url("/version"), "https://h/package"));
    EXPECT_EQ(0, mgr().getLastError());
    ASSERT_TRUE(run("", "https://h/patch.zip"));
    EXPECT_EQ(0, mgr().getLastError());
    EXPECT_EQ(0, fault.requestCount());
    // Both runs count in the serial although neither did anything.
    EXPECT_EQ(2u, mgr().getLastPatchSerial());
    // A run in progress refuses a new configuration and a second start.
    testhttp::Route stall;
    // A stalled answer holds the run in progress, so the refusals below cannot race with its end.
    stall.stall = true;
    fault.route("/version", stall);
    ASSERT_TRUE(mgr().initialConfig("https://h/patch.zip", fault.url("/version"), workingFolder() + "patch/"));
    ASSERT_TRUE(mgr().startAsynPatch());
    EXPECT_FALSE(mgr().startAsynPatch());
    EXPECT_FALSE(mgr().initialConfig("", "", ""));
    // Closing the manager stops the run.
    ASSERT_TRUE(fault.waitForRequests(1));
    // The request has arrived and is stalled, so the manager is released in the middle of a
    // transfer. The run has to be over by the time this returns, because the fault server is a
    // local and goes away next.
    PatchAsynManager::releaseGlobalManager();
}

TEST_F(PatchRun, ACutDownloadResumesWithARangeRequestAndIsByteIdentical) {
    testhttp::FaultHttpServer fault;
    const std::string zipPath = tmp.path() + "big.zip";
    ASSERT_TRUE(testzip::write(zipPath, {{"big.bin", testzip::noise(50000, 9)}}, 0));
    const std::string zipBytes = readFile(zipPath);
    testhttp::Route pkg{zipBytes};
    // The archive holds 50000 bytes of noise, so a cut after 1000 bytes falls well inside it.
    pkg.cutAfter = 1000;
    pkg.cutTimes = 1;
    fault.route("/v1/patch.zip", pkg);
    // The package address is put together from PatchUrl, the version and the file name of the
    // package URL: here /v1/patch.zip, the route set above.
    fault.route("/version", {"KelmBinaryRelease=R1\nKelmGameVer=v1\nVerList=v1\nPatchUrl=" + fault.url("/")});
    prepare("");
    ASSERT_TRUE(run(fault.url("/version"), fault.url("/patch.zip")));
    EXPECT_EQ(0, mgr().getLastError());
    // Compares the joined download itself, byte for byte; this must happen before applyPatch,
    // which removes the file.
    EXPECT_EQ(zipBytes, readFile(mgr().getTempPackagePath()));
    EXPECT_EQ(testzip::noise(50000, 9), readFile(patchFolder() + "big.bin"));
    const auto seen = fault.requests();
    // One request for the version file, one for the package that was cut, and one for the rest.
    // Indexes 1 and 2 are therefore the two package requests.
    ASSERT_EQ(3u, seen.size());
    EXPECT_EQ("", seen[1].range);
    EXPECT_EQ("bytes=1000-", seen[2].range);
}

TEST_F(PatchRun, RetriesCountOnlyOncePerWindowOnTheTestClock) {
    struct Case {
        const char* what;
        bool failVersion;
        int64_t window;
    };
    // Each kind of download has its own window in milliseconds, measured on the test clock.
    const Case cases[] = {{"version file", true, 500}, {"package", false, 8000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testhttp::FaultHttpServer fault;
        fault.route("/v1/patch.zip", {"server error", 500});
        // When the version file fails the package is never asked for, so all requests counted
        // below are of the kind being tested.
        fault.route("/version", c.failVersion ? testhttp::Route{"down", 500}
                                              : testhttp::Route{"KelmBinaryRelease=R1\nKelmGameVer=v1\n"
                                                                "VerList=v1\nPatchUrl=" + fault.url("/")});
        newProcess();
        prepare("");
        ASSERT_TRUE(mgr().initialConfig(fault.url("/patch.zip"), fault.url("/version"),
                                        workingFolder() + "patch/"));
        ASSERT_TRUE(mgr().startAsynPatch());
        // In the package case the version file has already used one request, which must not be
        // taken for a retry: 21 requests then mean 20 for the package.
        const int before = c.failVersion ? 0 : 1;
        // Budget 1: the first failure counts, the rest retry at once until the window passes.
        ASSERT_TRUE(fault.waitForRequests(before + 20));
        EXPECT_TRUE(mgr().isPatching());
        EXPECT_EQ(1u, mgr().getRetryBudget());
        // Twenty requests have gone out with the clock standing still, yet the count is 1:
        // failures within one window count once.
        EXPECT_EQ(1u, mgr().getRetryCount());
        clockMS += c.window;  // not yet past the window
        // The extra five requests show that the worker went on after the clock moved. At exactly
        // 500 or 8000 ms it still retries; one more millisecond ends the run.
        ASSERT_TRUE(fault.waitForRequests(fault.requestCount() + 5));
        EXPECT_TRUE(mgr().isPatching());
        clockMS += 1;
        ASSERT_TRUE(waitPatchEnd());
        EXPECT_EQ(22, mgr().getLastError());
        EXPECT_EQ("patch_failcurl", progress().report);
        // The worker's end gives a fresh budget again.
        EXPECT_EQ(1u, mgr().getRetryBudget());
        // Both values are reset when the run ends, so the next run does not start with a used
        // budget.
        EXPECT_EQ(0u, mgr().getRetryCount());
    }
}

TEST_F(PatchRun, FailuresMapToTheirReports) {
    auto& tls = testhttp::NginxTls::shared();
    testhttp::FaultHttpServer fault;
    testhttp::Route stall;
    stall.stall = true;
    fault.route("/stall", stall);
    // The file has to exist, so that the two certificate cases fail on the certificate and not on
    // a missing file. Its address is not needed, as the cases use other hosts for the same path.
    serveVersion("ok", versionText("v1", "v1"));
    struct Case {
        const char* what;
        std::string url;
        const char* report;
        int error;
    };
    const Case cases[] = {
        {"nothing listens", "http://127.0.0.1:1/version", "patch_failnetwork", 7},
        {"stalled server", fault.url("/stall"), "patch_failtimeout", 28},
        {"untrusted certificate", tls.rogueUrl("/ok/version"), "patch_failcurl", 60},
        {"certificate for another host", tls.wrongHostUrl("/ok/version"), "patch_failcurl", 60},
        {"plain http to a host not allowed", "http://localhost:1/version", "patch_failcurl", 1},
    };
    // The test clock runs with real time here (it must, for the retry windows),
    // so only the stalled case gets the short time-out: a slow handshake in the
    // other cases must not read as a time-out.
    const int64_t shortTimeoutMs = 20000;
    // Read from a default Timing, because the loop changes the fixture's own copy and has to put
    // the usual value back after the stalled case.
    const int64_t usualTimeoutMs = PatchAsynManager::Timing{}.versionTimeoutMs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before prepare, which passes timing on to the manager.
        timing.versionTimeoutMs = c.error == 28 ? shortTimeoutMs : usualTimeoutMs;
        newProcess();
        prepare("");
        // The clock must advance while waiting: these failures are retried until their window has
        // passed, and with a step of 0 the run would not end.
        ASSERT_TRUE(run(c.url, "https://h/patch.zip", 100));
        EXPECT_EQ(c.error, mgr().getLastError());
        EXPECT_EQ(c.report, progress().report);
    }
    // A name lookup would leave loopback: the mapping of its code is checked alone.
    EXPECT_STREQ("patch_failhost", PatchAsynManager::reportForHttpCode(6));
    EXPECT_STREQ("patch_failnetwork", PatchAsynManager::reportForHttpCode(7));
    EXPECT_STREQ("patch_failtimeout", PatchAsynManager::reportForHttpCode(28));
    // A code without a report of its own falls back to patch_failcurl, as 1, 22 and 60 do in the
    // runs above.
    EXPECT_STREQ("patch_failcurl", PatchAsynManager::reportForHttpCode(35));
}

TEST_F(PatchRun, BrokenPackagesFailWithTheUnpackCodeAndApplyForgetsTheVersion) {
    testhttp::FaultHttpServer fault;
    const std::string evil = tmp.path() + "evil.zip";
    // Seen from patch/_R1/ the two steps up lead to the working folder, so an entry that got out
    // would land at escape.txt there, which is where the check below looks.
    ASSERT_TRUE(testzip::write(evil, {{"../../escape.txt", "x"}}));
    fault.route("/v1/patch.zip", {"this is no zip file"});
    fault.route("/v2/patch.zip", {readFile(evil)});
    struct Case {
        const char* version;
        int error;
    };
    // Bytes that are no archive give -10; an archive with an entry pointing out of the folder
    // gives -12.
    for (const Case& c : {Case{"v1", -10}, Case{"v2", -12}}) {
        SCOPED_TRACE(c.version);
        // The list starts at the recorded v0, so exactly one version is left to fetch and the
        // failure belongs to that package.
        fault.route("/version", {std::string("KelmBinaryRelease=R1\nKelmGameVer=") + c.version +
                                 "\nVerList=v0," + c.version + "\nPatchUrl=" + fault.url("/")});
        newProcess();
        prepare("v0");
        ASSERT_TRUE(run(fault.url("/version"), fault.url("/patch.zip")));
        EXPECT_EQ(c.error, mgr().getLastError());
        EXPECT_EQ("patch_failcode", progress().report);
        EXPECT_FALSE(testfs::exists(workingFolder() + "escape.txt"));
        // A failed run does not fall back to the version recorded before: applyPatch erases v0 as
        // well, and the next start begins with nothing recorded.
        mgr().applyPatch();
        EXPECT_EQ("", mgr().getRecordedPatchVersion());
        EXPECT_EQ("", ud()->getStringForKey("patch-current-version"));
    }
}

TEST_F(PatchRun, PackagesThatCannotBeUnpackedWholeAreNotRecordedAsApplied) {
    auto& tls = testhttp::NginxTls::shared();
    const std::string body = testzip::noise(20000, 21);
    struct Case {
        const char* version;
        std::vector<testzip::Entry> plain;
        std::vector<std::string> toolOptions;  // when set, the zip tool appends one more entry
    };
    // The first two get a readable entry and then one packed with a method or password given to
    // the tool. In the third, short.txt has 20000 bytes but is entered with 20010, ten more than
    // there are.
    const std::vector<Case> cases = {
        {"bzip2", {{"first.txt", "fine"}}, {"-Z", "bzip2"}},
        {"encrypted", {{"first.txt", "fine"}}, {"-P", "secret"}},
        {"short", {{"first.txt", "fine"}, {"short.txt", body, false, false, 20010}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // The case name serves as folder, target version and list entry at once, so PatchUrl plus
        // the version leads to this folder.
        const std::string folder = tls.root() + "unreadable/" + c.version + "/";
        ::mkdir((tls.root() + "unreadable").c_str(), 0755);
        ::mkdir(folder.c_str(), 0755);
        ::unlink((folder + "patch.zip").c_str());
        // Written before the tool runs, because the tool adds its entry to this archive.
        ASSERT_TRUE(testzip::write(folder + "patch.zip", c.plain));
        if (!c.toolOptions.empty()) {
            ASSERT_TRUE(testzip::writeWithTool(folder + "patch.zip", {{"more.txt", body}}, c.toolOptions));
        }
        newProcess();
        prepare("v0");
        const std::string text = std::string("KelmBinaryRelease = R1\nKelmGameVer = ") + c.version +
                                 "\nVerList = v0," + c.version + "\nPatchUrl = " + tls.url("/unreadable/") + "\n";
        ASSERT_TRUE(run(serveVersion(std::string("unreadable-") + c.version, text)));
        // One code for all three causes, so a caller cannot tell from it which entry was
        // unreadable.
        EXPECT_EQ(-14, mgr().getLastError());
        EXPECT_EQ("patch_failcode", progress().report);
        EXPECT_TRUE(progress().finished.empty());
        // first.txt is readable and comes first, yet it must not be on disk: such a package is
        // turned down before anything is written. The short package is left out of this check.
        if (!c.toolOptions.empty()) {
            EXPECT_FALSE(testfs::exists(patchFolder() + "first.txt"));
        }
        mgr().applyPatch();
        // Neither the new version nor the earlier v0 may remain.
        EXPECT_EQ("", mgr().getRecordedPatchVersion());
        EXPECT_EQ("", ud()->getStringForKey("patch-current-version"));
    }
}

TEST_F(PatchRun, DeletePatchClearsTheRecordAndTheFolder) {
    prepare("");
    ASSERT_TRUE(run(serveVersion("del", versionText("v1", "v1"))));
    // Without this there would be no record to clear, and the empty keys below would prove
    // nothing.
    mgr().applyPatch();
    ASSERT_TRUE(testfs::exists(patchFolder() + "a.txt"));
    mgr().deletePatch();
    EXPECT_EQ("", ud()->getStringForKey("patch-current-version"));
    EXPECT_EQ("", ud()->getStringForKey("patch-according-release"));
    // The folder itself stays, emptied, so later code can still count on it being there.
    EXPECT_TRUE(testfs::isDir(patchFolder()));
    EXPECT_EQ(0, testfs::countFiles(patchFolder()));
    // Writes the version key directly, with no run and no applyPatch in between.
    mgr().setStringForVersionCode("v9");
    EXPECT_EQ("v9", ud()->getStringForKey("patch-current-version"));
}

TEST_F(PatchRun, NoticeDownload) {
    auto& tls = testhttp::NginxTls::shared();
    testfs::writeFile(tls.root() + "notice.txt", "Maintenance at noon");
    prepare("");
    login.noticeUrl = tls.url("/notice.txt");
    // Returns before the notice has arrived; the result comes through the login object, whose
    // ready flag the loop below polls.
    ASSERT_TRUE(mgr().startGetNotice());
    while (!login.noticeReady) std::this_thread::yield();
    EXPECT_TRUE(login.noticeResult);
    EXPECT_EQ("Maintenance at noon", mgr().getNoticeData());

    // An error page is not a notice; a second request waits for the first.
    testhttp::FaultHttpServer fault;
    testhttp::Route stall;
    stall.stall = true;
    fault.route("/stall", stall);
    // The flag still holds true from the first notice. Left as it is, the next wait would end at
    // once and read the old result.
    login.noticeReady = false;
    login.noticeUrl = fault.url("/stall");
    ASSERT_TRUE(mgr().startGetNotice());
    ASSERT_TRUE(fault.waitForRequests(1));
    // Refused because the first request is known to be stalled at the server, not merely started.
    EXPECT_FALSE(mgr().startGetNotice());
    // Moves the clock past the time-out of the notice; until then the stalled request would hold
    // the loop below.
    clockMS += 5001;
    while (!login.noticeReady) std::this_thread::yield();
    EXPECT_FALSE(login.noticeResult);
    while (mgr().isNoticeRunning()) std::this_thread::yield();
    // The ready flag can be set before the notice run is over, hence the second wait above: a
    // start made too early would be refused, like the one at the stalled server.
    login.noticeReady = false;
    login.noticeUrl = tls.url("/no-such-notice");
    ASSERT_TRUE(mgr().startGetNotice());
    while (!login.noticeReady) std::this_thread::yield();
    EXPECT_FALSE(login.noticeResult);
    // The text of the first notice is gone after a failed download, so an outdated notice is not
    // shown again.
    EXPECT_EQ("", mgr().getNoticeData());
}

TEST_F(PatchRun, BackgroundAndIdleLockGiveAFreshBudget) {
    // No run is needed for this: the budget can be set and read on an idle manager.
    mgr().resumeRetry(7);
    EXPECT_EQ(7u, mgr().getRetryBudget());
    // Both this event and the idle lock below discard the raised budget and go back to 1, with the
    // count at 0.
    onApplicationBackgroundEvent(true);
    EXPECT_EQ(1u, mgr().getRetryBudget());
    EXPECT_EQ(0u, mgr().getRetryCount());
    // Raised again first, since otherwise the 1 left by the background event would hide whether
    // the idle lock does anything.
    mgr().resumeRetry(3);
    setAppScreenIdleLock(false);
    EXPECT_EQ(1u, mgr().getRetryBudget());
}
