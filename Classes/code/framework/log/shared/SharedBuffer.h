#pragma once
// A ring of blocks in one shared segment, for one writing and one reading
// process: the log's buffer route hands its records to a writer process
// through it. Each block has a semaphore; positions are (location, laps).
//
// Segment layout, little-endian: u32 block size at 0, u8 block count at 4,
// u32 write location at 5, u32 read location at 21, u64 write laps at 37,
// u64 read laps at 101, the data area from 165.
#include <atomic>
#include <cstdint>
#include <deque>
#include <string>

namespace Tarvik {

class SharedBufferControl {
public:
    static constexpr uint32_t kHeaderSize = 165;
    static constexpr uint32_t kMinBlockSize = 8;

    virtual ~SharedBufferControl();

    // True when registered already; else finds the segment and the semaphores
    // (creating them when they do not exist) and attaches. A segment whose
    // header claims more than it holds is not registered.
    bool doRegister(const std::string& name, int key, uint32_t blockSize, uint8_t blockCount);
    // Detaches; the segment stays for the other side.
    void unregister();
    // Removes the segment and the semaphores and forgets them.
    void destroy();
    void resetLoc();
    // The segment is still there (not removed by either side).
    bool isExist() const;
    int getShmAttachCount() const;
    bool lock(uint32_t block, bool wait);
    bool unlock(uint32_t block);
    bool lockAll();
    bool unlockAll();

    bool isRegistered() const { return m_registered; }
    int getErrorCode() const { return m_lastError; }
    const std::string& getName() const { return m_name; }
    uint32_t blockSize() const { return m_blockSize; }
    uint8_t blockCount() const { return m_blockCount; }
    uint32_t ringSize() const { return m_blockSize * m_blockCount; }

    // Position A strictly ahead of position B, both normalised to the ring.
    static bool isMore(uint64_t locationA, uint64_t loopA, uint64_t locationB, uint64_t loopB, uint32_t blockSize,
                       uint8_t blockCount);

    // The header's positions.
    uint32_t writeLocation() const;
    uint32_t readLocation() const;
    uint64_t writeLoop() const;
    uint64_t readLoop() const;

protected:
    // n bytes past (location, laps); then to the next block start when three
    // bytes or fewer are left in the block, so a length word never straddles.
    void advance(uint32_t& location, uint64_t& loop, uint32_t n) const;
    uint64_t absolute(uint32_t location, uint64_t loop) const { return loop * ringSize() + location; }
    void setWritePosition(uint32_t location, uint64_t loop);
    void setReadPosition(uint32_t location, uint64_t loop);
    uint8_t* data() const { return m_base + kHeaderSize; }
    uint32_t restOfBlock(uint32_t location) const { return m_blockSize - location % m_blockSize; }

    std::string m_name;
    int m_key = 0;
    int m_lastError = 0;
    int m_segment = -1;
    int m_semaphores = -1;
    bool m_registered = false;
    uint8_t* m_base = nullptr;
    uint32_t m_blockSize = 0;
    uint8_t m_blockCount = 0;
};

class SharedBufferReader : public SharedBufferControl {
public:
    static constexpr uint32_t kMaxRecord = 32768;
    struct ReadTrace {
        uint32_t location = 0, size = 0, writeLocation = 0, recordLength = 0;
    };

    void setWaiting(bool on) { m_waiting = on; }
    // 1 with a piece read, 0 when nothing is there (waiting off) or the block
    // is held, -1 when the buffer is gone or damaged. readHead reads a
    // record's length word and its first piece (destination holds 32,768
    // bytes); readBuf the next piece; both copy at most the rest of the block.
    int readHead(char* destination, uint32_t& size, uint32_t& recordLength);
    int readBuf(char* destination, uint32_t& size, uint32_t maximum);
    // One whole record (length word included); the results as above.
    int readRecord(std::string& out);
    const ReadTrace* traces() const { return m_traces; }

private:
    int waitForData();
    int readPiece(char* destination, uint32_t& size, uint32_t maximum, uint32_t* recordLength);

    bool m_waiting = false;
    ReadTrace m_traces[8];
    unsigned m_traceAt = 0;
};

class SharedBufferWriter : public SharedBufferControl {
public:
    void setWaiting(bool on) { m_waiting = on; }
    bool isWaiting() const { return m_waiting; }
    // Writes at most the rest of the current block of `left` bytes; 1 done,
    // 0 refused (full with waiting off, or the block held), -1 gone.
    int writeBuf(uint32_t left, const char* source, uint32_t& written, bool recordStart);
    // Copies the oldest noted record the reader has not passed into out and
    // moves the read position past it; false when none is left.
    bool readRemain(uint32_t& length, std::string& out);

    // Writes that had to wait, and the wait loops in all (read from any thread).
    uint64_t getWaitTimes() const { return m_waitTimes.load(); }
    uint64_t getTotalLoopTimes() const { return m_totalLoopTimes.load(); }
    void resetWaitTimes() { m_waitTimes = 0; }
    void resetTotalLoopTimes() { m_totalLoopTimes = 0; }
    size_t getWriteBufSize() const { return m_written.size(); }
    // Forgets the record being written (it will not be drained).
    void dropLastRecord();
    void clearWriteRecords() { m_written.clear(); }

private:
    struct WriteRecord {
        uint32_t location;
        uint64_t loop;
        uint32_t readerLocation;
        uint64_t readerLoop;
    };
    void dropPassed();

    bool m_waiting = false;
    std::atomic<uint64_t> m_waitTimes{0}, m_totalLoopTimes{0};
    std::deque<WriteRecord> m_written;
};

} // namespace Tarvik
