// The shared log buffer over real System V segments and semaphores: the
// packing, the ring arithmetic, registration, and records handed from the log
// of this process to a reader process. Every segment is removed by a guard,
// also when a test fails.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "framework/log/Log.h"
#include "framework/log/LogLevel.h"
#include "framework/log/shared/LogTargetDescription.h"
#include "framework/log/shared/LoggerBufferWriter.h"
#include "framework/log/shared/SharedBuffer.h"
#include "framework/log/shared/SharedMemory.h"
#include "log/LogCapture.h"

using namespace Tarvik;
using Record = LogTargetDescription::Record;

namespace {

// Builds a key from the low 22 bits of the process id and n in the low 8 bits, so test runs side
// by side do not share segments. Process 5 with n = 1 gives 0x40000501. Bit 30 keeps the key from
// being 0, which System V takes as IPC_PRIVATE; n must stay below 256.
int testKey(int n) { return int(((unsigned(::getpid()) & 0x3FFFFF) << 8) | unsigned(n)) | 0x40000000; }

// Owns the segment of a key for the test's length.
struct ScopedSegment {
    // destroy() removes the segment for everyone registered on it, not just for this control, so
    // the guard must outlive the writers and readers that use it.
    SharedBufferControl control;
    ScopedSegment(int key, uint32_t blockSize, uint8_t blockCount)
    {
        // EXPECT and not ASSERT, because ASSERT returns from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(control.doRegister("test", key, blockSize, blockCount));
    }
    ~ScopedSegment() { control.destroy(); }
};

// The bytes are copied out by size, since they hold zero bytes and the packer p ends with this
// call.
std::string packed(const Record& r)
{
    LogTargetDescription p;
    EXPECT_TRUE(p.pack(r));
    return std::string(p.bytes(), p.size());
}

// Type 1 marks text, where message counts; type 2 marks binary, where data.bytes counts.
Record textRecord(const std::string& message)
{
    Record r;
    r.type = 1;
    r.fileName = "f.log";
    r.directory = "/d";
    r.level = INFO_LOG_LEVEL;
    r.message = message;
    return r;
}

// The i-th record of the two-process runs: mostly text, every fifth binary.
std::string textOf(int i) { return "record " + std::to_string(i) + " " + std::string(size_t(i % 97), 'a' + i % 26) + "\n"; }
// Length and first byte both depend on i, so a lost, swapped or shortened record shows up. For i =
// 4 there are 12 bytes that count up from 4 * 31 = 124.
std::string bytesOf(int i)
{
    std::string b(size_t(8 + i % 300), '\0');
    for (size_t k = 0; k < b.size(); ++k) b[k] = char((i * 31 + int(k)) & 0xFF);
    return b;
}
void logRecord(int i)
{
    // Numbers 4, 9, 14 and so on are binary. The text branch cuts the newline off because
    // loginfo_f adds one, so the message in the buffer equals textOf(i) again.
    if (i % 5 == 4)
        Log::instance()._binnetlogger("bin/packets.bin", bytesOf(i).data(), uint32_t(bytesOf(i).size()), INFO_LOG_LEVEL);
    else
        Log::instance().loginfo_f("%s", textOf(i).substr(0, textOf(i).size() - 1).c_str());
}

std::vector<int> upTo(int count)
{
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) ids.push_back(i);
    return ids;
}

// The reader process: checks the records of these ids in order, then exits.
[[noreturn]] void readerProcess(int key, uint32_t blockSize, uint8_t blockCount, const std::vector<int>& ids,
                                int waitFd, int doneFd, bool removeAfter)
{
    ::alarm(30);  // a writer that never comes must not hang the run
    // Each step that can fail has its own exit code, 2 to 8, and waitChild() hands it to the
    // parent. _exit() keeps the child from running exit handlers and from flushing output buffers
    // that fork() copied from the test process.
    char go = 0;
    // A negative descriptor skips this step. Otherwise the child stands still until the parent
    // sends a byte, which lets a test fill the buffer first.
    if (waitFd >= 0 && ::read(waitFd, &go, 1) != 1) ::_exit(2);
    SharedBufferReader reader;
    if (!reader.doRegister("test", key, blockSize, blockCount)) ::_exit(3);
    // With waiting on, readRecord() stays until a record comes. With waiting off an empty buffer
    // gives 0, which would end the child with code 4.
    reader.setWaiting(true);
    LogTargetDescription packing;
    for (int i : ids) {
        std::string bytes;
        if (reader.readRecord(bytes) != 1) ::_exit(4);
        Record r;
        if (!packing.unpack(bytes.data(), uint32_t(bytes.size()), r)) ::_exit(5);
        const bool binary = i % 5 == 4;
        if (r.type != (binary ? 2 : 1)) ::_exit(6);
        // The two kinds are compared in full, so one wrong byte is enough for code 7.
        if (binary ? r.data.bytes != bytesOf(i) : r.message != textOf(i)) ::_exit(7);
    }
    // The segment goes before the byte is sent, so a parent that has read the byte knows that it
    // is gone.
    if (removeAfter) reader.destroy();
    if (doneFd >= 0 && ::write(doneFd, "x", 1) != 1) ::_exit(8);
    ::_exit(0);
}

