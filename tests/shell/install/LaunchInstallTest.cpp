// The first-launch installer over a real package zip on a temporary storage
// root: first start, a second start of a new process, a release change, and
// the failure codes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "shell/install/LaunchInitialManager.h"
#include "shell/patch/PatchAsynManager.h"
#include "shell/patch/StroageOperateProgress.h"
#include "support/ShellFixture.h"
#include "support/ZipBuilder.h"

using testfs::readFile;

namespace {

// Runs the installer over small zip packages and checks the files, the stored version keys and the
// reported progress. A launch has a fixed order: initialSystemStorage prepares the folders and
// decides whether an install is needed, startAsynInitial unpacks on a thread, and applyInitial
// finishes once that thread has ended. The fixture swaps the package, the release and the storage
// root, and newProcess() separates one launch from the next. The stored keys carry over between
// launches and decide what the next one does.
class Install : public shelltest::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        usePackage({{"assets/Resources/scripts/main.lua", "print('hi')"},
                    {"assets/Resources/config/", ""},
                    {"assets/Resources/config/login.dat", testzip::noise(30000, 5)},
                    {"assets/Resources/platforms/com.kelm.test/icon.png", "png"},
                    {"assets/other/skip.txt", "no"},
                    {"lib/arm64/libgame.so", "elf"},
                    {"META-INF/MANIFEST.MF", "mf"}});
    }
    // A failed ASSERT leaves only this helper, not the test that called it.
    void usePackage(const std::vector<testzip::Entry>& entries) {
        const std::string apk = tmp.path() + "app.apk";
        ASSERT_TRUE(testzip::write(apk, entries));
        engine::FileUtils::getInstance()->setPackagePath(apk);
    }
    LaunchInitialManager& inst() { return LaunchInitialManager::getGlobalManager(); }
    engine::UserDefault* ud() { return engine::UserDefault::getInstance(); }
    std::string installFolder() { return workingFolder() + "Resources/"; }
    // One whole launch with no hold: storage step, install thread, apply.
    void launch() {
        // Without the hold the thread ends by itself, so waitInstallEnd() does not have to move
        // the test clock.
        inst().setEndHoldMs(0);
        ASSERT_TRUE(inst().initialSystemStorage());
        ASSERT_TRUE(inst().startAsynInitial());
        ASSERT_TRUE(waitInstallEnd());
        ASSERT_TRUE(inst().applyInitial());
    }
};

}  // namespace

TEST_F(Install, FirstStartInstallsTheFilteredEntriesAndRecordsTheRelease) {
    // Leftovers of an earlier life: patch records and an old file, but no installed version. The
    // storage step must treat this as a first start and drop them all.
    ud()->setStringForKey("patch-current-version", "v5");
    ud()->setStringForKey("patch-according-release", "R0");
    ASSERT_TRUE(StroageOperateProgress::createDirectoriesForFile(storageRoot(), "Pellosk/Vendrake/com.kelm.test/Resources/"));
    testfs::writeFile(installFolder() + "stale.txt", "old");

    EXPECT_EQ(LaunchInitialManager::NOT_PREPARED, inst().getState());
    ASSERT_TRUE(inst().initialSystemStorage());
    // The storage step runs once per process; a repeated call is refused and leaves the state as
    // it is.
    EXPECT_FALSE(inst().initialSystemStorage());
    EXPECT_EQ(LaunchInitialManager::PREPARED, inst().getState());
    EXPECT_EQ("", ud()->getStringForKey("patch-current-version"));
    EXPECT_EQ("", ud()->getStringForKey("patch-according-release"));
    // The old file is already gone here, before the install thread has started.
    EXPECT_FALSE(testfs::exists(installFolder() + "stale.txt"));
    EXPECT_TRUE(inst().isNeedInitial());
    const auto paths = engine::FileUtils::getInstance()->getSearchPaths();
    ASSERT_GE(paths.size(), 2u);
    // Paths point at the install folder even though it is still empty, with the package's own
    // platform folder ahead of the common one.
    EXPECT_EQ(installFolder() + "platforms/com.kelm.test/", paths[0]);
    EXPECT_EQ(installFolder(), paths[1]);
    EXPECT_EQ(workingFolder() + "patch/", PatchAsynManager::getGlobalManager().getStorageFolder());

    // The thread holds its final state for 500 ms of the test clock.
    ASSERT_TRUE(inst().startAsynInitial());
    EXPECT_TRUE(inst().isInitialing());
    while (inst().m_filesWritten.load() < 3) std::this_thread::yield();
    LaunchInitialManager::ProgressDetail p;
    // Polls until the final report appears. The test clock stands still meanwhile, so the thread
    // stays in its hold and the checks below see it there.
    do {
        inst().stroageCurrentProgess(p);
    } while (p.name != "install_complete");
    EXPECT_TRUE(inst().isInitialing());
    EXPECT_DOUBLE_EQ(1.0, p.ratio);
    EXPECT_EQ("R1", p.data);
    // Applying is refused while the thread is still holding, even though the progress already
    // shows 1.0.
    EXPECT_FALSE(inst().applyInitial());
    // The hold may begin just after this point, so the clock keeps moving.
    ASSERT_TRUE(waitInstallEnd(10));
    // The end of the thread only leads back to PREPARED; the installed state is reached through
    // applyInitial().
    EXPECT_EQ(LaunchInitialManager::PREPARED, inst().getState());
    EXPECT_EQ(0, inst().getLastError());
    EXPECT_EQ(inst().m_filesTotal.load(), inst().m_filesWritten.load());
    ASSERT_TRUE(inst().applyInitial());
    EXPECT_TRUE(inst().isInitialed());
    EXPECT_EQ("R1", ud()->getStringForKey("initial-installed-version"));

    EXPECT_EQ("print('hi')", readFile(installFolder() + "scripts/main.lua"));
    EXPECT_EQ(testzip::noise(30000, 5), readFile(installFolder() + "config/login.dat"));
    EXPECT_EQ("png", readFile(installFolder() + "platforms/com.kelm.test/icon.png"));
    // Of the seven entries, three are files under assets/Resources. The folder entry is not a
    // file, and the three entries outside that prefix are left out.
    EXPECT_EQ(3, testfs::countFiles(installFolder()));
    EXPECT_EQ(installFolder() + "scripts/main.lua",
              engine::FileUtils::getInstance()->fullPathForFilename("scripts/main.lua"));
}

