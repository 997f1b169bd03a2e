// The first-start installer: deciding when to install, unpacking the package's resources
// into the working folder, and the search paths over it.
#include "shell/install/LaunchInitialManager.h"

#include <unistd.h>

#include <system_error>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "framework/service/Releaser.h"
#include "framework/time/Clock.h"
#include "shell/LaunchHost.h"
#include "shell/LoginConfigSource.h"
#include "shell/patch/PatchAsynManager.h"
#include "shell/patch/StroageOperateProgress.h"
#include "shell/worker/WorkerStop.h"

// Unpacks the application's packaged resources into a working folder and records which release is
// installed there. initialSystemStorage fixes paths and versions and moves the state to PREPARED;
// startAsynInitial then starts a worker thread if the versions differ, and the unpacker calls back
// into this object for progress and for leave to go on. The worker always returns to PREPARED, and
// applyInitial, called afterwards, records the release and moves to INSTALLED, or clears the
// record after an error. The two sides share the progress record under m_lock, and the state,
// error and stop flag as atomics.
const char* const LaunchInitialManager::kDefaultWritableRoot = "/mnt/sdcard/";
const char* const LaunchInitialManager::kMakerFolder = "Pellosk/Vendrake/";
const char* const LaunchInitialManager::kInstallFolder = "Resources/";
const char* const LaunchInitialManager::kArchiveFilter = "assets/Resources/";
const char* const LaunchInitialManager::kInstalledVersionKey = "initial-installed-version";

namespace {

const char* const kInitialVersion = "<Initial>";

std::atomic<LaunchInitialManager*> g_installer{nullptr};

// Replaces the whole search list, so callers pass in the older paths they want to keep. The cache
// is purged first, or names already resolved would still point at files under the previous paths.
void setPathsFront(const std::vector<std::string>& paths) {
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    fu->purgeCachedEntries();
    fu->setSearchPaths(paths);
}

}  // namespace

LaunchInitialManager& LaunchInitialManager::getGlobalManager() {
    LaunchInitialManager* m = g_installer.load();
    if (!m) {
        m = new LaunchInitialManager();
        g_installer.store(m);
        // Released at exit with the other lazily made singletons.
        if (Tarvik::SingletonRleaser* list = Tarvik::getSingletonRleaser())
            list->record(&LaunchInitialManager::releaseGlobalManager);
    }
    return *m;
}

// The exchange clears the pointer before the delete, so a second call deletes null and a later
// getGlobalManager makes a new installer. The destructor waits for a running worker.
void LaunchInitialManager::releaseGlobalManager() { delete g_installer.exchange(nullptr); }

void LaunchInitialManager::stopGlobalWorker() {
    if (LaunchInitialManager* m = g_installer.load()) m->stopInstall();
}

LaunchInitialManager::LaunchInitialManager() : m_writableRoot(kDefaultWritableRoot) {}

LaunchInitialManager::~LaunchInitialManager() { stopInstall(); }

// The flag goes up before the join, otherwise the join would last for the whole install. It is not
// lowered again, which is why startAsynInitial refuses from then on.
void LaunchInitialManager::stopInstall() {
    m_stopRequested.store(true);
    joinUnlessSelf(m_thread);
}

// Plain concatenation: each part must end in "/". Before prepare has run the package folder is
// empty and the path stops at the maker folder.
std::string LaunchInitialManager::getProcessOperatePath() const {
    return m_writableRoot + kMakerFolder + m_packageFolder;
}

bool LaunchInitialManager::isNeedInitial() const { return m_installedVersion != m_targetVersion; }

void LaunchInitialManager::prepare() {
    LaunchHost& host = launchHost();
    m_applicationName = host.getAppPackageName();
    std::string root = host.getAppExternalRootPath();
    if (!root.empty()) {
        // "/data/x" becomes "/data/x/"; an empty answer from the host keeps kDefaultWritableRoot.
        if (root.back() != '/') root += '/';
        m_writableRoot = root;
    }
    m_packageFolder = m_applicationName + "/";
    // A failure shows up later, when the install folder is made.
    StroageOperateProgress::createDirectoriesForFile(m_writableRoot,
                                                     std::string(kMakerFolder) + m_packageFolder);
}

