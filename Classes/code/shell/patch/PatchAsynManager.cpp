// The patch downloader: the version check, downloading each patch with resume and
// retries, unpacking it on a worker thread, and reporting progress.
#include "shell/patch/PatchAsynManager.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "framework/service/Releaser.h"
#include "framework/time/Clock.h"
#include "shell/LoginConfigSource.h"
#include "shell/install/LaunchInitialManager.h"
#include "shell/patch/HttpTransfer.h"
#include "shell/patch/StroageOperateProgress.h"
#include "shell/worker/WorkerStop.h"

namespace {

// These keys hold the record on disk: applyPatch stores the release and version of the patch
// folder in them, loadLastPatch reads them back, and clearPatchFolder blanks them. An empty
// version counts as no record.
const char* const kAccordingReleaseKey = "patch-according-release";
const char* const kCurrentVersionKey = "patch-current-version";
const char* const kDownloadedVersionKey = "downloaded-version-code";

std::atomic<PatchAsynManager*> g_manager{nullptr};

}  // namespace

PatchAsynManager& PatchAsynManager::getGlobalManager() {
    PatchAsynManager* m = g_manager.load();
    if (!m) {
        m = new PatchAsynManager();
        g_manager.store(m);
        // Released at exit with the other lazily made singletons.
        if (Tarvik::SingletonRleaser* list = Tarvik::getSingletonRleaser())
            list->record(&PatchAsynManager::releaseGlobalManager);
    }
    return *m;
}

// The pointer is taken out of g_manager before the delete. When there is no manager the delete
// gets null and does nothing.
void PatchAsynManager::releaseGlobalManager() { delete g_manager.exchange(nullptr); }

void PatchAsynManager::stopGlobalWorkers() {
    if (PatchAsynManager* m = g_manager.load()) m->stopWorkers();
}

PatchAsynManager::PatchAsynManager() {
    HttpTransfer::globalInit();
    m_download.reset(new HttpTransfer());
    m_notice.reset(new HttpTransfer());
}

PatchAsynManager::~PatchAsynManager() { stopWorkers(); }

// The flags must be raised before the joins. The notice transfer watches m_closing alone, so
// stopPatch by itself would leave the second join waiting until that transfer ended on its own.
// m_closing is not lowered again, which is why startAsynPatch and startGetNotice refuse from here
// on.
void PatchAsynManager::stopWorkers() {
    m_closing = true;
    stopPatch();
    joinUnlessSelf(m_worker);
    joinUnlessSelf(m_noticeThread);
}

bool PatchAsynManager::initialConfig(const std::string& packageUrl, const std::string& versionUrl,
                                     const std::string& storageFolder) {
    // The worker uses these strings without taking m_lock, so they may change only while no run is
    // going.
    if (isPatching()) return false;
    m_packageUrl = packageUrl;
    m_versionUrl = versionUrl;
    m_storageFolder = storageFolder;
    return true;
}

// Prepares the state on the calling thread, then hands the run to worker(). The result is not
// recorded here: applyPatch does that, and it refuses until isPatching() is false again. False
// means that no run began, because one is going, the manager is closing, there is no valid
// transfer handle or the thread could not be created.
bool PatchAsynManager::startAsynPatch() {
    if (isPatching() || m_closing.load()) return false;
    if (!m_download || !m_download->valid()) {
        m_download.reset(new HttpTransfer());
        if (!m_download->valid()) return false;
    }
    {
        std::lock_guard<std::mutex> g(m_lock);
        // Drops a target that an earlier run set but applyPatch did not record. If the record is
        // empty too, the target becomes empty, which lets loadLastPatch get past its own check and
        // read the stored record.
        m_targetVersion = m_recordedVersion;
    }
    // This has to come before m_patching is set, since loadLastPatch refuses during a run, and
    // before m_lastError is reset: after a failed run the error is still there and makes
    // loadLastPatch return without touching anything.
    loadLastPatch();
    // A worker that has finished still has to be joined, because assigning a new thread to a
    // joinable std::thread ends the program.
    joinUnlessSelf(m_worker);

    m_serial++;
    m_startTime = Tarvik::Clock::sourceMS();
    m_lastError = 0;
    m_retryCount = 0;
    // A stop request counts for one run and is dropped here, unlike m_closing.
    m_stopRequested = false;
    m_runWhole = false;
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_configRelease = loginConfigSource().getConfigVersion();
        m_progress.name = "patch_launch";
        m_progress.ratio = 0;
        m_progress.data = m_recordedVersion;
        m_progress.report.clear();
    }
    // Set before the thread exists. runGoing() treats a false value as a stopped run, and a very
    // short run could otherwise store its false first and have it overwritten by this true,
    // leaving the manager patching for good.
    m_patching.store(true, std::memory_order_release);
    stopAtExitOnce<&PatchAsynManager::stopGlobalWorkers>();
    try {
        m_worker = std::thread(&PatchAsynManager::worker, this);
    } catch (const std::system_error&) {
        // No thread was created, so the serial and the running flag go back to what they were
        // before the call.
        m_serial--;
        m_patching.store(false, std::memory_order_release);
        return false;
    }
    return true;
}

