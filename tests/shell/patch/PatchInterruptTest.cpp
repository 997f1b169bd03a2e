// Patch runs stopped part way through a version, by the run's own callback and
// by SIGKILL of a process doing the run, then started again against a server
// that announces the old version or the new one: every start ends with a
// folder that is exactly one whole version, and the record names that one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <map>
#include <thread>

#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "shell/install/LaunchInitialManager.h"
#include "shell/patch/PatchAsynManager.h"
#include "shell/patch/PatchFolderMark.h"
#include "support/NginxTls.h"
#include "support/PatchFixture.h"
#include "support/PatchChild.h"
#include "support/ShellFixture.h"
#include "support/SpoiledFile.h"
#include "support/ZipBuilder.h"

namespace {

using Tree = std::map<std::string, std::string>;

const char* const kPackages = "interrupted/";

// v2 rewrites b.txt, then writes a large new file (the one a stopped run is
// caught in), then rewrites c.txt.
const Tree& v1Files() {
    static const Tree t{{"a.txt", "a1"}, {"b.txt", "b1"}, {"c.txt", testzip::noise(30000, 1)}};
    return t;
}
const Tree& v2Files() {
    static const Tree t{{"a.txt", "a1"},
                        {"b.txt", "b2"},
                        {"c.txt", "c2"},
                        {"d/e.txt", testzip::noise(1 << 20, 2)}};
    return t;
}

void writePackages() {
    static bool done = false;
    if (done) return;
    done = true;
    const std::string root = testhttp::NginxTls::shared().root() + kPackages;
    for (const char* v : {"", "v1", "v2"}) ::mkdir((root + v).c_str(), 0755);
    const Tree& one = v1Files();
    const Tree& two = v2Files();
    testzip::write(root + "v1/patch.zip",
                   {{"a.txt", one.at("a.txt")}, {"b.txt", one.at("b.txt")}, {"c.txt", one.at("c.txt")}});
    testzip::write(root + "v2/patch.zip",
                   {{"b.txt", two.at("b.txt")}, {"d/e.txt", two.at("d/e.txt")}, {"c.txt", two.at("c.txt")}});
}

Tree* g_tree;
std::string g_treeRoot;
// Files are compared by size and digest, so a failure prints short lines.
std::string digest(const std::string& bytes) {
    uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ULL;
    return std::to_string(bytes.size()) + " bytes, fnv " + std::to_string(h);
}

Tree digests(const Tree& files) {
    Tree t;
    for (const auto& f : files) t[f.first] = digest(f.second);
    return t;
}

int addToTree(const char* path, const struct stat* st, int flag, struct FTW*) {
    if (flag == FTW_F && S_ISREG(st->st_mode))
        (*g_tree)[std::string(path).substr(g_treeRoot.size())] = digest(testfs::readFile(path));
    else if (flag == FTW_F)
        (*g_tree)[std::string(path).substr(g_treeRoot.size())] = "<not a regular file>";
    return 0;
}

// Every file below folder with its bytes.
Tree treeOf(const std::string& folder) {
    Tree t;
    g_tree = &t;
    g_treeRoot = folder;
    ::nftw(folder.c_str(), addToTree, 16, FTW_PHYS);
    return t;
}

class PatchRunInterrupted : public shelltest::PatchFixture {
protected:
    enum class Stop { Callback, Kill };

    void SetUp() override {
        PatchFixture::SetUp();
        writePackages();
    }
    std::string patchFolder() { return workingFolder() + "patch/_R1/"; }
    std::string recorded() { return ud()->getStringForKey("patch-current-version"); }