// Gives the child's exit code, 100 plus the signal if a signal ended it, or -1 if waiting failed.
// A reader stopped by its alarm gives 100 + 14 = 114.
int waitChild(pid_t pid)
{
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// The log's buffer route on over a segment, taken off again afterwards.
class BufferRoute : public ::testing::Test {
protected:
    void openRoute(int key, uint32_t blockSize, uint8_t blockCount)
    {
        // The guard creates the segment first, and the log's writer then registers on the same
        // key. Direct mode goes off only once the buffer is open. A failed ASSERT leaves only this
        // function, not the test that called it.
        segment.reset(new ScopedSegment(key, blockSize, blockCount));
        LoggerBufferWriter* owner = Module<LoggerBufferWriter>::create();
        ASSERT_TRUE(owner->openSharedBuffer("test", key, blockSize, blockCount));
        owner->setDirectMode(false);
    }
    void TearDown() override
    {
        // The writer goes before the segment, so the log is off the buffer route before its memory
        // is removed.
        Module<LoggerBufferWriter>::destroy();
        segment.reset();
    }
    LogCapture capture;
    std::unique_ptr<ScopedSegment> segment;
};

TEST(LogPacking, RoundTripsAndFaultTexts)
{
    LogTargetDescription p;
    Record text = textRecord("hello\n");
    Record back;
    std::string bytes = packed(text);
    ASSERT_TRUE(p.unpack(bytes.data(), uint32_t(bytes.size()), back));
    EXPECT_EQ(back.type, 1);
    EXPECT_EQ(back.fileName, "f.log");
    EXPECT_EQ(back.directory, "/d");
    EXPECT_EQ(back.level, INFO_LOG_LEVEL);
    EXPECT_EQ(back.message, "hello\n");
    Record binary;
    binary.type = 2;
    binary.fileName = "p.bin";
    binary.data.bytes = std::string("\0\1\2\0", 4);
    bytes = packed(binary);
    ASSERT_TRUE(p.unpack(bytes.data(), uint32_t(bytes.size()), back));
    EXPECT_EQ(back.data.bytes, binary.data.bytes);
    EXPECT_EQ(back.data.length, 4u);

    struct Case {
        const char* what;
        std::string bytes;
        const char* text;
    };
    const std::string whole = packed(text);
    // The message is the last field and ends with a zero byte; writing over that byte leaves the
    // reader without an end.
    std::string noTerminator = whole;
    noTerminator.back() = 'x';
    std::string longClaim = packed(binary);
    const uint32_t claim = 100;
    // A binary record ends with a 4-byte length and the data, here 4 bytes, so the length sits 8
    // bytes before the end. It now claims 100 bytes where 4 are left.
    std::memcpy(&longClaim[longClaim.size() - 8], &claim, 4);
    // The text record starts with a size word of 4 bytes, a type byte, "f.log" and "/d" with their
    // zero bytes: 4 + 1 + 6 + 3 = 14. Cutting at 14 therefore takes away everything from the level
    // on.
    const Case cases[] = {
        {"cut before the level", whole.substr(0, 14), "NetLogContentBuffer readData > getSize()!"},
        {"cut inside the size word", whole.substr(0, 2), "NetLogContentBuffer skipData > getSize()!"},
        {"message without its terminator", noTerminator, "NetLogContentBuffer >> PCSTR failed!"},
        {"binary length beyond the record", longClaim, "NetLogContentBuffer readData > getSize()!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::testing::internal::CaptureStdout();
        const bool ok = p.unpack(c.bytes.data(), uint32_t(c.bytes.size()), back);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_FALSE(ok);
        EXPECT_NE(out.find(c.text), std::string::npos) << out;
    }
    // Nine bytes hold the size word, the type and "f.lo", so the name has no terminator. The size
    // word is set to 9 to agree with the cut, and the name read from it becomes "(null)".
    std::string cutName = whole.substr(0, 9);
    std::memcpy(&cutName[0], "\x09\0\0\0", 4);
    ::testing::internal::CaptureStdout();
    bool ok = p.unpack(cutName.data(), uint32_t(cutName.size()), back);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok);
    EXPECT_NE(out.find("NetLogContentBuffer >> string failed!"), std::string::npos) << out;
    EXPECT_EQ(back.fileName, "(null)");
    // Over the limit, writing and reading.
    ::testing::internal::CaptureStdout();
    // The message alone is as long as the limit, so with the fields in front of it the record
    // cannot be packed.
    ok = p.pack(textRecord(std::string(LogTargetDescription::kLimit, 'm')));
    std::string big(LogTargetDescription::kLimit + 10, '\0');
    const uint32_t bigSize = uint32_t(big.size());
    std::memcpy(&big[0], &bigSize, 4);
    big[4] = 2;  // binary, empty names, level 0, then a body as long as the limit
    const uint32_t bodyLength = LogTargetDescription::kLimit;
    // With both names empty the level takes bytes 7 to 10, which puts the body's length at 11.
    std::memcpy(&big[11], &bodyLength, 4);
    const bool bigOk = p.unpack(big.data(), bigSize, back);
    out = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok);
    EXPECT_FALSE(bigOk);
    EXPECT_NE(out.find("NetLogContentBuffer writeData > m_limit!"), std::string::npos) << out;
    EXPECT_NE(out.find("NetLogContentBuffer readData > m_limit!"), std::string::npos) << out;
}

