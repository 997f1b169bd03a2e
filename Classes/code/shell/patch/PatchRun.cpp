// The patch worker: version check, package downloads with resume and
// retries, and unpacking, all on the worker thread.
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "framework/time/Clock.h"
#include "shell/LoginConfigSource.h"
#include "shell/patch/HttpTransfer.h"
#include "shell/patch/PatchAsynManager.h"
#include "shell/patch/StroageOperateProgress.h"
#include "shell/patch/VersionFile.h"

namespace {

int64_t nowMS() { return Tarvik::Clock::sourceMS(); }

}  // namespace

// Runs on the worker thread: runBody does the version check, downloads and unpacking, then the
// final state is written to the progress record and held for a while. The steps in between signal
// failure through m_lastError and not through a return value. Recording the version and changing
// the search paths are left to applyPatch.
void PatchAsynManager::worker() {
    setAppScreenIdleLock(true);
    runBody();
    setAppScreenIdleLock(false);
    {
        std::lock_guard<std::mutex> g(m_lock);
        // The size test guards the indexing below, since the list may be empty. With an error, or
        // a release that differs from the configured one, the last progress text is left as it is.
        if (m_lastError.load() == 0 && !releaseChangedLocked() &&
            m_progress.index < m_versionsToFetch.size()) {
            m_progress.name =
                m_recordedVersion != m_targetVersion || m_mark.present ? "patch_apply" : "patch_skip";
            m_progress.ratio = 1.0;
            m_progress.data = m_versionsToFetch[m_progress.index];
        }
    }
    // Hold the final state for as long as the run took (at most the limit),
    // so that it can be seen.
    const int64_t took = nowMS() - m_startTime.load();
    // A run of 120 ms is held for 120 ms and one of 9000 ms for the default limit of 500 ms. A
    // negative time means the clock was set back, and the limit is used then. The loop below also
    // gives up if the clock goes back while it waits.
    const int64_t hold = took < 0 ? m_timing.endHoldMaxMs : std::min(took, m_timing.endHoldMaxMs);
    const int64_t from = nowMS();
    while (!m_closing.load() && !m_stopRequested.load()) {
        const int64_t waited = nowMS() - from;
        if (waited < 0 || waited >= hold) break;
        pause();
    }
    // The worker's last step. The release store pairs with the acquire load in isPatching(), so a
    // thread that sees false also sees what the run wrote, even in fields without a lock.
    m_patching.store(false, std::memory_order_release);
}

// Handles the versions strictly in list order, unpacking one before the next is downloaded, since
// they share one temporary package file and later versions are written over earlier ones. The
// first failure ends the run.
void PatchAsynManager::runBody() {
    // An incomplete configuration ends the run without setting an error.
    if (m_versionUrl.empty() || m_packageUrl.empty() ||
        m_packageUrl.find(".zip") == std::string::npos)
        return;
    if (!checkUpdate()) return;
    std::vector<std::string> versions;
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_progress.finished.clear();
        versions = m_versionsToFetch;
    }
    for (size_t i = 0; i < versions.size(); ++i) {
        // Overwrites the configured package address. The new one still contains ".zip", so the
        // check above passes again on the next run.
        m_packageUrl = m_patchUrl + versions[i] + "/patch.zip";
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_progress.index = static_cast<uint32_t>(i);
            m_progress.count = static_cast<uint32_t>(versions.size());
        }
        if (!downloadPackage(versions[i]) || !unpackPackage(versions[i])) return;
        std::lock_guard<std::mutex> g(m_lock);
        m_progress.finished.push_back(versions[i]);
    }
    // Reached only when no version failed. applyPatch relies on it to tell a marked folder that is
    // whole again from one that is part written.
    m_runWhole = true;
}