// Zeroing the count as well as setting the budget gives a run that is already retrying its full
// allowance again, because countFailure compares the two on each failed attempt.
void PatchAsynManager::resumeRetry(uint32_t budget) {
    m_retryBudget = budget;
    m_retryCount = 0;
}

std::string PatchAsynManager::getRecordedPatchVersion() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_recordedVersion;
}

std::string PatchAsynManager::getCurrentPatchVersion() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_targetVersion;
}

std::vector<std::string> PatchAsynManager::getBasePathList() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_basePathList;
}

void PatchAsynManager::setBasicPathList(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> g(m_lock);
    m_basePathList = paths;
}

std::string PatchAsynManager::getNoticeData() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_noticeText;
}

std::vector<std::string> PatchAsynManager::getVersionsToFetch() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_versionsToFetch;
}

std::string PatchAsynManager::getPatchFolder() const {
    std::lock_guard<std::mutex> g(m_lock);
    return patchFolderLocked();
}

// With the storage folder "/data/res/" and release "1.2" this gives "/data/res/_1.2/", so each
// release has a folder of its own beside the mark file. The caller must hold m_lock; std::mutex is
// not recursive, so code that already holds it must use this and not getPatchFolder().
std::string PatchAsynManager::patchFolderLocked() const {
    return m_storageFolder + "_" + m_binaryRelease + "/";
}

bool PatchAsynManager::releaseChangedLocked() const { return m_binaryRelease != m_configRelease; }

bool PatchAsynManager::patchChangedLocked() const {
    // An interrupted folder is not what the record says, whatever the versions.
    return m_accordingRelease != m_binaryRelease || m_targetVersion != m_recordedVersion ||
           m_mark.present;
}

bool PatchAsynManager::isPatchChanged() const {
    std::lock_guard<std::mutex> g(m_lock);
    return patchChangedLocked();
}

bool PatchAsynManager::isPatchInterrupted() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_mark.present;
}

bool PatchAsynManager::isSystemReleaseChanged() const {
    std::lock_guard<std::mutex> g(m_lock);
    return releaseChangedLocked();
}