TEST_F(Install, ASecondStartWithTheSameReleaseInstallsNothing) {
    launch();
    // An extra file inside the install folder would be lost in a reinstall, so finding it later
    // proves that the folder was not touched.
    testfs::writeFile(installFolder() + "marker.txt", "kept");
    newProcess();
    ASSERT_TRUE(inst().initialSystemStorage());
    EXPECT_FALSE(inst().isNeedInitial());
    // Returns true although there is nothing to do, and the state stays PREPARED, so a caller can
    // run the same sequence of calls for every launch.
    EXPECT_TRUE(inst().startAsynInitial());
    EXPECT_EQ(LaunchInitialManager::PREPARED, inst().getState());
    ASSERT_TRUE(inst().applyInitial());
    EXPECT_TRUE(inst().isInitialed());
    EXPECT_EQ("kept", readFile(installFolder() + "marker.txt"));
}

TEST_F(Install, AReleaseChangeReinstallsButKeepsTheRecordedPatch) {
    launch();
    testfs::writeFile(installFolder() + "marker.txt", "old release");
    ud()->setStringForKey("patch-current-version", "v3");
    // The patch was recorded against R1 and the release now becomes R2. Since an installed version
    // is known, the reinstall replaces the files but leaves the patch record, unlike on a first
    // start.
    ud()->setStringForKey("patch-according-release", "R1");
    newProcess();
    login.release = "R2";
    launch();
    EXPECT_FALSE(testfs::exists(installFolder() + "marker.txt"));
    EXPECT_EQ("print('hi')", readFile(installFolder() + "scripts/main.lua"));
    EXPECT_EQ("R2", ud()->getStringForKey("initial-installed-version"));
    EXPECT_EQ("v3", ud()->getStringForKey("patch-current-version"));
}