TEST(SharedBufferRing, IsMoreAcrossLaps)
{
    // Each side counts as its location plus 400 for every lap, and a location may itself lie
    // beyond one ring. So {410, 0, 5, 1} compares 410 with 405 and is more, while {0, 1, 400, 0}
    // compares 400 with 400 and is not.
    struct Case {
        uint64_t la, pa, lb, pb;
        bool more;
    };
    // Block size 100, 4 blocks: a ring of 400.
    const Case cases[] = {
        {10, 0, 5, 0, true},   {5, 0, 10, 0, false}, {5, 1, 399, 0, true}, {7, 2, 7, 2, false},
        {405, 0, 10, 1, false}, {410, 0, 5, 1, true}, {0, 1, 400, 0, false}, {800, 0, 399, 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SharedBufferControl::isMore(c.la, c.pa, c.lb, c.pb, 100, 4), c.more)
            << c.la << "," << c.pa << " vs " << c.lb << "," << c.pb;
    // A block size of 0 makes a ring of no length, and the answer is then false even for 1 against
    // 0.
    EXPECT_FALSE(SharedBufferControl::isMore(1, 0, 0, 0, 0, 4));
}

TEST(SharedBufferRing, RegistrationPositionsAndLaps)
{
    const int key = testKey(1);
    ScopedSegment owner(key, 64, 3);
    EXPECT_TRUE(owner.control.doRegister("test", key, 64, 3));  // twice: already registered
    // The second registration did not attach again. Writer and reader add one attachment each,
    // which makes three below.
    EXPECT_EQ(owner.control.getShmAttachCount(), 1);
    SharedBufferWriter writer;
    SharedBufferReader reader;
    ASSERT_TRUE(writer.doRegister("test", key, 999, 9));  // the segment's own geometry wins
    ASSERT_TRUE(reader.doRegister("test", key, 64, 3));
    EXPECT_EQ(writer.blockSize(), 64u);
    EXPECT_EQ(owner.control.getShmAttachCount(), 3);

    // Records of every size over several laps, waiting off on both sides.
    LogTargetDescription packing;
    std::string got;
    EXPECT_EQ(reader.readRecord(got), 0);  // nothing yet
    for (int i = 0; i < 60; ++i) {
        // The messages alone add up to 1095 bytes over the 60 rounds, more than five laps of the
        // 192-byte ring, so records come to lie across its end.
        const std::string bytes = packed(textRecord(std::string(size_t(i % 45), 'q')));
        uint32_t done = 0, n = 0;
        while (done < bytes.size()) {
            // writeBuf() may take less than it was offered and reports the amount in n, so the
            // rest is offered again. The last argument is true only for the first piece of a
            // record.
            ASSERT_EQ(writer.writeBuf(uint32_t(bytes.size() - done), bytes.data() + done, n, done == 0), 1) << i;
            done += n;
        }
        ASSERT_EQ(reader.readRecord(got), 1) << i;
        EXPECT_EQ(got, bytes) << i;
    }
    EXPECT_GT(writer.writeLoop(), 3u);
    // The reader has taken every record, so both sides are on the same lap.
    EXPECT_EQ(writer.writeLoop(), reader.readLoop());
    // Full: a write that would lap the reader is refused with waiting off.
    uint32_t n = 0;
    std::string fill(64, 'f');
    int accepted = 0;
    while (writer.writeBuf(64, fill.data(), n, false) == 1) ++accepted;
    EXPECT_EQ(accepted, 3);
    // The positions live in the segment: a reset through the owner moves writer and reader too.
    // What was unread is forgotten, so the next write finds room again.
    owner.control.resetLoc();
    EXPECT_EQ(writer.writeLocation(), 0u);
    EXPECT_EQ(reader.readLoop(), 0u);
    EXPECT_EQ(writer.writeBuf(64, fill.data(), n, false), 1);

    // Removed: both sides see it gone.
    owner.control.destroy();
    EXPECT_FALSE(writer.isExist());
    // A removed segment gives -1, which callers can tell from 0, the answer for an empty buffer.
    EXPECT_EQ(writer.writeBuf(4, "abcd", n, true), -1);
    EXPECT_EQ(reader.readRecord(got), -1);
}

TEST(SharedBufferRing, AHeaderClaimingMoreThanTheSegmentIsRefused)
{
    const int key = testKey(2);
    int error = 0;
    // The segment is made by hand because doRegister() would write a fitting header. It has room
    // for the header and one block of 128 bytes.
    const int segment = SharedMemory::findSegment(key, SharedBufferControl::kHeaderSize + 128, true, error);
    ASSERT_GE(segment, 0) << error;
    void* at = SharedMemory::attach(segment, error);
    ASSERT_NE(at, nullptr);
    const uint32_t blockSize = 128;
    std::memcpy(at, &blockSize, 4);
    static_cast<uint8_t*>(at)[4] = 2;  // two blocks in a segment that holds one
    SharedBufferReader reader;
    // The arguments would fit the segment, but the header counts, and its two blocks of 128 bytes
    // need 256.
    EXPECT_FALSE(reader.doRegister("test", key, 128, 1));
    EXPECT_FALSE(reader.isRegistered());
    SharedMemory::detach(at);
    SharedMemory::removeSegment(segment);
}

TEST(SharedBufferRing, RandomBytesInTheSegmentOnlyGiveTheResults)
{
    const int key = testKey(3);
    ScopedSegment owner(key, 256, 4);
    SharedBufferReader reader;
    ASSERT_TRUE(reader.doRegister("test", key, 256, 4));
    int error = 0;
    // Size 0 without the create flag opens the segment that the guard made, giving the test a
    // second view of the same memory.
    const int segment = SharedMemory::findSegment(key, 0, false, error);
    uint8_t* at = static_cast<uint8_t*>(SharedMemory::attach(segment, error));
    ASSERT_NE(at, nullptr);
    // A fixed seed makes a failing round come back in the next run.
    std::mt19937 rng(1177);
    LogTargetDescription packing;
    ::testing::internal::CaptureStdout();
    for (int round = 0; round < 300; ++round) {
        // Bytes 0 to 4 hold block size and block count and stay as they are. Everything after
        // them, positions as well as data, becomes random.
        for (uint32_t k = 5; k < SharedBufferControl::kHeaderSize + 1024; ++k) at[k] = uint8_t(rng());
        std::string bytes;
        for (int tries = 0; tries < 8; ++tries) {
            const int rc = reader.readRecord(bytes);
            ASSERT_TRUE(rc == 1 || rc == 0 || rc == -1) << rc;
            if (rc != 1) break;
            Record r;
            // The result is not checked, since either answer is fine for random bytes. The output
            // is captured only to keep the fault texts off the console.
            packing.unpack(bytes.data(), uint32_t(bytes.size()), r);
        }
    }
    ::testing::internal::GetCapturedStdout();
    SharedMemory::detach(at);
}

TEST_F(BufferRoute, RecordsReachAReaderProcessInOrderAndByteExact)
{
    const int key = testKey(4);
    openRoute(key, 4096, 32);
    // The 2000 binary records alone carry about 317000 bytes through a ring of 131072, so the
    // writer laps the ring while the reader is at work.
    const int count = 10000;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) readerProcess(key, 4096, 32, upTo(count), -1, -1, false);
    for (int i = 0; i < count; ++i) logRecord(i);
    EXPECT_EQ(waitChild(child), 0);
    // Nothing took the file route.
    EXPECT_FALSE(LogCapture::exists(capture.generalPath()));
}