// Fetches and reads the version file, then works out m_versionsToFetch. False does not have to
// mean failure: a new release or a version that is already recorded also returns false, with
// m_lastError still 0.
bool PatchAsynManager::checkUpdate() {
    if (m_versionUrl.empty()) return false;
    if (!HttpTransfer::isUrlAllowed(m_versionUrl)) {
        reportHttpFailure(HttpTransfer::UNSUPPORTED_PROTOCOL);
        return false;
    }
    m_retryCount = 0;
    int64_t mark = nowMS();
    for (;;) {
        // The version file is not resumed, so what a failed attempt left must go before the next
        // one appends.
        m_versionReply.clear();
        HttpTransfer::Request r;
        r.url = m_versionUrl;
        r.timeoutMs = m_timing.versionTimeoutMs;
        r.sink = [this](const char* data, size_t n) {
            m_versionReply.append(data, n);
            if (m_versionReply.size() < VersionFile::kMaxBytes) return true;
            report("patch_failhost", -5);
            // Returning false here ends the transfer. The error is set first, so the check after
            // perform() leaves at once and does not retry.
            return false;
        };
        r.progress = [this](int64_t total, int64_t received) {
            if (!runGoing()) return false;
            if (m_versionReply.size() >= VersionFile::kMaxBytes) {
                report("patch_failhost", -5);
                return false;
            }
            if (total > 0) setRatio(static_cast<double>(received) / static_cast<double>(total));
            return true;
        };
        const int rc = m_download->perform(r);
        if (rc == HttpTransfer::OK) break;
        // A stopped run or an oversized file has failed already.
        if (m_lastError.load() != 0) return false;
        if (countFailure(mark, m_timing.versionRetryWindowMs)) {
            reportHttpFailure(rc);
            return false;
        }
        pause();
    }

    VersionFile file;
    if (!file.read(m_versionReply)) {
        report("patch_failcurl", -6);
        return false;
    }
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_binaryRelease = file.binaryRelease;
        m_targetVersion = file.gameVersion;
    }
    if (file.binaryRelease.empty() || file.gameVersion.empty()) {
        report("patch_failcode", -6);
        return false;
    }
    if (!file.downPageUrl.empty()) loginConfigSource().setHomePageUrl(file.downPageUrl);
    // A new release is reported by the main thread; nothing is fetched for it.
    if (isSystemReleaseChanged()) return false;
    if (!file.patchUrl.empty()) m_patchUrl = file.patchUrl;
    std::vector<std::string> versions;
    const bool interrupted = isPatchInterrupted();
    if (interrupted && resumeInterrupted(file, versions)) {
        std::lock_guard<std::mutex> g(m_lock);
        m_versionsToFetch = versions;
        m_progress.name = "patch_pack_connect";
        m_progress.data = file.gameVersion;
        return true;
    }
    // An interrupted folder that this version file cannot make whole again
    // is emptied, and every version up to the target is fetched into it.
    if (interrupted) clearPatchFolder();
    // After clearPatchFolder the record is empty and cannot equal the target, which was checked
    // above to be non-empty. The run then goes on to fetch from the beginning.
    if (file.gameVersion == getRecordedPatchVersion()) return false;
    if (!file.versionList.empty()) {
        const bool found = VersionFile::versionsBetween(file.versionList, getRecordedPatchVersion(),
                                                        file.gameVersion, versions);
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_versionsToFetch = versions;
            if (found) {
                m_progress.name = "patch_pack_connect";
                m_progress.data = file.gameVersion;
            }
        }
        if (found) return true;
    }
    report("patch_failcode", -6);
    return false;
}

