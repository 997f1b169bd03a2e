// The shared ring of blocks: registering and sizing the segment, the write and read
// positions, and block transfer under each block's semaphore.
#include "framework/log/shared/SharedBuffer.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "framework/log/shared/SharedMemory.h"

namespace Tarvik {

namespace {

// Passes variable-length records from a writing to a reading process. The writer cuts a record at
// block ends, copies each piece under that block's semaphore and then moves the write position;
// the reader cuts the same way and moves the read position. Both compare positions as absolute
// byte counts, laps times ring size plus location, so equal means empty and one lap apart means
// full. Registration must succeed before positions are used, since it supplies the header and the
// ring size. The writer also notes where records start, so that it can drain what the reader left
// behind.
constexpr size_t kBlockSizeAt = 0, kBlockCountAt = 4, kWriteLocAt = 5, kReadLocAt = 21, kWriteLoopAt = 37,
                 kReadLoopAt = 101;
// The largest record the packing makes; a length word beyond it is damage.
constexpr uint32_t kMaxRecord = 32768;

// Fields sit at offsets such as 5 and 21, so the value is copied out; reading through a cast
// pointer would be a misaligned access.
template <class T>
T loadField(const uint8_t* base, size_t at)
{
    T v;
    std::atomic_thread_fence(std::memory_order_acquire);
    std::memcpy(&v, base + at, sizeof v);
    return v;
}

template <class T>
void storeField(uint8_t* base, size_t at, T v)
{
    std::memcpy(base + at, &v, sizeof v);
    std::atomic_thread_fence(std::memory_order_release);
}

} // namespace

SharedBufferControl::~SharedBufferControl() { unregister(); }

// The ids, base and geometry are set only after every step has succeeded, so a failed call leaves
// the object unregistered. An existing header wins over the arguments: a call for 4 blocks of 1024
// that finds 8 blocks of 512 works with 8 of 512.
bool SharedBufferControl::doRegister(const std::string& name, int key, uint32_t blockSize, uint8_t blockCount)
{
    if (m_registered)
        return true;
    m_name = name;
    m_key = key;
    // The upper limit keeps ringSize() within 32 bits: 16,777,216 times the largest count, 255, is
    // 4,278,190,080, just below 2^32.
    if (blockSize < kMinBlockSize || blockCount == 0 || blockSize > (1u << 24)) {
        m_lastError = EINVAL;
        return false;
    }
    const size_t bytes = kHeaderSize + size_t(blockSize) * blockCount;
    int error = 0;
    bool created = false;
    int segment = SharedMemory::findSegment(key, bytes, false, error);
    if (segment < 0 && error == SharedMemory::kNoSuchEntry) {
        segment = SharedMemory::findSegment(key, bytes, true, error);
        created = segment >= 0;
        // Both sides may try to create at the same moment. The loser gets EEXIST and opens the
        // winner's segment, with created still false so that it does not clear the header.
        if (segment < 0 && error == EEXIST)
            segment = SharedMemory::findSegment(key, bytes, false, error);
    }
    if (segment < 0) {
        m_lastError = error;
        return false;
    }
    uint8_t* base = static_cast<uint8_t*>(SharedMemory::attach(segment, error));
    if (base == nullptr) {
        m_lastError = error;
        if (created)
            SharedMemory::removeSegment(segment);
        return false;
    }
    size_t size = 0;
    int attached = 0;
    if (!SharedMemory::segmentState(segment, size, attached) || size < kHeaderSize) {
        m_lastError = EINVAL;
        SharedMemory::detach(base);
        return false;
    }
    // Only a new segment is initialised; clearing a found one would lose the other side's
    // positions and its unread records.
    if (created) {
        std::memset(base, 0, kHeaderSize);
        storeField<uint32_t>(base, kBlockSizeAt, blockSize);
        storeField<uint8_t>(base, kBlockCountAt, blockCount);
    }
    // The header names the geometry; one that claims more than the segment
    // holds would be read past its end.
    const uint32_t headerBlockSize = loadField<uint32_t>(base, kBlockSizeAt);
    const uint8_t headerBlockCount = loadField<uint8_t>(base, kBlockCountAt);
    // The product is taken in 64 bits so that it cannot wrap where size_t is narrower. A header
    // that is still all zeros is refused here too.
    if (headerBlockSize < kMinBlockSize || headerBlockCount == 0 || headerBlockSize > (1u << 24) ||
        kHeaderSize + uint64_t(headerBlockSize) * headerBlockCount > size) {
        m_lastError = EINVAL;
        SharedMemory::detach(base);
        return false;
    }
    // The count comes from the header, not from the argument, because each block of the ring in
    // use needs its own semaphore.
    int semaphores = SharedMemory::findSemaphores(key, headerBlockCount, false, error);
    if (semaphores < 0 && error == SharedMemory::kNoSuchEntry) {
        semaphores = SharedMemory::findSemaphores(key, headerBlockCount, true, error);
        if (semaphores < 0 && error == EEXIST)
            semaphores = SharedMemory::findSemaphores(key, headerBlockCount, false, error);
    }
    // A larger set is accepted; a smaller one would leave the last blocks without a semaphore.
    if (semaphores < 0 || SharedMemory::semaphoreCount(semaphores) < headerBlockCount) {
        m_lastError = semaphores < 0 ? error : EINVAL;
        SharedMemory::detach(base);
        if (created)
            SharedMemory::removeSegment(segment);
        return false;
    }
    m_segment = segment;
    m_semaphores = semaphores;
    m_base = base;
    m_blockSize = headerBlockSize;
    m_blockCount = headerBlockCount;
    m_lastError = 0;
    m_registered = true;
    return true;
}

// The segment and semaphore ids are kept, so destroy() and getShmAttachCount() still work
// afterwards. Positions must not be read again until the next registration, as the base is null.
void SharedBufferControl::unregister()
{
    if (m_base != nullptr)
        SharedMemory::detach(m_base);
    m_base = nullptr;
    m_registered = false;
}

void SharedBufferControl::destroy()
{
    const int segment = m_segment, semaphores = m_semaphores;
    unregister();
    // System V frees the memory only when the last attachment goes, so a side still attached keeps
    // its mapping and learns of the removal through isExist().
    if (segment >= 0)
        SharedMemory::removeSegment(segment);
    if (semaphores >= 0)
        SharedMemory::removeSemaphores(semaphores);
    m_segment = m_semaphores = -1;
}

void SharedBufferControl::resetLoc()
{
    if (!m_registered)
        return;
    // Equal positions read as empty, so whatever the reader had not taken is given up.
    setWritePosition(0, 0);
    setReadPosition(0, 0);
}

bool SharedBufferControl::isExist() const
{
    size_t size = 0;
    int attached = 0;
    return m_registered && SharedMemory::segmentState(m_segment, size, attached);
}

int SharedBufferControl::getShmAttachCount() const
{
    size_t size = 0;
    int attached = 0;
    // Needs only the id, not the mapping, so it also answers after unregister(); -1 stands for no
    // segment or a removed one.
    return m_segment >= 0 && SharedMemory::segmentState(m_segment, size, attached) ? attached : -1;
}

bool SharedBufferControl::lock(uint32_t block, bool wait)
{
    int error = 0;
    // The registered test must come first: before any registration the block count is 0 and the
    // modulo would divide by zero.
    bool ok = m_registered && SharedMemory::lock(m_semaphores, int(block % m_blockCount), wait, error);
    m_lastError = m_registered ? error : SharedMemory::kNoSuchEntry;
    return ok;
}

bool SharedBufferControl::unlock(uint32_t block)
{
    int error = 0;
    bool ok = m_registered && SharedMemory::unlock(m_semaphores, int(block % m_blockCount), error);
    // Success leaves m_lastError alone, so the error of a failed lock survives the unlocking in
    // lockAll().
    if (!ok)
        m_lastError = m_registered ? error : SharedMemory::kNoSuchEntry;
    return ok;
}

bool SharedBufferControl::lockAll()
{
    for (uint32_t b = 0; b < m_blockCount; ++b)
        if (!lock(b, true)) {
            // Gives back just the blocks already taken, in reverse: a failure at block 2 unlocks 1
            // and then 0.
            while (b-- > 0)
                unlock(b);
            return false;
        }
    return m_registered;
}

bool SharedBufferControl::unlockAll()
{
    bool ok = m_registered;
    // unlock() stands before the && so that a failure on one block does not keep the later ones
    // locked.
    for (uint32_t b = 0; b < m_blockCount; ++b)
        ok = unlock(b) && ok;
    return ok;
}

bool SharedBufferControl::isMore(uint64_t locationA, uint64_t loopA, uint64_t locationB, uint64_t loopB,
                                 uint32_t blockSize, uint8_t blockCount)
{
    const uint64_t ring = uint64_t(blockSize) * blockCount;
    if (ring == 0)
        return false;
    // Whole rings inside a location count as laps. With a ring of 256, location 300 on lap 1
    // becomes 44 on lap 2 and is ahead of 200 on lap 1.
    loopA += locationA / ring;
    locationA %= ring;
    loopB += locationB / ring;
    locationB %= ring;
    return loopA != loopB ? loopA > loopB : locationA > locationB;
}

// Locations outside the ring (a damaged header) are taken modulo the ring, so
// nothing is ever read or written past the segment.
uint32_t SharedBufferControl::writeLocation() const { return loadField<uint32_t>(m_base, kWriteLocAt) % ringSize(); }
uint32_t SharedBufferControl::readLocation() const { return loadField<uint32_t>(m_base, kReadLocAt) % ringSize(); }
uint64_t SharedBufferControl::writeLoop() const { return loadField<uint64_t>(m_base, kWriteLoopAt); }
uint64_t SharedBufferControl::readLoop() const { return loadField<uint64_t>(m_base, kReadLoopAt); }

void SharedBufferControl::setWritePosition(uint32_t location, uint64_t loop)
{
    storeField<uint32_t>(m_base, kWriteLocAt, location);
    storeField<uint64_t>(m_base, kWriteLoopAt, loop);
}

void SharedBufferControl::setReadPosition(uint32_t location, uint64_t loop)
{
    storeField<uint32_t>(m_base, kReadLocAt, location);
    storeField<uint64_t>(m_base, kReadLoopAt, loop);
}

void SharedBufferControl::advance(uint32_t& location, uint64_t& loop, uint32_t n) const
{
    const uint32_t ring = ringSize();
    uint64_t next = uint64_t(location) + n;
    loop += next / ring;
    location = uint32_t(next % ring);
    // Writer and reader must skip the same bytes, so both move through here. With 4 blocks of 64,
    // 12 bytes from 50 end at 62, where 2 are left, so the position becomes 64; 5 bytes from 250
    // end at 255 and go on to 0 of the next lap.
    const uint32_t rest = restOfBlock(location);
    if (rest <= 3) {
        next = uint64_t(location) + rest;
        loop += next / ring;
        location = uint32_t(next % ring);
    }
}

// ---- reader ----

int SharedBufferReader::waitForData()
{
    for (;;) {
        // Asked before the positions, on every pass: once the segment is removed the result is -1,
        // even with unread bytes left, and a waiting reader does not sleep forever.
        if (!isExist())
            return -1;
        if (absolute(writeLocation(), writeLoop()) > absolute(readLocation(), readLoop()))
            return 1;
        if (!m_waiting)
            return 0;
        ::usleep(1);
    }
}

int SharedBufferReader::readPiece(char* destination, uint32_t& size, uint32_t maximum, uint32_t* recordLength)
{
    size = 0;
    const int ready = waitForData();
    if (ready <= 0)
        return ready;
    uint32_t location = readLocation();
    uint64_t loop = readLoop();
    const uint32_t block = location / m_blockSize;
    if (!lock(block, m_waiting))
        return m_lastError == SharedMemory::kWouldBlock ? 0 : -1;
    // Measured again under the lock, as the writer may have moved on since waitForData() returned.
    const uint64_t available = absolute(writeLocation(), writeLoop()) - absolute(location, loop);
    uint64_t limit = std::min<uint64_t>({restOfBlock(location), maximum, available});
    if (recordLength != nullptr) {
        // A record's first piece: its length word, then as much of it as the
        // block holds, exactly as the writer put it there.
        uint32_t length = 0;
        // These four bytes lie within one block, because advance() never leaves a position with
        // fewer than four bytes before the block end.
        if (available >= 4)
            std::memcpy(&length, data() + location, 4);
        // The read position is not moved on this path, so a repeated call meets the same word
        // again.
        if (length < 4 || length > kMaxRecord || available < 4) {
            unlock(block);
            return -1;
        }
        *recordLength = length;
        // A record of 20 bytes at location 50 in blocks of 64 gives 14 bytes here; readBuf()
        // fetches the other 6 from location 64.
        limit = std::min<uint64_t>(limit, length);
    }
    const uint32_t n = uint32_t(limit);
    std::memcpy(destination, data() + location, n);
    // Keeps the last eight reads; the ninth overwrites the first.
    ReadTrace& trace = m_traces[m_traceAt++ % 8];
    trace.location = location;
    trace.size = n;
    trace.writeLocation = writeLocation();
    trace.recordLength = recordLength != nullptr ? *recordLength : 0;
    advance(location, loop, n);
    // The position moves only after the copy, because moving it lets the writer reuse these bytes.
    setReadPosition(location, loop);
    unlock(block);
    size = n;
    return 1;
}

int SharedBufferReader::readHead(char* destination, uint32_t& size, uint32_t& recordLength)
{
    return readPiece(destination, size, kMaxRecord, &recordLength);
}

int SharedBufferReader::readBuf(char* destination, uint32_t& size, uint32_t maximum)
{
    return readPiece(destination, size, maximum, nullptr);
}

int SharedBufferReader::readRecord(std::string& out)
{
    // Sized for the largest record up front, as readHead() writes straight into it before the
    // length is known; cut to the real length at the end.
    out.assign(kMaxRecord, '\0');
    uint32_t size = 0, length = 0;
    int rc = readHead(&out[0], size, length);
    if (rc != 1) {
        out.clear();
        return rc;
    }
    uint32_t done = size;
    while (done < length) {
        // The maximum is what this record still lacks, so a piece never runs into the record after
        // it.
        rc = readBuf(&out[done], size, length - done);
        if (rc != 1) {
            out.clear();
            return rc;
        }
        done += size;
    }
    out.resize(length);
    return 1;
}

// ---- writer ----

void SharedBufferWriter::dropPassed()
{
    const uint64_t read = absolute(readLocation(), readLoop());
    const uint64_t written = absolute(writeLocation(), writeLoop());
    while (!m_written.empty()) {
        // A record ends where the next noted one starts, or at the write position if it is the
        // last. With notes at 0 and 40 and the write position at 90, a reader at 40 drops the
        // first and keeps the second.
        const uint64_t end = m_written.size() >= 2 ? absolute(m_written[1].location, m_written[1].loop) : written;
        if (read < end)
            break;
        m_written.pop_front();
    }
}

int SharedBufferWriter::writeBuf(uint32_t left, const char* source, uint32_t& written, bool recordStart)
{
    written = 0;
    if (!m_registered)
        return -1;
    uint32_t location = writeLocation();
    uint64_t loop = writeLoop();
    const uint32_t n = std::min(left, restOfBlock(location));
    uint32_t endLocation = location;
    uint64_t endLoop = loop;
    // The end includes any skipped bytes at the block end, so the room check below covers them as
    // well.
    advance(endLocation, endLoop, n);
    // Never a whole lap ahead of the reader: that would overwrite what it has
    // not read yet.
    // (Whether the segment still exists is asked only while there is no room:
    // the log asks before each record.)
    for (bool waited = false;; waited = true) {
        // Exactly one lap ahead is still allowed: with a ring of 256 and the reader at 10, a piece
        // may end at 266.
        if (absolute(endLocation, endLoop) <= absolute(readLocation(), readLoop()) + ringSize())
            break;
        if (!isExist())
            return -1;
        if (!m_waiting)
            return 0;
        // Counted once per call however long it waits; the total below grows with each sleep.
        if (!waited)
            m_waitTimes.fetch_add(1, std::memory_order_relaxed);
        m_totalLoopTimes.fetch_add(1, std::memory_order_relaxed);
        ::usleep(1);
    }
    const uint32_t block = location / m_blockSize;
    if (!lock(block, m_waiting))
        return m_lastError == SharedMemory::kWouldBlock ? 0 : -1;
    if (recordStart) {
        // Must run before the new note is added: the write position still equals this record's
        // start, so a reader that has caught up would make the new note look passed and drop it.
        dropPassed();
        m_written.push_back({location, loop, readLocation(), readLoop()});
    }
    std::memcpy(data() + location, source, n);
    // Published after the copy and before the unlock, so the reader does not take the piece before
    // its bytes are there.
    setWritePosition(endLocation, endLoop);
    unlock(block);
    written = n;
    return 1;
}

// Only the note goes; the write position and the bytes in the ring stay as they are.
void SharedBufferWriter::dropLastRecord()
{
    if (!m_written.empty())
        m_written.pop_back();
}

bool SharedBufferWriter::readRemain(uint32_t& length, std::string& out)
{
    length = 0;
    out.clear();
    if (m_base == nullptr)
        return false;
    dropPassed();
    if (m_written.empty())
        return false;
    WriteRecord record = m_written.front();
    m_written.pop_front();
    uint32_t location = record.location;
    uint64_t loop = record.loop;
    uint32_t total = 0;
    std::memcpy(&total, data() + location, 4);
    // Without a usable length the end of this record is unknown, so draining stops and all notes
    // are dropped.
    if (total < 4 || total > kMaxRecord) {
        m_written.clear();
        return false;
    }
    out.resize(total);
    for (uint32_t done = 0; done < total;) {
        // Cut at block ends as writeBuf() did, so advance() skips the same bytes the writer
        // skipped.
        const uint32_t piece = std::min(total - done, restOfBlock(location));
        std::memcpy(&out[done], data() + location, piece);
        advance(location, loop, piece);
        done += piece;
    }
    setReadPosition(location, loop);
    length = total;
    return true;
}

} // namespace Tarvik