TEST_F(BufferRoute, AFullBufferMakesTheWriterWait)
{
    const int key = testKey(5);
    openRoute(key, 256, 4);
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const int count = 300;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) readerProcess(key, 256, 4, upTo(count), go[0], -1, false);
    // The module's instance is the writer that openRoute() created and the log uses, so its
    // counters show the log's own waiting.
    LoggerBufferWriter* owner = Module<LoggerBufferWriter>::m_instance;
    owner->resetWaitTimes();
    owner->resetTotalLoopTimes();
    // The writer needs its own thread: 300 records do not fit into 1024 bytes, so it gets stuck,
    // and the main thread has to let the reader go.
    std::thread writer([] {
        for (int i = 0; i < count; ++i) logRecord(i);
    });
    while (owner->getTotalLoopTimes() == 0) std::this_thread::yield();
    // The loop count leaves 0 only when the writer has begun to wait, so the buffer is known to be
    // full before the reader reads anything.
    ASSERT_EQ(::write(go[1], "g", 1), 1);  // now the reader starts
    writer.join();
    EXPECT_EQ(waitChild(child), 0);
    EXPECT_GT(owner->getWaitTimes(), 0u);
    // There was at least one wait, so subtracting 1 does not wrap, and the line asks for at least
    // as many loops as waits.
    EXPECT_GT(owner->getTotalLoopTimes(), owner->getWaitTimes() - 1);
    ::close(go[0]);
    ::close(go[1]);
}