// Settles the outcome of a run, or of a loaded record, while no worker is active. A folder left
// part written is emptied, a failed run with changes is emptied too, an unchanged state just sets
// the search paths, and a good run is recorded before its folder is put to use. Nothing happens
// while the configured release differs from the binary release.
void PatchAsynManager::applyPatch() {
    if (isPatching() || isSystemReleaseChanged()) return;
    const bool interrupted = isPatchInterrupted();
    if (interrupted && !m_runWhole.load()) {
        // Part old, part new, and no run wrote it whole again: start from
        // the installed resources.
        clearPatchFolder();
        {
            std::lock_guard<std::mutex> g(m_lock);
            // clearPatchFolder leaves the target alone, so it is emptied here. With no target,
            // setSearchPath lists the base paths without the patch folder.
            m_targetVersion.clear();
        }
        setSearchPath();
        return;
    }
    const bool changed = isPatchChanged();
    engine::UserDefault* ud = engine::UserDefault::getInstance();
    if (changed && getLastError() != 0) {
        // The next start fetches every version again, into an empty folder:
        // over the old files, a target below them would leave them mixed in.
        clearPatchFolder();
        std::lock_guard<std::mutex> g(m_lock);
        m_targetVersion.clear();
        return;
    }
    if (!changed) {
        setSearchPath();
        return;
    }
    std::string recorded;
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (m_accordingRelease != m_binaryRelease) {
            m_accordingRelease = m_binaryRelease;
            ud->setStringForKey(kAccordingReleaseKey, m_accordingRelease);
        }
        // The target becomes the record in memory first. If saving it fails below, m_mark stays as
        // it was, and an interrupted folder is therefore still kept out of the search paths.
        m_recordedVersion = m_targetVersion;
        recorded = m_recordedVersion;
    }
    ud->setStringForKey(kCurrentVersionKey, recorded);
    ud->setStringForKey(kDownloadedVersionKey, "");
    // The record must be on the disk before the mark goes. Without it the
    // mark stays, so the next start writes the folder whole again or clears
    // it instead of taking it for the old record's version.
    if (!ud->flush() || !syncParentFolder(engine::UserDefault::getXMLFilePath())) {
        report("patch_failcode", -(StroageOperateProgress::UNCOMPRESS_WRITE_FAILED + 7));
        setSearchPath();
        return;
    }
    // m_mark is reset only after the file is really gone. setSearchPath comes after this because
    // it leaves the patch folder out for as long as m_mark is present.
    if (interrupted && PatchFolderMark(m_storageFolder).clear()) {
        std::lock_guard<std::mutex> g(m_lock);
        m_mark = PatchFolderMark::State();
    }
    setSearchPath();
    // No package left over (nothing was downloaded) is not a failure.
    if (std::remove(getTempPackagePath().c_str()) != 0 && errno != ENOENT)
        report("patch_failcode", -1);
}

// Reads the stored record once: a target that is already set, a remaining error or an empty
// storage folder makes it return early. The settings and the mark file are read before m_lock is
// taken, then copied in together so that other threads see one consistent set.
void PatchAsynManager::loadLastPatch() {
    if (isPatching() || getLastError() != 0 || m_storageFolder.empty()) return;
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (!m_targetVersion.empty()) return;
    }
    LaunchInitialManager& installer = LaunchInitialManager::getGlobalManager();
    engine::UserDefault* ud = engine::UserDefault::getInstance();
    const std::string release = installer.getBinaryReleaseVersion();
    const std::string appName = installer.getApplicationName();
    const std::string configRelease = loginConfigSource().getConfigVersion();
    const std::string according = ud->getStringForKey(kAccordingReleaseKey);
    const std::string version = ud->getStringForKey(kCurrentVersionKey);
    const bool recorded = !version.empty();
    const PatchFolderMark::State mark = PatchFolderMark(m_storageFolder).read();
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_binaryRelease = release;
        m_applicationName = appName;
        m_configRelease = configRelease;
        m_accordingRelease = according;
        m_recordedVersion = version;
        m_mark = mark;
        if (recorded) m_targetVersion = version;
    }
    // An interrupted folder is never taken as the recorded version: the next
    // run writes it whole again or clears it.
    if (recorded && !mark.present)
        applyPatch();
    else
        setSearchPath();
}

void PatchAsynManager::deletePatch() {
    if (isPatching()) return;
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_targetVersion.clear();
    }
    // Without this reset, loadLastPatch would go on refusing because of the earlier failure.
    m_lastError = 0;
    clearPatchFolder();
}

// Does not touch m_targetVersion, because checkUpdate calls this in the middle of a run, just
// after storing the new target there. Callers on the main thread that want no target clear it
// themselves.
void PatchAsynManager::clearPatchFolder() {
    const PatchFolderMark mark(m_storageFolder);
    PatchFolderMark::State marked = m_storageFolder.empty() ? PatchFolderMark::State() : mark.read();
    std::string folder, release;
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_recordedVersion.clear();
        m_accordingRelease.clear();
        folder = patchFolderLocked();
        release = m_binaryRelease;
        if (m_mark.present) marked = m_mark;
    }
    // From here until the mark goes, a start clears again rather than resume.
    if (marked.present && mark.write(release, "")) {
        std::lock_guard<std::mutex> g(m_lock);
        m_mark = mark.read();
    }
    engine::UserDefault* ud = engine::UserDefault::getInstance();
    ud->setStringForKey(kAccordingReleaseKey, "");
    ud->setStringForKey(kCurrentVersionKey, "");
    ud->flush();
    syncParentFolder(engine::UserDefault::getXMLFilePath());
    if (m_storageFolder.empty()) return;
    StroageOperateProgress::removeDirectory(folder, m_storageFolder);
    // A mark left by another release names that release's folder.
    const std::string markedFolder = m_storageFolder + "_" + marked.release + "/";
    if (!marked.release.empty() && markedFolder != folder)
        StroageOperateProgress::removeDirectory(markedFolder, m_storageFolder);
    StroageOperateProgress::createDirectory(m_storageFolder);
    StroageOperateProgress::createDirectory(folder);
    // This comes after the record is blanked and the folders are made anew. If the mark cannot be
    // removed, m_mark stays present and the folder remains unused.
    if (mark.clear()) {
        std::lock_guard<std::mutex> g(m_lock);
        m_mark = PatchFolderMark::State();
    }
}

