// The install and patch progress the root world shows, read through the program's
// own links from real installer and patch runs over real zip files. The unpacking
// thread is held after each written file, so every frame sees one known count.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/GLView.h"
#include "engine/UserDefault.h"
#include "engine/widgets/Label.h"
#include "shell/app/StartupWiring.h"
#include "shell/install/LaunchInitialManager.h"
#include "shell/patch/PatchAsynManager.h"
#include "shell/patch/ShellPatchStarter.h"
#include "shell/patch/UncompressProgressCallback.h"
#include "shell/world/LoskarWorld.h"
#include "shell/world/ShellWorldLinks.h"
#include "support/NginxTls.h"
#include "support/ShellFixture.h"
#include "support/WorldDirector.h"
#include "support/ZipBuilder.h"
#include "ui/widgets/JXProgressBar.h"

namespace {

// Holds the unpacking thread after each written file until the main thread has
// looked, then passes the file on to the listener that was there before.
class FileGate : public UnpackedFileListener {
public:
    FileGate() : m_next(UncompressProgressCallback::unpackedFileListener())
    {
        UncompressProgressCallback::setUnpackedFileListener(this);
    }
    ~FileGate() override
    {
        openWide();
        UncompressProgressCallback::setUnpackedFileListener(m_next);
    }
    void onFileUnpacked(const UncompressProgressCallback& from, const std::string& fileName) override
    {
        if (m_next) m_next->onFileUnpacked(from, fileName);
        std::unique_lock<std::mutex> lock(m_mutex);
        const uint32_t mine = ++m_reached;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_released >= mine; });
    }
    // True once the thread holds after its n-th file in all.
    bool heldAfter(uint32_t n)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_reached >= n; }) &&
               m_reached == n;
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = m_reached;
        m_changed.notify_all();
    }
    void openWide()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = UINT32_MAX;
        m_changed.notify_all();
    }

private:
    UnpackedFileListener* m_next;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    uint32_t m_reached = 0;
    uint32_t m_released = 0;
};

// The program's links with the script controller, the module runner and the table
// and script reloads left out (they start the whole game); the patch check starts
// through the program's own starter, as the gateway session would start it.
class LaunchLinks : public ShellWorldLinks {
public:
    void scriptInitialize() override {}
    void serviceStart() override {}
    void serviceStop() override {}
    void readersReload() override {}
    void scriptReloadAll() override {}
    bool netTryPrepareForConnect() override { return ShellPatchStarter().startPatchCheck(); }
};

std::string percentLabel(const char* name, int percent) { return std::string(name) + "():" + std::to_string(percent) + "%"; }

std::string labelText(LoskarWorld* w, int tag)
{
    auto* label = dynamic_cast<engine::LabelTTF*>(w->getChildByTag(tag));
    return label ? label->getString() : "<none>";
}

float barValue(LoskarWorld* w)
{
    auto* bar = dynamic_cast<JXProgressBar*>(w->getChildByTag(LoskarWorld::TAG_BAR));
    return bar ? bar->getValue() : -1.0f;
}

const std::vector<testzip::Entry> kFourFiles = {{"assets/Resources/scripts/main.lua", "print('hi')"},
                                                {"assets/Resources/config/login.dat", "login"},
                                                {"assets/Resources/ui/a.png", "png"},
                                                {"assets/Resources/b.txt", "b"}};

class WorldProgress : public shelltest::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        shelltest::setUpWorldDirector();
        links.setSleeper([](int64_t) {});
        setWorldLinks(&links);
    }
    void TearDown() override
    {
        gate.openWide();
        waitInstallEnd();
        waitPatchEnd();
        if (world) world->release();
        engine::Director::getInstance()->reset();
        setWorldLinks(nullptr);
        LoskarWorld::resetFirstTime(true);
        ShellFixture::TearDown();
    }
    LaunchInitialManager& inst() { return LaunchInitialManager::getGlobalManager(); }
    PatchAsynManager& mgr() { return PatchAsynManager::getGlobalManager(); }
    void usePackage(const std::vector<testzip::Entry>& entries)
    {
        const std::string apk = tmp.path() + "app.apk";
        ASSERT_TRUE(testzip::write(apk, entries));
        engine::FileUtils::getInstance()->setPackagePath(apk);
    }
    void makeWorld()
    {
        world = LoskarWorld::create();
        ASSERT_NE(nullptr, world);
        world->retain();
    }
    // The served folder of this test's version file and packages.
    std::string served(const std::string& path = std::string())
    {
        const std::string name = "world-progress/";
        ::mkdir((testhttp::NginxTls::shared().root() + name).c_str(), 0755);
        return name + path;
    }
    // A version file naming `target` as the last of `list`, at the login configuration's URL.
    void serveVersion(const std::string& target, const std::string& list)
    {
        auto& tls = testhttp::NginxTls::shared();
        testfs::writeFile(tls.root() + served("version"), "KelmBinaryRelease = R1\nKelmGameVer = " + target +
                                                              "\nVerList = " + list +
                                                              "\nPatchUrl = " + tls.url("/" + served()) + "\n");
        login.versionUrl = tls.url("/" + served("version"));
        login.packageUrl = tls.url("/" + served("patch.zip"));
    }
    void servePackage(const std::string& version, const std::vector<testzip::Entry>& entries)
    {
        const std::string folder = testhttp::NginxTls::shared().root() + served(version);
        ::mkdir(folder.c_str(), 0755);
        ASSERT_TRUE(testzip::write(folder + "/patch.zip", entries));
    }
    // Each held file of a patch run: the bar shows the files written so far of `count`.
    void expectPatchBarPerFile(uint32_t heldBefore, uint32_t count)
    {
        for (uint32_t k = 1; k <= count; ++k) {
            ASSERT_TRUE(gate.heldAfter(heldBefore + k)) << k;
            world->update(0.03f);
            EXPECT_FLOAT_EQ(float(k) / float(count), barValue(world)) << k << " of " << count;
            EXPECT_NE("<none>", labelText(world, LoskarWorld::TAG_STATUS)) << k;
            gate.release();
        }
    }

    LaunchLinks links;
    FileGate gate;
    LoskarWorld* world = nullptr;
};

}  // namespace