bool LaunchInitialManager::initialSystemStorage() {
    // Runs once per installer: after success the state is no longer NOT_PREPARED, and a second
    // call returns false without touching the paths.
    if (getState() != NOT_PREPARED || getLastError() != 0) return false;
    prepare();
    m_binaryRelease = loginConfigSource().getConfigVersion();

    engine::FileUtils* fu = engine::FileUtils::getInstance();
    std::vector<std::string> paths = fu->getSearchPaths();
    const std::string installPath = getInstallPath();
    // Each insert goes to the front, so the later one wins: a list {A} ends as
    // {install/platforms/<application>, install, A}, and a platform's own file hides the common
    // one.
    paths.insert(paths.begin(), installPath);
    paths.insert(paths.begin(), installPath + "platforms/" + m_applicationName);
    setPathsFront(paths);

    PatchAsynManager& patch = PatchAsynManager::getGlobalManager();
    patch.setBasicPathList(paths);
    patch.initialConfig("", "", getProcessOperatePath() + "patch/");
    patch.loadLastPatch();

    if (getState() == INSTALLING || getLastError() != 0) return false;
    m_installedVersion = engine::UserDefault::getInstance()->getStringForKey(kInstalledVersionKey);
    if (m_installedVersion.empty()) {
        // Nothing installed: no earlier patch or files may survive.
        patch.deletePatch();
        patch.loadLastPatch();
        StroageOperateProgress::removeDirectory(installPath, storageGuardRoot());
        setPathsFront(patch.getBasePathList());
    }
    // The target must not be empty: with nothing installed, two empty versions would compare equal
    // and isNeedInitial would say no.
    m_targetVersion = m_binaryRelease.empty() ? kInitialVersion : m_binaryRelease;
    m_state.store(PREPARED, std::memory_order_release);
    return true;
}

// True does not mean that a thread runs: it also covers a missing release version, reported as an
// error, and an installed version that already matches. Callers tell these apart by getState and
// getLastError.
bool LaunchInitialManager::startAsynInitial() {
    if (getState() != PREPARED || isStopped()) return false;
    if (m_binaryRelease.empty()) {
        report("install_failcode", -500001);
        return true;
    }
    if (!isNeedInitial()) return true;
    // A worker that has finished is still joinable, and assigning a new thread over a joinable one
    // terminates the program.
    if (m_thread.joinable()) m_thread.join();
    // Lets a failed install be tried again; report keeps only the first error, so an old one would
    // hide the new result.
    m_lastError = 0;
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_progress.name = "install_launch";
        m_progress.ratio = 0;
        m_progress.data = m_targetVersion;
    }
    // Set before the thread exists, since installGoing takes any state other than INSTALLING as a
    // stop and would end the unpack at its first callback.
    m_state.store(INSTALLING, std::memory_order_release);
    stopAtExitOnce<&LaunchInitialManager::stopGlobalWorker>();
    try {
        m_thread = std::thread(&LaunchInitialManager::worker, this);
    } catch (const std::system_error&) {
        m_state.store(PREPARED, std::memory_order_release);
        return false;
    }
    return true;
}

void LaunchInitialManager::worker() {
    setAppScreenIdleLock(true);
    install();
    setAppScreenIdleLock(false);
    if (getLastError() != 0) {
        hold();
    } else if (isNeedInitial()) {
        // The count is set to the total so that the final display is complete, whatever the
        // callbacks have counted.
        m_filesWritten = m_filesTotal.load();
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_progress.name = "install_complete";
            m_progress.ratio = 1.0;
            m_progress.data = m_targetVersion;
        }
        hold();
    }
    // Success and failure both end here; applyInitial tells them apart by the last error. The
    // release store pairs with the acquire in getState, so a thread that sees PREPARED also sees
    // what the worker wrote before it.
    m_state.store(PREPARED, std::memory_order_release);
}

