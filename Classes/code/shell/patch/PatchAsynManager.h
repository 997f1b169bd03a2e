#pragma once
// Keeps the installed resources up to date: fetches the version file, downloads
// each missing version's "patch.zip" with resume and retries, unpacks it into
// the release's patch folder on a worker thread, and on the main thread puts
// that folder first in the search paths. Also downloads the login notice.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "shell/patch/PatchFolderMark.h"
#include "shell/patch/UncompressProgressCallback.h"

class HttpTransfer;
struct VersionFile;

class PatchAsynManager : public UncompressProgressCallback {
public:
    // The record the worker writes and the main thread copies each frame.
    struct ProgressDetail {
        std::string name;    // client-show key of the current step
        double ratio = 0;
        std::string data;    // text shown inside the message
        std::string report;  // client-show key of the failure
        uint32_t index = 0;  // position of the version being fetched
        uint32_t count = 0;  // versions to fetch
        std::vector<std::string> finished;
    };

    // Waits and limits; the defaults are the product's, tests shorten some.
    struct Timing {
        int64_t versionRetryWindowMs = 500;
        int64_t packageRetryWindowMs = 8000;
        int64_t versionTimeoutMs = 500 * 1000;
        int64_t packageTimeoutMs = 8 * 1000;
        int64_t packageLongTimeoutMs = 43200LL * 1000;
        int64_t noticeTimeoutMs = 5 * 1000;
        int64_t endHoldMaxMs = 500;
        int64_t pollMicros = 1000;
    };

    static PatchAsynManager& getGlobalManager();
    // Ends the one manager (at exit; tests use it to start afresh).
    static void releaseGlobalManager();
    // Stops the one manager's workers, if there is one, and waits for them.
    static void stopGlobalWorkers();

    PatchAsynManager();
    ~PatchAsynManager() override;

    bool initialConfig(const std::string& packageUrl, const std::string& versionUrl,
                       const std::string& storageFolder);
    bool startAsynPatch();
    // The run's callbacks answer stop from now on, so its worker ends soon
    // (the program is ending).
    void stopPatch() { m_stopRequested.store(true); }
    // Stops the run and the notice download and waits for both threads:
    // transfers, unpacking and holds watch the flags, so they end at their
    // next check. No run or notice download starts afterwards. What a stopped
    // run leaves is what an interrupted one leaves: the next start re-applies
    // or clears a marked folder.
    void stopWorkers();
    void resumeRetry(uint32_t budget);

    bool isPatching() const { return m_patching.load(std::memory_order_acquire); }
    int getLastError() const { return m_lastError.load(); }
    uint32_t getLastPatchSerial() const { return m_serial.load(); }
    int64_t getLastStartTime() const { return m_startTime.load(); }
    std::string getRecordedPatchVersion() const;
    std::string getCurrentPatchVersion() const;
    std::vector<std::string> getBasePathList() const;
    void setBasicPathList(const std::vector<std::string>& paths);
    std::string getNoticeData() const;

    bool isPatchChanged() const;
    // The patch folder was being changed when the last run ended or the
    // program died: it is not used until a run has written it whole again.
    bool isPatchInterrupted() const;
    bool isSystemReleaseChanged() const;

    void applyPatch();
    void loadLastPatch();
    void deletePatch();
    void setSearchPath();
    void setStringForVersionCode(const std::string& version);

    void stroageCurrentProgess(ProgressDetail& out) const;
    void tryWriteProgress(const ProgressDetail& record);

    bool startGetNotice();
    bool isNoticeRunning() const { return m_noticeRunning.load(); }

    // Storage layout.
    std::string getStorageFolder() const { return m_storageFolder; }
    std::string getPatchFolder() const;
    std::string getTempPackagePath() const { return m_storageFolder + "update-temp-package.zip"; }
    uint32_t getRetryCount() const { return m_retryCount.load(); }
    uint32_t getRetryBudget() const { return m_retryBudget.load(); }
    std::vector<std::string> getVersionsToFetch() const;

    void setTiming(const Timing& t) { m_timing = t; }
    const Timing& timing() const { return m_timing; }

    // Report names and the curl-code mapping of failures.
    static const char* reportForHttpCode(int code);

    // Unpacking callbacks.
    bool onCurrentUncompressProgressRatio(double ratio) override;
    bool onUncompressProgressPhaseBeginAnalyse(const std::string& archivePath) override;
    bool onUncompressProgressPhaseFinishAnalyse(uint32_t count, uint32_t, uint32_t) override;
    bool onUncompressProgressPhaseSpreadFile(const std::string& fileName, uint32_t compressed,
                                             uint32_t uncompressed) override;

private:
    void worker();
    void runBody();
    bool checkUpdate();
    bool downloadPackage(const std::string& version);
    bool unpackPackage(const std::string& version);
    // The versions that make an interrupted folder whole: the interrupted
    // one again and those after it up to the target; false when the
    // version file does not lead there.
    bool resumeInterrupted(const VersionFile& file, std::vector<std::string>& versions) const;
    // Forgets the record and empties the patch folder (what deletePatch does,
    // but also from the worker); the mark goes last, so a kill part way
    // through clears again at the next start.
    void clearPatchFolder();
    void noticeWorker(std::string url);

    // First non-zero error of a run wins; the report name comes with it.
    void report(const char* name, int error);
    void reportHttpFailure(int code);
    // Counts a failed attempt; true when the budget is spent.
    bool countFailure(int64_t& mark, int64_t windowMs);
    bool runGoing();
    void pause() const;
    void setProgress(const std::string& name, double ratio, const std::string& data);
    void setRatio(double ratio);
    std::string patchFolderLocked() const;
    bool releaseChangedLocked() const;
    bool patchChangedLocked() const;

    std::atomic<bool> m_patching{false};
    std::atomic<bool> m_closing{false};
    std::atomic<bool> m_stopRequested{false};
    // Set by the worker once every version of the run is written whole.
    std::atomic<bool> m_runWhole{false};
    std::atomic<int> m_lastError{0};
    std::atomic<uint32_t> m_serial{0};
    std::atomic<int64_t> m_startTime{0};
    std::atomic<uint32_t> m_retryCount{0};
    std::atomic<uint32_t> m_retryBudget{0};
    std::atomic<bool> m_noticeRunning{false};

    // Guards the progress record and the texts both threads read during a run.
    mutable std::mutex m_lock;
    ProgressDetail m_progress;
    std::string m_accordingRelease;
    std::string m_recordedVersion;
    std::string m_targetVersion;
    std::string m_binaryRelease;
    std::string m_configRelease;  // the login configuration's release, read on the main thread
    std::string m_noticeText;
    std::vector<std::string> m_versionsToFetch;
    std::vector<std::string> m_basePathList;
    std::string m_applicationName;
    PatchFolderMark::State m_mark;  // what the mark file says, kept in step with it

    // Set on the main thread while no run is going; read by the worker.
    std::string m_storageFolder;
    std::string m_versionUrl;
    std::string m_packageUrl;
    // Worker-only during a run.
    std::string m_patchUrl;
    std::string m_versionReply;
    uint64_t m_resumeOffset = 0;

    std::unique_ptr<HttpTransfer> m_download;
    std::unique_ptr<HttpTransfer> m_notice;
    std::thread m_worker;
    std::thread m_noticeThread;
    Timing m_timing;
};

// The Java side's screen idle lock: the worker threads call it before and
// after their work; it gives the patch downloader a fresh retry budget of 1.
void setAppScreenIdleLock(bool on);
// Entering or leaving the background does the same.
void onApplicationBackgroundEvent(bool background);