    // A start of the program on the same storage, up to the patch run's set-up.
    void start() {
        newProcess();
        ASSERT_TRUE(LaunchInitialManager::getGlobalManager().initialSystemStorage());
        mgr().setTiming(timing);
    }
    std::string versionUrl(const std::string& target) {
        auto& tls = testhttp::NginxTls::shared();
        const std::string name = "interrupted-" + target;
        ::mkdir((tls.root() + name).c_str(), 0755);
        testfs::writeFile(tls.root() + name + "/version",
                          "KelmBinaryRelease = R1\nKelmGameVer = " + target +
                              "\nVerList = v1,v2\nPatchUrl = " + tls.url("/") + kPackages + "\n");
        return tls.url("/" + name + "/version");
    }
    bool startRun(const std::string& url) {
        return mgr().initialConfig("https://h/patch.zip", url, workingFolder() + "patch/") &&
               mgr().startAsynPatch();
    }
    // One whole run, applied by the main thread as the world does.
    void runAndApply(const std::string& url, int64_t clockStepMs = 0) {
        ASSERT_TRUE(startRun(url));
        ASSERT_TRUE(waitPatchEnd(clockStepMs));
        mgr().applyPatch();
    }
    std::string fifo() { return patchFolder() + "d/e.txt"; }

    // Whole v1 recorded, then a run towards v2 stopped after its first
    // rewritten entry: the large new entry is a fifo nobody drains, so the run
    // cannot get past it (the fifo is removed again once the run is stopped).
    void interruptTowardsV2(Stop how) {
        ud()->setStringForKey("initial-installed-version", login.release);
        start();
        runAndApply(versionUrl("v1"));
        ASSERT_EQ(digests(v1Files()), treeOf(patchFolder()));
        ASSERT_EQ("v1", recorded());

        start();
        ::mkdir((patchFolder() + "d").c_str(), 0755);
        ASSERT_EQ(0, ::mkfifo(fifo().c_str(), 0644));
        if (how == Stop::Kill) {
            PatchAsynManager::releaseGlobalManager();
            LaunchInitialManager::releaseGlobalManager();
            shelltest::PatchChildRun child{tmp.path(), host.packageName,
                                           testhttp::NginxTls::shared().caFile(), versionUrl("v2"),
                                           "https://h/patch.zip", fifo()};
            ASSERT_EQ("", shelltest::runPatchChildAndKill(child));
        } else {
            stopByTheRunsCallback();
        }
        ::unlink(fifo().c_str());
        Tree mixed = v1Files();
        mixed["b.txt"] = "b2";
        ASSERT_EQ(digests(mixed), treeOf(patchFolder()));
        ASSERT_EQ("v1", recorded());
    }

    // The run is asked to stop while it writes the large entry; its next
    // callback answers stop (the program ends without applying anything).
    void stopByTheRunsCallback() {
        std::promise<int> opened;
        std::promise<void> drain;
        std::future<int> reading = opened.get_future();
        std::thread reader([&] {
            const int fd = ::open(fifo().c_str(), O_RDONLY | O_CLOEXEC);
            opened.set_value(fd);
            drain.get_future().wait();
            char buf[8192];
            while (fd >= 0 && ::read(fd, buf, sizeof buf) > 0) {
            }
            if (fd >= 0) ::close(fd);
        });
        const bool started = startRun(versionUrl("v2"));
        // A guard for a run that never reaches the entry, not a wait for time to pass.
        const bool reached = started && reading.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        if (reached) mgr().stopPatch();
        else ::close(::open(fifo().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));  // frees the reader
        drain.set_value();
        reader.join();
        ASSERT_TRUE(reached);
        ASSERT_TRUE(waitPatchEnd());
        EXPECT_EQ(-1, mgr().getLastError());
        EXPECT_TRUE(mgr().isPatchInterrupted());
    }

    // Storage as on a new device, for the next case.
    void freshStorage() {
        PatchAsynManager::releaseGlobalManager();
        LaunchInitialManager::releaseGlobalManager();
        testfs::removeTree(storageRoot());
        testfs::removeTree(tmp.path() + "ud/");
        ::mkdir(storageRoot().c_str(), 0755);
        ::mkdir((tmp.path() + "ud").c_str(), 0755);
        engine::UserDefault::purgeSharedUserDefault();
    }
    std::vector<std::string> finished() {
        PatchAsynManager::ProgressDetail p;
        mgr().stroageCurrentProgess(p);
        return p.finished;
    }