TEST_F(Install, UnpackFailuresMapToTheirReportsAndForceTheNextInstall) {
    const std::string body = testzip::noise(20000, 4);
    struct Case {
        const char* what;
        std::vector<testzip::Entry> entries;
        const char* report;
        int error;
        std::vector<std::string> toolOptions;  // when set, the zip tool appends one more entry
    };
    // Each row gives a package, the report name and the error code. In the first, "a" is written
    // as a file, so the folder needed for "a/b" cannot be made; in the second, "d" exists as a
    // folder when a file of that name comes. The short entry holds 20000 bytes but declares 30000.
    const std::vector<Case> cases = {
        {"folder in the way", {{"assets/Resources/a", "f"}, {"assets/Resources/a/b", "x"}}, "install_failstorage", -9, {}},
        {"file in the way", {{"assets/Resources/d/", ""}, {"assets/Resources/d", "x"}}, "install_failstorage", -15, {}},
        {"escaping name", {{"assets/Resources/../../../escape.txt", "x"}}, "install_failcode", -12, {}},
        {"damaged entry", {{"assets/Resources/bad.txt", "data", false, true}}, "install_failcode", -14, {}},
        {"entry shorter than declared", {{"assets/Resources/cut.txt", body, false, false, 30000}},
         "install_failcode", -14, {}},
        {"bzip2 entry", {{"assets/Resources/ok.txt", "fine"}}, "install_failcode", -14, {"-Z", "bzip2"}},
        {"encrypted entry", {{"assets/Resources/ok.txt", "fine"}}, "install_failcode", -14, {"-P", "secret"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts as a new process, so the state and the error of the case before it
        // cannot leak in.
        newProcess();
        usePackage(c.entries);
        if (!c.toolOptions.empty()) {
            // The tool adds its entry to the package just written, which gives one plain entry,
            // ok.txt, and one in a form the installer does not accept.
            ASSERT_TRUE(testzip::writeWithTool(tmp.path() + "app.apk", {{"assets/Resources/more.txt", body}},
                                               c.toolOptions));
        }
        inst().setEndHoldMs(0);
        ASSERT_TRUE(inst().initialSystemStorage());
        ASSERT_TRUE(inst().startAsynInitial());
        ASSERT_TRUE(waitInstallEnd());
        EXPECT_EQ(c.error, inst().getLastError());
        LaunchInitialManager::ProgressDetail p;
        inst().stroageCurrentProgess(p);
        EXPECT_EQ(c.report, p.report);
        // Applying succeeds even after a failed install, but the state stays PREPARED and no
        // version is recorded, which makes the next launch install again.
        ASSERT_TRUE(inst().applyInitial());
        EXPECT_EQ(LaunchInitialManager::PREPARED, inst().getState());
        EXPECT_EQ("", ud()->getStringForKey("initial-installed-version"));
        EXPECT_FALSE(testfs::exists(workingFolder() + "escape.txt"));
        if (!c.toolOptions.empty()) {
            // Not even the plain ok.txt may remain: one entry of an unsupported form leaves the
            // install folder without files.
            EXPECT_EQ(0, testfs::countFiles(installFolder()));
        }
    }
    // A missing package cannot be opened.
    newProcess();
    engine::FileUtils::getInstance()->setPackagePath(tmp.path() + "none.apk");
    inst().setEndHoldMs(0);
    ASSERT_TRUE(inst().initialSystemStorage());
    ASSERT_TRUE(inst().startAsynInitial());
    ASSERT_TRUE(waitInstallEnd());
    EXPECT_EQ(-10, inst().getLastError());
}

TEST_F(Install, AConfigurationWithoutReleaseStopsTheLaunch) {
    login.release = "";
    ASSERT_TRUE(inst().initialSystemStorage());
    // A placeholder stands in for the empty release, and the storage step still succeeds; the
    // error shows up only at the start of the install.
    EXPECT_EQ("<Initial>", inst().getTargetVersion());
    // The call returns true but no install is running afterwards, so the failure has to be read
    // from the error code and the report.
    EXPECT_TRUE(inst().startAsynInitial());
    EXPECT_EQ(-500001, inst().getLastError());
    LaunchInitialManager::ProgressDetail p;
    inst().stroageCurrentProgess(p);
    EXPECT_EQ("install_failcode", p.report);
    EXPECT_FALSE(inst().isInitialing());
}

TEST_F(Install, AnEmptyExternalRootKeepsTheDefault) {
    struct stat st;
    // On a machine that has this folder the test would work on real storage, so it is skipped
    // there.
    if (::stat("/mnt/sdcard", &st) == 0) GTEST_SKIP() << "/mnt/sdcard exists on this machine";
    host.externalRoot = "";
    // The result is left unchecked, since only the chosen paths matter here and the folder does
    // not exist on this machine.
    inst().initialSystemStorage();
    EXPECT_EQ("/mnt/sdcard/", inst().getWritableRootPath());
    EXPECT_EQ("/mnt/sdcard/Pellosk/Vendrake/com.kelm.test/Resources/", inst().getInstallPath());
    host.externalRoot = tmp.path() + "noslash";
    // The storage step is refused a second time within one process, so the new root takes effect
    // only after this. It was given without a closing slash, which the installer adds.
    newProcess();
    inst().initialSystemStorage();
    EXPECT_EQ(tmp.path() + "noslash/", inst().getWritableRootPath());
}
