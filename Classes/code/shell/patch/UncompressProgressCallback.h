#pragma once
// What the zip unpacker reports to while it works. Every hook answers true to
// go on and false to stop the unpacking (result 1).
#include <atomic>
#include <cstdint>
#include <string>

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

    // Counters are written by the unpacking worker and read by the main
    // thread's progress display, hence atomics.
    std::atomic<uint32_t> m_filesWritten{0};
    std::atomic<uint32_t> m_filesTotal{0};
};