// Downloads one package into the temporary file. The file stays open across attempts, and a retry
// asks for the bytes after those already written. It returns true only once the file is closed,
// ready for unpackPackage to open by path.
bool PatchAsynManager::downloadPackage(const std::string& version) {
    const std::string folder = getPatchFolder();
    if (!StroageOperateProgress::createDirectory(m_storageFolder) ||
        !StroageOperateProgress::createDirectory(folder)) {
        report("patch_failcode", -6);
        return false;
    }
    // Opening with "wb" empties the package of the version before, so resuming works between
    // attempts of this call and not between runs.
    FILE* file = std::fopen(getTempPackagePath().c_str(), "wb");
    if (!file) {
        report("patch_failcode", -7);
        return false;
    }
    setProgress("patch_downloading", 0, version);
    if (!HttpTransfer::isUrlAllowed(m_packageUrl)) {
        std::fclose(file);
        reportHttpFailure(HttpTransfer::UNSUPPORTED_PROTOCOL);
        return false;
    }
    m_retryCount = 0;
    m_resumeOffset = 0;
    uint64_t written = 0;
    int64_t mark = nowMS();
    for (;;) {
        HttpTransfer::Request r;
        r.url = m_packageUrl;
        r.timeoutMs = m_timing.packageTimeoutMs;
        r.resumeFrom = m_resumeOffset;
        r.sink = [&](const char* data, size_t n) {
            if (std::fwrite(data, 1, n, file) != n) return false;
            written += n;
            return true;
        };
        r.progress = [this](int64_t expected, int64_t received) {
            if (!runGoing()) return false;
            // On a resumed attempt both numbers cover just the remaining part, so the offset is
            // added to each. With 400 of 1000 bytes already written, expected 600 and received
            // 150, the ratio is 550 / 1000 = 0.55.
            const int64_t total = expected + static_cast<int64_t>(m_resumeOffset);
            if (total > 0) {
                // Once the size is known every attempt, resumed ones too, may
                // run as long as a slow link needs.
                m_download->raiseTimeout(m_timing.packageLongTimeoutMs);
                setRatio(static_cast<double>(received + static_cast<int64_t>(m_resumeOffset)) /
                         static_cast<double>(total));
            }
            return true;
        };
        const int rc = m_download->perform(r);
        // Moved on only between attempts. During a transfer the offset must stay at the value the
        // request began with, or the progress callback would count the new bytes twice.
        m_resumeOffset = written;
        if (rc == HttpTransfer::OK) {
            // Buffered bytes may reach the disk only at this close, so a failure here is a write
            // failure even though the transfer succeeded.
            if (std::fclose(file) == 0) return true;
            report("patch_failcode", -7);
            return false;
        }
        // After a stop the error is already set, so the HTTP failure reported below does not
        // replace it.
        if (m_lastError.load() != 0 || countFailure(mark, m_timing.packageRetryWindowMs)) {
            std::fclose(file);
            reportHttpFailure(rc);
            return false;
        }
        pause();
    }
}

bool PatchAsynManager::resumeInterrupted(const VersionFile& file,
                                         std::vector<std::string>& versions) const {
    PatchFolderMark::State mark;
    std::string release;
    {
        std::lock_guard<std::mutex> g(m_lock);
        mark = m_mark;
        release = m_binaryRelease;
    }
    // The version is empty when the mark could not be read or when clearPatchFolder had begun
    // emptying the folder. A mark from another release concerns another folder.
    if (mark.version.empty() || mark.release != release) return false;
    // Before the mark the folder held every version up to the one before the
    // interrupted one, whole: writing that one and the rest again makes it
    // whole up to the target.
    std::vector<std::string> all;
    if (!VersionFile::versionsBetween(file.versionList, std::string(), file.gameVersion, all))
        return false;
    const auto from = std::find(all.begin(), all.end(), mark.version);
    if (from == all.end()) return false;
    // If the list up to the target is 1, 2, 3, 4 and the mark names 3, the run fetches 3 and 4.
    // Version 3 is included because it may be only part written.
    versions.assign(from, all.end());
    return true;
}

