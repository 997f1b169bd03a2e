#pragma once
// What the zip unpacker reports to while it works. Every hook answers true to
// go on and false to stop the unpacking (result 1).
#include <atomic>
#include <cstdint>
#include <string>

class UncompressProgressCallback;

// Told on the unpacking thread after each file has been written whole, with the
// reporting callback's counters already counting it. One listener serves the
// whole process; it must return promptly, since the unpacking waits for it.
class UnpackedFileListener {
public:
    virtual ~UnpackedFileListener() = default;
    virtual void onFileUnpacked(const UncompressProgressCallback& from, const std::string& fileName) = 0;
};

class UncompressProgressCallback {
public:
    virtual ~UncompressProgressCallback() = default;

    // Folder prefix of the entries to unpack; empty means every entry.
    virtual std::string getUncompressPathFilter() { return std::string(); }
    virtual bool onCurrentUncompressProgressRatio(double ratio) { (void)ratio; return true; }
    virtual bool onUncompressProgressPhaseBeginAnalyse(const std::string& archivePath) {
        (void)archivePath;
        return true;
    }
    virtual bool onUncompressProgressPhaseFinishAnalyse(uint32_t entryCount, uint32_t, uint32_t) {
        (void)entryCount;
        return true;
    }
    virtual bool onUncompressProgressPhaseSpreadFile(const std::string& fileName,
                                                     uint32_t compressedSize,
                                                     uint32_t uncompressedSize) {
        (void)fileName; (void)compressedSize; (void)uncompressedSize;
        return true;
    }

    // Files written / files total of the current archive; 0 while no total is known.
    double filesWrittenRatio() const;
    void resetFilesWritten() { m_filesWritten = 0; }

    // Null for none.
    static void setUnpackedFileListener(UnpackedFileListener* listener);
    static UnpackedFileListener* unpackedFileListener();

    // Counters are written by the unpacking worker and read by the main
    // thread's progress display, hence atomics.
    std::atomic<uint32_t> m_filesWritten{0};
    std::atomic<uint32_t> m_filesTotal{0};
};
