#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>

#include "framework/stream/BufferStream.h"

namespace Tarvik {

// Holds the stream that record decoders read from.
class DataStreamer {
public:
    virtual ~DataStreamer() = default;
    BufferStream& stream() { return m_stream; }

protected:
    BufferStream m_stream;
};

// A streamer is the stream's exception method: it is asked for more bytes
// whenever a read runs past the data it holds.
class DataDynamicStreamer : public BufferStream::ExceptionMethod, public DataStreamer {
public:
    DataDynamicStreamer() { m_stream.setExceptionMethod(this); }
    bool onWriteOutOfBound(BufferStream&, size_t) override { return false; }
    bool onReadOutOfBound(BufferStream&, size_t) override { return false; }
    void onException(BufferStream&, const char*) override {}
    virtual bool hasUnreadData() { return m_stream.getRemainingReadSize() > 0; }
    // Bytes that reads can still get, buffered or not.
    virtual uint64_t bytesLeft() { return m_stream.getRemainingReadSize(); }
};

// Reads a table file through one buffer refilled in place; grows it only
// when a single read needs more bytes than it can hold.
class FileLoadingStreamer : public DataDynamicStreamer {
public:
    static constexpr uint32_t MinSize = 512;

    // Takes ownership of the open file.
    FileLoadingStreamer(FILE* file, uint32_t size);
    ~FileLoadingStreamer() override;
    FileLoadingStreamer(const FileLoadingStreamer&) = delete;
    FileLoadingStreamer& operator=(const FileLoadingStreamer&) = delete;

    size_t readNext();
    void forceAdjustBuffer();
    void resetBufferSize(uint32_t size);

    bool onReadOutOfBound(BufferStream& stream, size_t missing) override;
    bool hasUnreadData() override;
    uint64_t bytesLeft() override { return unread() + (m_fileRead < m_fileSize ? m_fileSize - m_fileRead : 0); }

    uint32_t capacity() const { return m_capacity; }

private:
    size_t unread() const { return m_stream.getRemainingReadSize(); }

    std::unique_ptr<char[]> m_buffer;
    FILE* m_file;
    uint32_t m_capacity;
    // The end of the file is known from its size, not from feof: a file that
    // fills the buffer exactly has nothing left although feof is not yet set.
    uint64_t m_fileSize = 0;
    uint64_t m_fileRead = 0;
};

// Serves bytes already in memory; the caller keeps them.
class BufferLoadingStreamer : public DataDynamicStreamer {
public:
    BufferLoadingStreamer(const char* bytes, size_t size);
    BufferLoadingStreamer(const BufferLoadingStreamer&) = delete;
    BufferLoadingStreamer& operator=(const BufferLoadingStreamer&) = delete;

private:
    const char* m_bytes;
};

} // namespace Tarvik
