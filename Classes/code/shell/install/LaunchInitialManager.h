#pragma once
// Installs the resources packaged in the application's own package file
// (entries under "assets/Resources/") into a working folder on external
// storage on the first start and whenever the login configuration's release
// changes; fixes the storage layout and the search paths; the unpacking runs
// on a worker thread.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "shell/patch/UncompressProgressCallback.h"

class LaunchInitialManager : public UncompressProgressCallback {
public:
    enum State { NOT_PREPARED = 0, PREPARED = 1, INSTALLING = 2, INSTALLED = 3 };

    struct ProgressDetail {
        std::string name;  // client-show key of the current step
        double ratio = 0;
        std::string data;
        std::string report;  // client-show key of the failure
    };

    static LaunchInitialManager& getGlobalManager();
    // Ends the one installer (at exit; tests use it to start afresh).
    static void releaseGlobalManager();
    // Stops the one installer's worker, if there is one, and waits for it.
    static void stopGlobalWorker();

    LaunchInitialManager();
    ~LaunchInitialManager() override;

    bool initialSystemStorage();
    bool startAsynInitial();
    bool applyInitial();
    // The install stops at its next callback (between two chunks of a file),
    // the final hold ends, and this waits for the thread; no install starts
    // afterwards. A stopped install is not recorded: the next start installs again.
    void stopInstall();

    int getState() const { return m_state.load(std::memory_order_acquire); }
    bool isInitialing() const { return getState() == INSTALLING; }
    bool isInitialed() const { return getState() == INSTALLED; }
    bool isNeedInitial() const;
    int getLastError() const { return m_lastError.load(); }
    void stroageCurrentProgess(ProgressDetail& out) const;
    void tryWriteProgress(const ProgressDetail& record);

    std::string getBinaryReleaseVersion() const { return m_binaryRelease; }
    std::string getApplicationName() const { return m_applicationName; }
    std::string getProcessOperatePath() const;
    std::string getInstallPath() const { return getProcessOperatePath() + kInstallFolder; }
    std::string getWritableRootPath() const { return m_writableRoot; }
    std::string getTargetVersion() const { return m_targetVersion; }
    std::string getInstalledVersion() const { return m_installedVersion; }

    std::string getUncompressPathFilter() override { return kArchiveFilter; }
    bool onCurrentUncompressProgressRatio(double ratio) override;
    bool onUncompressProgressPhaseBeginAnalyse(const std::string& archivePath) override;
    bool onUncompressProgressPhaseFinishAnalyse(uint32_t count, uint32_t, uint32_t) override;
    bool onUncompressProgressPhaseSpreadFile(const std::string& fileName, uint32_t compressed,
                                             uint32_t uncompressed) override;

    // How long the thread shows its final state (tests shorten it).
    void setEndHoldMs(int64_t ms) { m_endHoldMs = ms; }

    static const char* const kDefaultWritableRoot;  // "/mnt/sdcard/"
    static const char* const kMakerFolder;          // "Pellosk/Vendrake/"
    static const char* const kInstallFolder;        // "Resources/"
    static const char* const kArchiveFilter;        // "assets/Resources/"
    static const char* const kInstalledVersionKey;  // "initial-installed-version"

private:
    void prepare();
    void worker();
    void install();
    void report(const char* name, int error);
    bool installGoing();
    bool isStopped() const { return m_stopRequested.load(); }
    void hold();
    std::string storageGuardRoot() const { return m_writableRoot + kMakerFolder; }

    std::atomic<int> m_state{NOT_PREPARED};
    std::atomic<int> m_lastError{0};
    std::atomic<bool> m_stopRequested{false};
    mutable std::mutex m_lock;  // guards the progress record
    ProgressDetail m_progress;

    // Written on the main thread outside the install thread's life.
    std::string m_writableRoot;
    std::string m_packageFolder;
    std::string m_targetVersion;
    std::string m_installedVersion;
    std::string m_binaryRelease;
    std::string m_applicationName;
    int64_t m_endHoldMs = 500;
    std::thread m_thread;
};
