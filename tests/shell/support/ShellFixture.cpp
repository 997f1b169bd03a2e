/*
 * Gives each installer or patch test its own storage root, user defaults and test clock by
 * pointing process-wide state at the fixture's members. SetUp installs that state and TearDown
 * takes it away, so a setting added to one needs its undo in the other. newProcess drops the
 * managers and cached defaults but keeps the files on disk. The two waits poll a manager and move
 * the same atomic clock that the installed time source reads.
 */
#include "support/ShellFixture.h"

#include <sys/stat.h>

#include <chrono>

#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "framework/service/Settings.h"
#include "framework/time/Clock.h"
#include "shell/install/LaunchInitialManager.h"
#include "shell/patch/HttpTransfer.h"
#include "shell/patch/PatchAsynManager.h"
#include "support/NginxTls.h"

namespace shelltest {

namespace {

// The test clock runs stepMs per real millisecond while waiting, so retry
// windows and time-outs pass quickly but a real transfer step still sees
// only a little test time go by.
template <class Done>
bool spinUntil(Done done, std::atomic<int64_t>* clock, int64_t stepMs) {
    using std::chrono::steady_clock;
    // The limit is 30 seconds of real time whatever the test clock says, so a run that never ends
    // yields false instead of a hang.
    const auto guard = steady_clock::now() + std::chrono::seconds(30);
    auto last = steady_clock::now();
    while (!done()) {
        const auto now = steady_clock::now();
        if (now > guard) return false;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
        // last moves on only after a whole millisecond; resetting it each round would truncate
        // short rounds to 0 and stop the clock. With stepMs 100, a 3 ms round adds 300.
        if (clock && stepMs > 0 && ms >= 1) {
            *clock += stepMs * ms;
            last = now;
        }
        std::this_thread::yield();
    }
    return true;
}

}  // namespace

void ShellFixture::SetUp() {
    PatchAsynManager::releaseGlobalManager();
    LaunchInitialManager::releaseGlobalManager();
    ::mkdir(storageRoot().c_str(), 0755);
    ::mkdir((tmp.path() + "ud").c_str(), 0755);
    host.externalRoot = tmp.path() + "sd";
    setLoginConfigSource(&login);
    setLaunchHost(&host);
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    fu->reset();
    fu->setWritablePath(tmp.path() + "ud/");
    engine::UserDefault::purgeSharedUserDefault();
    auto& s = Tarvik::Settings::instance();
    s.set(HttpTransfer::kCaBundleSetting, testhttp::NginxTls::shared().caFile());
    s.set(HttpTransfer::kAllowInsecureHttpSetting, "127.0.0.1");
    // The lambda holds this, so TearDown has to remove it before the fixture is destroyed.
    Tarvik::Clock::setTimeSource([this] { return clockMS.load(); });
}

void ShellFixture::TearDown() {
    // The managers go first, while the clock, login and host are still installed.
    PatchAsynManager::releaseGlobalManager();
    LaunchInitialManager::releaseGlobalManager();
    Tarvik::Clock::setTimeSource(nullptr);
    setLoginConfigSource(nullptr);
    setLaunchHost(nullptr);
    engine::FileUtils::getInstance()->reset();
    engine::UserDefault::purgeSharedUserDefault();
    auto& s = Tarvik::Settings::instance();
    s.remove(HttpTransfer::kCaBundleSetting);
    s.remove(HttpTransfer::kAllowInsecureHttpSetting);
}

void ShellFixture::newProcess() {
    PatchAsynManager::releaseGlobalManager();
    LaunchInitialManager::releaseGlobalManager();
    engine::UserDefault::purgeSharedUserDefault();
    // Read before reset() and put back afterwards, so a package path chosen by the test outlives
    // the restart.
    const std::string package = engine::FileUtils::getInstance()->getPackagePath();
    engine::FileUtils::getInstance()->reset();
    engine::FileUtils::getInstance()->setWritablePath(tmp.path() + "ud/");
    engine::FileUtils::getInstance()->setPackagePath(package);
}

bool ShellFixture::waitPatchEnd(int64_t stepMs) {
    PatchAsynManager& m = PatchAsynManager::getGlobalManager();
    return spinUntil([&] { return !m.isPatching(); }, &clockMS, stepMs);
}

bool ShellFixture::waitInstallEnd(int64_t stepMs) {
    LaunchInitialManager& m = LaunchInitialManager::getGlobalManager();
    return spinUntil([&] { return !m.isInitialing(); }, &clockMS, stepMs);
}

std::string ShellFixture::workingFolder() const {
    return storageRoot() + "Pellosk/Vendrake/" + host.packageName + "/";
}

}  // namespace shelltest