TEST_F(BufferRoute, ASegmentRemovedMidRunDrainsToFilesAndTheLogGoesOnByFiles)
{
    const int key = testKey(6);
    // The ring of 16384 bytes has room for the first 50 texts, so the writer gets through them
    // while the reader is still held.
    openRoute(key, 1024, 16);
    int go[2], done[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(done), 0);
    // Text records only, so the general file holds all that did not reach the reader.
    const int first = 50, taken = 20, after = 30;
    std::vector<int> ids;
    for (int i = 0; ids.size() < size_t(first + after); ++i)
        if (i % 5 != 4) ids.push_back(i);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The reader takes 20 records, removes the segment and then reports on the second pipe.
    if (child == 0) readerProcess(key, 1024, 16, std::vector<int>(ids.begin(), ids.begin() + taken), go[0], done[1], true);
    for (int k = 0; k < first; ++k) logRecord(ids[size_t(k)]);
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    char c = 0;
    // Waits until the segment is gone, so the 30 records that follow all meet the missing buffer.
    ASSERT_EQ(::read(done[0], &c, 1), 1);
    for (int k = first; k < first + after; ++k) logRecord(ids[size_t(k)]);
    EXPECT_EQ(waitChild(child), 0);

    const std::vector<std::string> lines = LogCapture::readLines(capture.generalPath());
    // Of 80 records 20 reached the reader, so the file has 60: the 30 left in the buffer and the
    // 30 logged afterwards.
    ASSERT_EQ(lines.size(), size_t(first + after - taken));
    for (size_t k = 0; k < lines.size(); ++k) {
        // The lines must go on where the reader stopped, in order. The first one is ids[20], which
        // is 25 because 4, 9, 14, 19 and 24 were left out. readLines() drops the newline, so it is
        // cut from the expected text too.
        const std::string want = textOf(ids[size_t(taken) + k]);
        EXPECT_EQ(lines[k], "[12:00:00]: [INFO] " + want.substr(0, want.size() - 1)) << k;
    }
    for (int fd : {go[0], go[1], done[0], done[1]}) ::close(fd);
}

}  // namespace