    // The folder holds exactly one whole version, the record names it, and
    // the folder is in use.
    void expectWhole(const Tree& files, const std::string& version) {
        EXPECT_EQ(0, mgr().getLastError());
        EXPECT_EQ(digests(files), treeOf(patchFolder()));
        EXPECT_EQ(version, recorded());
        EXPECT_FALSE(mgr().isPatchInterrupted());
        EXPECT_FALSE(testfs::exists(workingFolder() + "patch/" + PatchFolderMark::kFileName));
        const auto paths = engine::FileUtils::getInstance()->getSearchPaths();
        ASSERT_GE(paths.size(), 2u);
        EXPECT_EQ(patchFolder(), paths[1]);
    }
    // A start that finds the mark keeps the folder out of the search paths.
    void expectFolderUnused() {
        EXPECT_TRUE(mgr().isPatchInterrupted());
        for (const std::string& p : engine::FileUtils::getInstance()->getSearchPaths())
            EXPECT_EQ(std::string::npos, p.find("/patch/_")) << p;
        EXPECT_TRUE(mgr().isPatchChanged());
    }
};

}  // namespace

TEST_F(PatchRunInterrupted, EveryStartEndsWithOneWholeVersionRecorded) {
    enum class Next { OldThenNew, New, UnreachableThenNew, ClearCutShortThenNew };
    struct Case {
        const char* what;
        Stop stop;
        Next next;
    };
    const Case cases[] = {
        {"stopped by its callback, then v1 announced, then v2", Stop::Callback, Next::OldThenNew},
        {"stopped by its callback, then v2 announced", Stop::Callback, Next::New},
        {"stopped by its callback, then no version file, then v2", Stop::Callback, Next::UnreachableThenNew},
        {"stopped, a clear of the folder cut short, then v2 announced", Stop::Callback,
         Next::ClearCutShortThenNew},
        {"killed, then v1 announced, then v2", Stop::Kill, Next::OldThenNew},
        {"killed, then v2 announced", Stop::Kill, Next::New},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshStorage();
        interruptTowardsV2(c.stop);
        if (HasFatalFailure()) return;

        if (c.next == Next::ClearCutShortThenNew) {
            // A clear marks the folder without a version before it removes anything.
            ASSERT_TRUE(PatchFolderMark(workingFolder() + "patch/").write("R1", ""));
        }
        start();
        expectFolderUnused();
        switch (c.next) {
        case Next::OldThenNew:
            // v2 cannot be made whole towards v1: the folder is emptied and v1 fetched into it.
            runAndApply(versionUrl("v1"));
            EXPECT_EQ((std::vector<std::string>{"v1"}), finished());
            expectWhole(v1Files(), "v1");
            start();
            runAndApply(versionUrl("v2"));
            EXPECT_EQ((std::vector<std::string>{"v2"}), finished());
            break;
        case Next::New:
            // Only the interrupted version is written again.
            runAndApply(versionUrl("v2"));
            EXPECT_EQ((std::vector<std::string>{"v2"}), finished());
            break;
        case Next::UnreachableThenNew: {
            // The retry window passes on the test clock.
            runAndApply(testhttp::NginxTls::shared().url("/interrupted-none/version"), 100);
            EXPECT_EQ(22, mgr().getLastError());
            EXPECT_EQ(Tree(), treeOf(patchFolder()));
            EXPECT_EQ("", recorded());
            EXPECT_FALSE(mgr().isPatchInterrupted());
            for (const std::string& p : engine::FileUtils::getInstance()->getSearchPaths())
                EXPECT_EQ(std::string::npos, p.find("/patch/_")) << p;
            start();
            runAndApply(versionUrl("v2"));
            EXPECT_EQ((std::vector<std::string>{"v1", "v2"}), finished());
            break;
        }
        case Next::ClearCutShortThenNew:
            // Nothing says which version the folder holds: it is emptied and fetched whole.
            runAndApply(versionUrl("v2"));
            EXPECT_EQ((std::vector<std::string>{"v1", "v2"}), finished());
            break;
        }
        expectWhole(v2Files(), "v2");
    }
}

