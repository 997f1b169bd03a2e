// The file-backed stream that record decoders read from, refilling its buffer without
// ever growing past what the file holds.
#include "config/reader/LoadingStreamer.h"

#include <cstring>

namespace Tarvik {

// Feeds record decoders from a file through one buffer that the stream points into. Construction
// measures the file, rewinds it and makes the first fill. Later, a read that runs short lands in
// onReadOutOfBound, which moves the unread bytes to the front, grows the buffer if needed and
// refills it, while m_fileRead against m_fileSize tells what is left.
FileLoadingStreamer::FileLoadingStreamer(FILE* file, uint32_t size)
    : m_file(file), m_capacity(size < MinSize ? MinSize : size)
{
    m_buffer.reset(new char[m_capacity]);
    if (m_file && std::fseek(m_file, 0, SEEK_END) == 0) {
        long end = std::ftell(m_file);
        if (end > 0) m_fileSize = uint64_t(end);
        std::fseek(m_file, 0, SEEK_SET);
    }
    m_stream.resetForReadOnly(m_buffer.get(), m_buffer.get());
    readNext();
}

FileLoadingStreamer::~FileLoadingStreamer()
{
    if (m_file) std::fclose(m_file);
}

// Appends behind the unread bytes, which must already sit at the buffer's start; forceAdjustBuffer
// puts them there.
size_t FileLoadingStreamer::readNext()
{
    if (!m_file) return 0;
    size_t have = unread();
    size_t got = std::fread(m_buffer.get() + have, 1, m_capacity - have, m_file);
    if (got == 0) return 0;
    m_fileRead += got;
    m_stream.resetForReadOnly(m_buffer.get(), m_buffer.get() + have + got);
    return got;
}

void FileLoadingStreamer::forceAdjustBuffer()
{
    char* read = m_stream.getReadPtr();
    if (read == m_buffer.get()) return;
    size_t have = unread();
    // The two ranges can overlap, hence memmove.
    if (have) std::memmove(m_buffer.get(), read, have);
    m_stream.resetForReadOnly(m_buffer.get(), m_buffer.get() + have);
}

void FileLoadingStreamer::resetBufferSize(uint32_t size)
{
    size_t have = unread();
    // A size leaving under MinSize free bytes is ignored; doubling always passes, as the capacity
    // is at least MinSize.
    if (uint64_t(size) < uint64_t(have) + MinSize) return;
    std::unique_ptr<char[]> bigger(new char[size]);
    if (have) std::memcpy(bigger.get(), m_stream.getReadPtr(), have);
    m_buffer = std::move(bigger);
    m_capacity = size;
    m_stream.resetForReadOnly(m_buffer.get(), m_buffer.get() + have);
}

bool FileLoadingStreamer::onReadOutOfBound(BufferStream&, size_t missing)
{
    forceAdjustBuffer();
    size_t have = unread();
    // Never grow past what the file can still deliver: a corrupt length
    // field must not size an allocation.
    if (uint64_t(missing) > m_fileSize - m_fileRead) return false;
    if (m_capacity - have < missing) {
        // With capacity 512, 100 unread and 1000 missing, 1024 leaves only 924 free, so the size
        // becomes 2048.
        uint64_t size = m_capacity;
        while (size - have < missing) size *= 2;
        if (size > UINT32_MAX) return false;
        resetBufferSize(uint32_t(size));
    }
    return readNext() >= missing;
}

bool FileLoadingStreamer::hasUnreadData()
{
    return unread() > 0 || m_fileRead < m_fileSize;
}

// The stream reads the caller's bytes in place, without a copy.
BufferLoadingStreamer::BufferLoadingStreamer(const char* bytes, size_t size) : m_bytes(bytes)
{
    m_stream.resetForReadOnly(m_bytes, m_bytes + size);
}

} // namespace Tarvik