// File lookups cached under the old paths are purged first. The base paths stand alone unless
// there is a storage folder, a target version and no change mark.
void PatchAsynManager::setSearchPath() {
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    fu->purgeCachedEntries();
    std::vector<std::string> paths;
    {
        std::lock_guard<std::mutex> g(m_lock);
        paths = m_basePathList;
        if (!m_storageFolder.empty() && !m_targetVersion.empty() && !m_mark.present) {
            const std::string folder = patchFolderLocked();
            paths.insert(paths.begin(), folder);
            // Inserted last and so searched first: the final order is the platform folder, the
            // patch folder, then the base paths. A platform file therefore wins over a common one
            // of the same name.
            paths.insert(paths.begin(), folder + "platforms/" + m_applicationName);
        }
    }
    fu->setSearchPaths(paths);
}

void PatchAsynManager::setStringForVersionCode(const std::string& version) {
    engine::UserDefault::getInstance()->setStringForKey(kCurrentVersionKey, version);
}

void PatchAsynManager::stroageCurrentProgess(ProgressDetail& out) const {
    std::lock_guard<std::mutex> g(m_lock);
    out = m_progress;
}

void PatchAsynManager::tryWriteProgress(const ProgressDetail& record) {
    std::lock_guard<std::mutex> g(m_lock);
    m_progress = record;
}

bool PatchAsynManager::startGetNotice() {
    // A second request while one runs would pull the handle from under it.
    if (m_noticeRunning.load() || m_closing.load()) return false;
    // The earlier notice thread must be over before its handle is replaced and its text is
    // cleared.
    joinUnlessSelf(m_noticeThread);
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_noticeText.clear();
    }
    m_notice.reset(new HttpTransfer());
    if (!m_notice->valid()) return false;
    const std::string url = loginConfigSource().getNoticeUrl();
    m_noticeRunning = true;
    stopAtExitOnce<&PatchAsynManager::stopGlobalWorkers>();
    try {
        m_noticeThread = std::thread(&PatchAsynManager::noticeWorker, this, url);
    } catch (const std::system_error&) {
        m_noticeRunning = false;
        return false;
    }
    return true;
}

void PatchAsynManager::noticeWorker(std::string url) {
    HttpTransfer::Request r;
    r.url = url;
    r.timeoutMs = m_timing.noticeTimeoutMs;
    // Text is appended as it arrives, so getNoticeData can return a partial notice while
    // isNoticeRunning() is true.
    r.sink = [this](const char* data, size_t n) {
        std::lock_guard<std::mutex> g(m_lock);
        m_noticeText.append(data, n);
        return true;
    };
    r.progress = [this](int64_t, int64_t) { return !m_closing.load(); };
    const int rc = m_notice->perform(r);
    loginConfigSource().setNoticeResult(rc == HttpTransfer::OK);
    // Lowered last, after the result is handed over, because a false value lets startGetNotice
    // replace m_notice.
    m_noticeRunning = false;
}

const char* PatchAsynManager::reportForHttpCode(int code) {
    switch (code) {
    case HttpTransfer::HOST_NOT_RESOLVED: return "patch_failhost";
    case HttpTransfer::CONNECT_FAILED: return "patch_failnetwork";
    case HttpTransfer::TIMED_OUT: return "patch_failtimeout";
    default: return "patch_failcurl";
    }
}

// The argument is ignored: switching the lock on or off gives the same fresh budget. worker()
// calls this before the run, so the run starts with a budget of 1 and not the initial 0.
void setAppScreenIdleLock(bool) { PatchAsynManager::getGlobalManager().resumeRetry(1); }

void onApplicationBackgroundEvent(bool) { PatchAsynManager::getGlobalManager().resumeRetry(1); }