TEST_F(PatchRunInterrupted, AFailedRunForgetsTheRecordAndEmptiesTheFolder) {
    // Whole v2 recorded; the server then goes back to v1, which the list
    // cannot reach from v2: the run fails and nothing of v2 stays behind for
    // the next start, which fetches every version up to v1 again.
    ud()->setStringForKey("initial-installed-version", login.release);
    start();
    runAndApply(versionUrl("v2"));
    expectWhole(v2Files(), "v2");

    start();
    runAndApply(versionUrl("v1"));
    EXPECT_EQ(-6, mgr().getLastError());
    EXPECT_EQ(Tree(), treeOf(patchFolder()));
    EXPECT_EQ("", recorded());

    start();
    runAndApply(versionUrl("v1"));
    expectWhole(v1Files(), "v1");
}

TEST_F(PatchRunInterrupted, ARecordThatCannotBeSavedKeepsTheMark) {
    // v2 written whole over v1, but the record cannot reach the disk: the run
    // fails, the mark stays, and the next start does not take the folder for
    // the v1 the file still records.
    ud()->setStringForKey("initial-installed-version", login.release);
    start();
    runAndApply(versionUrl("v1"));
    expectWhole(v1Files(), "v1");

    start();
    ASSERT_TRUE(startRun(versionUrl("v2")));
    ASSERT_TRUE(waitPatchEnd());
    const std::string file = engine::UserDefault::getXMLFilePath();
    const std::string saved = testfs::readFile(file);
    ASSERT_EQ(0, ::unlink(file.c_str()));
    ASSERT_EQ(0, ::mkdir(file.c_str(), 0755));  // a file cannot be renamed over it
    mgr().applyPatch();
    EXPECT_NE(0, mgr().getLastError());
    EXPECT_TRUE(testfs::exists(workingFolder() + "patch/" + PatchFolderMark::kFileName));
    for (const std::string& p : engine::FileUtils::getInstance()->getSearchPaths())
        EXPECT_EQ(std::string::npos, p.find("/patch/_")) << p;
    ASSERT_EQ(0, ::rmdir(file.c_str()));
    testfs::writeFile(file, saved);

    start();
    EXPECT_EQ("v1", recorded());
    expectFolderUnused();
    runAndApply(versionUrl("v2"));
    EXPECT_EQ((std::vector<std::string>{"v2"}), finished());
    expectWhole(v2Files(), "v2");
}

TEST_F(PatchRunInterrupted, FilesThatCannotBeMadeDurableFailTheRunAndKeepTheMark) {
    // v2's first entry is removed right after its write, long before the
    // run's last one: the pass that makes the files durable, after the last
    // write and before anything is recorded, finds it. The run fails as a
    // write failure, the mark stays, and v2 is never recorded over the folder.
    ud()->setStringForKey("initial-installed-version", login.release);
    start();
    runAndApply(versionUrl("v1"));
    expectWhole(v1Files(), "v1");

    start();
    {
        shelltest::SpoiledFile spoil(patchFolder(), "b.txt");
        ASSERT_TRUE(startRun(versionUrl("v2")));
        ASSERT_TRUE(waitPatchEnd());
        EXPECT_TRUE(spoil.done());
    }
    EXPECT_EQ(-15, mgr().getLastError());
    EXPECT_TRUE(mgr().isPatchInterrupted());
    EXPECT_TRUE(testfs::exists(workingFolder() + "patch/" + PatchFolderMark::kFileName));
    EXPECT_EQ("v1", recorded());
    EXPECT_TRUE(finished().empty());
    mgr().applyPatch();
    EXPECT_NE("v2", recorded());
    for (const std::string& p : engine::FileUtils::getInstance()->getSearchPaths())
        EXPECT_EQ(std::string::npos, p.find("/patch/_")) << p;

    start();
    runAndApply(versionUrl("v2"));
    expectWhole(v2Files(), "v2");
}