TEST_F(WorldProgress, AnInstallShowsEachWrittenFileOnTheLabelAndTheBar)
{
    usePackage(kFourFiles);
    inst().setEndHoldMs(0);
    makeWorld();  // prepares storage and starts the install thread
    for (uint32_t k = 1; k <= 4; ++k) {
        ASSERT_TRUE(gate.heldAfter(k)) << k;
        world->update(0.03f);
        EXPECT_EQ(percentLabel("install_writting", int(k) * 25), labelText(world, LoskarWorld::TAG_PROMPT)) << k;
        EXPECT_FLOAT_EQ(0.25f * float(k), barValue(world)) << k;
        gate.release();
    }
    ASSERT_TRUE(waitInstallEnd());
    EXPECT_EQ(0, inst().getLastError());
    EXPECT_EQ(4u, inst().m_filesWritten.load());

    // The launch zeroes the installer's and the patch manager's counters.
    mgr().m_filesWritten = 3;
    EXPECT_TRUE(world->doCommonLaunch());
    EXPECT_EQ(0u, inst().m_filesWritten.load());
    EXPECT_EQ(0u, mgr().m_filesWritten.load());
    EXPECT_DOUBLE_EQ(0.0, links.installFilesRatio());
}

TEST_F(WorldProgress, APatchShowsEachWrittenFileOnTheBarAndASecondRunStartsAtNothing)
{
    engine::UserDefault::getInstance()->setStringForKey("initial-installed-version", login.release);
    mgr().setTiming([] {
        PatchAsynManager::Timing t;
        t.endHoldMaxMs = 0;
        return t;
    }());
    servePackage("v1", {{"a.txt", "a1"}, {"b.txt", "b1"}, {"d/c.txt", "c1"}, {"e.txt", "e1"}});
    servePackage("v2", {{"a.txt", "a2"}, {"f.txt", "f2"}});
    serveVersion("v1", "v1");
    makeWorld();
    world->update(0.03f);  // nothing to install: the scripts start and the patch check begins
    ASSERT_TRUE(mgr().isPatching() || mgr().getLastPatchSerial() == 1);
    ASSERT_NO_FATAL_FAILURE(expectPatchBarPerFile(0, 4));
    ASSERT_TRUE(waitPatchEnd());
    ASSERT_EQ(0, mgr().getLastError());
    world->update(0.03f);  // the run's end: applied, launched
    EXPECT_FALSE(world->isLaunchPending());
    EXPECT_EQ(0u, mgr().m_filesWritten.load());
    EXPECT_EQ("v1", engine::UserDefault::getInstance()->getStringForKey("patch-current-version"));

    // The gateway session asks for the check again: the new run counts from nothing.
    serveVersion("v2", "v1,v2");
    ASSERT_TRUE(ShellPatchStarter().startPatchCheck());
    ASSERT_NO_FATAL_FAILURE(expectPatchBarPerFile(4, 2));
    ASSERT_TRUE(waitPatchEnd());
    EXPECT_EQ(0, mgr().getLastError());
}

namespace {

int fail(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    return 1;
}

// Run in a child process, since the wiring is process-wide: the program's own
// wiring, then an install of four files seen through the links it installed.
int installThroughTheWiring()
{
    class NoLinks : public WorldLinks {};
    static NoLinks upper;
    StartupWiring::wireShell(&upper);
    if (UncompressProgressCallback::unpackedFileListener() == nullptr)
        return fail("the wiring installs no unpacked-file listener");

    // The fakes stand for the Java side and the packaged login configuration.
    testfs::TempDir tmp;
    shelltest::FakeLoginConfig login;
    shelltest::FakeLaunchHost host;
    host.externalRoot = tmp.path() + "sd";
    ::mkdir(host.externalRoot.c_str(), 0755);
    ::mkdir((tmp.path() + "ud").c_str(), 0755);
    setLoginConfigSource(&login);
    setLaunchHost(&host);
    engine::FileUtils::getInstance()->setWritablePath(tmp.path() + "ud/");
    engine::UserDefault::purgeSharedUserDefault();
    if (!testzip::write(tmp.path() + "app.apk", kFourFiles)) return fail("no package");
    engine::FileUtils::getInstance()->setPackagePath(tmp.path() + "app.apk");
    shelltest::setUpWorldDirector();
    LaunchInitialManager::getGlobalManager().setEndHoldMs(0);

    FileGate gate;
    LoskarWorld* world = LoskarWorld::create();
    if (world == nullptr) return fail("no world");
    world->retain();
    for (uint32_t k = 1; k <= 4; ++k) {
        if (!gate.heldAfter(k)) return fail("the install did not reach file " + std::to_string(k));
        world->update(0.03f);
        const std::string shown = labelText(world, LoskarWorld::TAG_PROMPT);
        if (shown != percentLabel("install_writting", int(k) * 25) || barValue(world) != 0.25f * float(k))
            return fail("file " + std::to_string(k) + " shows \"" + shown + "\" and " +
                        std::to_string(barValue(world)));
        gate.release();
    }
    while (LaunchInitialManager::getGlobalManager().isInitialing()) std::this_thread::yield();
    return 0;
}

}  // namespace

TEST(WorldProgressWiring, TheProgramsWiringShowsEachInstalledFile)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(installThroughTheWiring()), ::testing::ExitedWithCode(0), "");
}