// Writes the mark, then unpacks the temporary package over the release's folder. The mark is left
// in place on success as well, because the folder does not match the record until applyPatch has
// saved the new version.
bool PatchAsynManager::unpackPackage(const std::string& version) {
    std::string release;
    {
        std::lock_guard<std::mutex> g(m_lock);
        release = m_binaryRelease;
    }
    // The mark is on the disk before the first entry changes the folder.
    if (!PatchFolderMark(m_storageFolder).write(release, version)) {
        report("patch_failcode", -(StroageOperateProgress::UNCOMPRESS_WRITE_FAILED + 7));
        return false;
    }
    {
        std::lock_guard<std::mutex> g(m_lock);
        // Keeps the copy in memory equal to the file just written. From here the folder counts as
        // interrupted, and setSearchPath leaves it out.
        m_mark.present = true;
        m_mark.release = release;
        m_mark.version = version;
    }
    const int u = StroageOperateProgress::uncompress(getTempPackagePath(), getPatchFolder(), this,
                                                     true);
    if (u == StroageOperateProgress::UNCOMPRESS_OK) return true;
    // The shift by 7 separates unpacking codes from those of the other steps: a code of 1 would be
    // reported as -8, past the -5, -6 and -7 used above.
    report("patch_failcode", -(u + 7));
    return false;
}

// With a budget of 1 and a window of 8000 ms, the first failure raises the count to 1 and restarts
// the window. Failures in the next 8000 ms are not counted, and the caller tries again after each.
// The first one later than that raises the count to 2, and 2 > 1 ends the attempts. With a budget
// of 0, retries go on until one window has passed.
bool PatchAsynManager::countFailure(int64_t& mark, int64_t windowMs) {
    const int64_t now = nowMS();
    if (m_retryCount.load() < m_retryBudget.load() || now - mark > windowMs) {
        mark = now;
        m_retryCount++;
    }
    return m_retryCount.load() > m_retryBudget.load();
}

void PatchAsynManager::report(const char* name, int error) {
    int none = 0;
    // The exchange succeeds only while the error is still 0, so of two threads reporting at once
    // just one stores its code and name. The error passed in must not be 0, which means no
    // failure.
    if (!m_lastError.compare_exchange_strong(none, error) || !name) return;
    std::lock_guard<std::mutex> g(m_lock);
    m_progress.report = name;
}

void PatchAsynManager::reportHttpFailure(int code) { report(reportForHttpCode(code), code); }

// Asked by the transfer and unpacking callbacks, whose false result stops the work. It also
// records the stop as error -1, so a stopped run is not taken for a successful one.
bool PatchAsynManager::runGoing() {
    if (m_patching.load() && !m_closing.load() && !m_stopRequested.load()) return true;
    // With a null name the code is stored but the report text stays empty, so a stop carries no
    // failure message.
    report(nullptr, -1);
    return false;
}

void PatchAsynManager::pause() const { ::usleep(static_cast<useconds_t>(m_timing.pollMicros)); }

void PatchAsynManager::setProgress(const std::string& name, double ratio, const std::string& data) {
    std::lock_guard<std::mutex> g(m_lock);
    m_progress.name = name;
    m_progress.ratio = ratio;
    m_progress.data = data;
}

void PatchAsynManager::setRatio(double ratio) {
    std::lock_guard<std::mutex> g(m_lock);
    m_progress.ratio = ratio;
}

bool PatchAsynManager::onCurrentUncompressProgressRatio(double ratio) {
    setRatio(ratio);
    return runGoing();
}

// Shows the run's target and not the version being unpacked, so the text is the same for each
// package of a run.
bool PatchAsynManager::onUncompressProgressPhaseBeginAnalyse(const std::string&) {
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_progress.name = "patch_analyse";
        m_progress.data = m_targetVersion;
    }
    return runGoing();
}

bool PatchAsynManager::onUncompressProgressPhaseFinishAnalyse(uint32_t, uint32_t, uint32_t) {
    return runGoing();
}

bool PatchAsynManager::onUncompressProgressPhaseSpreadFile(const std::string& fileName, uint32_t,
                                                           uint32_t) {
    // The ratio goes back to 0 for the new file, and later ratio callbacks move it on from there.
    setProgress("patch_writting", 0, fileName);
    m_filesWritten++;
    return runGoing();
}