void LaunchInitialManager::install() {
    engine::FileUtils::getInstance()->purgeCachedEntries();
    const std::string installPath = getInstallPath();
    // The old folder goes first, so files that the new release no longer has do not stay behind
    // and get found through the search paths.
    StroageOperateProgress::removeDirectory(installPath, storageGuardRoot());
    if (!StroageOperateProgress::createDirectoriesForFile(
            m_writableRoot, std::string(kMakerFolder) + m_packageFolder + kInstallFolder)) {
        report("install_failstorage", -9);
        return;
    }
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_progress.ratio = 1.0;
    }
    const std::string package = engine::FileUtils::getInstance()->getPackagePath();
    const int u = StroageOperateProgress::uncompress(package, installPath, this);
    if (u == StroageOperateProgress::UNCOMPRESS_OK) return;
    const bool storage = u == StroageOperateProgress::UNCOMPRESS_FOLDER_FAILED ||
                         u == StroageOperateProgress::UNCOMPRESS_WRITE_FAILED;
    // After a stop the error is already -1 from installGoing, so this report changes nothing and
    // no failure key is shown.
    report(storage ? "install_failstorage" : "install_failcode", -(u + 7));
}

// Keeps the final progress visible for m_endHoldMs, looking for a stop about every millisecond.
// With 500 and a start at 1000 it ends at 1500; a clock set back to 900 gives -100 and ends it at
// once instead of prolonging it.
void LaunchInitialManager::hold() {
    const int64_t from = Tarvik::Clock::sourceMS();
    while (!isStopped()) {
        const int64_t waited = Tarvik::Clock::sourceMS() - from;
        if (waited < 0 || waited >= m_endHoldMs) return;
        ::usleep(1000);
    }
}

bool LaunchInitialManager::applyInitial() {
    if (getState() != PREPARED) return false;
    // PREPARED is the worker's last store, so this join waits only for the thread to return.
    if (m_thread.joinable()) m_thread.join();
    engine::UserDefault* ud = engine::UserDefault::getInstance();
    // Returns true but leaves the state at PREPARED; only isInitialed tells that the install was
    // accepted. The emptied key makes the next initialSystemStorage treat the folder as not
    // installed.
    if (getLastError() != 0) {
        // The next start wipes the folder and installs again.
        ud->setStringForKey(kInstalledVersionKey, "");
        ud->flush();
        return true;
    }
    engine::FileUtils::getInstance()->purgeCachedEntries();
    m_targetVersion = m_binaryRelease.empty() ? kInitialVersion : m_binaryRelease;
    if (m_installedVersion != m_targetVersion) {
        // Written only now, after the worker has ended without error, so an install cut short
        // leaves the old version on record and is repeated.
        ud->setStringForKey(kInstalledVersionKey, m_targetVersion);
        ud->flush();
        m_installedVersion = m_targetVersion;
    }
    m_state.store(INSTALLED, std::memory_order_release);
    return true;
}

void LaunchInitialManager::stroageCurrentProgess(ProgressDetail& out) const {
    std::lock_guard<std::mutex> g(m_lock);
    out = m_progress;
}

void LaunchInitialManager::tryWriteProgress(const ProgressDetail& record) {
    std::lock_guard<std::mutex> g(m_lock);
    m_progress = record;
}

// The first error wins: the exchange succeeds only while the error is 0. A null name records the
// code without a text to show. Must not be called with m_lock held, as a named report takes it.
void LaunchInitialManager::report(const char* name, int error) {
    int none = 0;
    if (!m_lastError.compare_exchange_strong(none, error) || !name) return;
    std::lock_guard<std::mutex> g(m_lock);
    m_progress.report = name;
}

// Asked at the end of each unpack callback; false tells the unpacker to give up, and the -1 keeps
// worker from showing the install as complete.
bool LaunchInitialManager::installGoing() {
    if (getState() == INSTALLING && !isStopped()) return true;
    report(nullptr, -1);
    return false;
}

bool LaunchInitialManager::onCurrentUncompressProgressRatio(double ratio) {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_progress.ratio = ratio;
    }
    return installGoing();
}

bool LaunchInitialManager::onUncompressProgressPhaseBeginAnalyse(const std::string&) {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_progress.name = "install_analyse";
        m_progress.data = m_targetVersion;
    }
    return installGoing();
}

bool LaunchInitialManager::onUncompressProgressPhaseFinishAnalyse(uint32_t, uint32_t, uint32_t) {
    return installGoing();
}

// Called as a file begins, so the written count includes the file in progress and the ratio starts
// again from 0 for it.
bool LaunchInitialManager::onUncompressProgressPhaseSpreadFile(const std::string& fileName, uint32_t,
                                                               uint32_t) {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_progress.name = "install_writting";
        m_progress.ratio = 0;
        m_progress.data = fileName;
    }
    m_filesWritten++;
    return installGoing();
}
