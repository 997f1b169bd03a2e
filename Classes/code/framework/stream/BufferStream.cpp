// The byte stream's reset forms, bounded reads and writes of values and texts, and the
// out-of-bound handling its strategies choose.
#include "framework/stream/BufferStream.h"

#include <algorithm>
#include <cstdio>

namespace Tarvik {

// The base strategy answers no at both bounds, so an overrun ends in the stream's exception unless
// a derived class overrides these.
bool BufferStream::ExceptionMethod::onWriteOutOfBound(BufferStream&, size_t) { return false; }
bool BufferStream::ExceptionMethod::onReadOutOfBound(BufferStream&, size_t) { return false; }
void BufferStream::ExceptionMethod::onException(BufferStream&, const char*) {}

BufferStream::BufferStream(void* begin, void* end, size_t n)
{
    // The cursors must be set first, since skipWrite measures the room between them. With a
    // 100-byte buffer and n = 10, 10 bytes are then readable and 90 writable; n = 101 throws, as
    // no strategy is set yet.
    resetEmpty(begin, end);
    skipWrite(n);
}

void BufferStream::resetEmpty(void* begin, void* end)
{
    m_read = m_write = static_cast<char*>(begin);
    m_limit = static_cast<char*>(end);
}

void BufferStream::resetForReadOnly(const void* begin, const void* end)
{
    // The bytes are never written: the limit is null, so there is no room.
    m_read = static_cast<char*>(const_cast<void*>(begin));
    m_write = static_cast<char*>(const_cast<void*>(end));
    m_limit = nullptr;
}

void BufferStream::resetForWriteOnly(void* begin, void* end)
{
    m_read = nullptr;
    m_write = static_cast<char*>(begin);
    m_limit = static_cast<char*>(end);
}

bool BufferStream::onReadOutOfBound(size_t missing)
{
    if (m_method) {
        // Sizes are compared, not pointers, since the strategy may move the buffer. With 3 bytes
        // readable and 5 missing, at least 8 must be readable afterwards.
        size_t before = getRemainingReadSize();
        if (m_method->onReadOutOfBound(*this, missing)) {
            // A strategy that answers yes but brings too little would leave
            // the caller's destination unwritten; that is an overrun as well.
            if (getRemainingReadSize() >= before + missing)
                return true;
        }
    }
    onException("Read Data > Valid Size !");
}

bool BufferStream::onWriteOutOfBound(size_t missing)
{
    if (m_method) {
        size_t before = getRemainingWriteSize();
        if (m_method->onWriteOutOfBound(*this, missing)) {
            if (getRemainingWriteSize() >= before + missing)
                return true;
        }
    }
    onException("Write Data > Buffer Size !");
}

void BufferStream::onException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatExceptionText(format, args);
    va_end(args);
    if (m_method)
        m_method->onException(*this, text.c_str());
    // Reached whenever the strategy returns instead of throwing. The finished text goes through %s
    // so that a percent sign in it is not taken as a format again.
    throw OutOfBoundException("%s", text.c_str());
}

void BufferStream::ensureReadable(size_t n)
{
    // onReadOutOfBound either brings the missing bytes or throws, so past this loop n bytes are
    // readable at m_read.
    while (getRemainingReadSize() < n)
        onReadOutOfBound(n - getRemainingReadSize());
}

void BufferStream::ensureWritable(size_t n)
{
    while (getRemainingWriteSize() < n)
        onWriteOutOfBound(n - getRemainingWriteSize());
}

void BufferStream::readDataSlow(void* dst, size_t n)
{
    // Zero lengths land here because the fast path excludes them; returning early keeps null
    // pointers away from memcpy.
    if (n == 0)
        return;
    ensureReadable(n);
    memcpy(dst, m_read, n);
    m_read += n;
}

void BufferStream::writeDataSlow(const void* src, size_t n)
{
    if (n == 0)
        return;
    ensureWritable(n);
    memcpy(m_write, src, n);
    m_write += n;
}

void BufferStream::skipRead(size_t n)
{
    if (n == 0)
        return;
    ensureReadable(n);
    m_read += n;
}

void BufferStream::skipWrite(size_t n)
{
    if (n == 0)
        return;
    ensureWritable(n);
    m_write += n;
}

int BufferStream::prepareForString(size_t max)
{
    for (;;) {
        // The size is taken afresh and the scan restarts at m_read in each round, because the
        // strategy may have moved the buffer.
        size_t readable = getRemainingReadSize();
        size_t scan = std::min(max, readable);
        if (scan) {
            const void* nul = memchr(m_read, '\0', scan);
            if (nul)
                return static_cast<int>(static_cast<const char*>(nul) - m_read);
        }
        if (readable >= max)
            return -1;
        // One more byte is enough to try again. If none comes this throws, so -1 is returned only
        // when max bytes were there without a NUL.
        onReadOutOfBound(1);
    }
}

void BufferStream::readString(char* buffer, size_t size)
{
    if (size == 0)
        onException("::readString(over %d):%s", 0, "");
    // Leaves an empty text in the caller's buffer if the read throws.
    buffer[0] = '\0';
    int at = prepareForString(size);
    if (at < 0) {
        // Preview of what was there, never beyond the readable bytes.
        char preview[40];
        // At most 36 characters, plus "..." and the NUL, exactly fill the 40 bytes.
        size_t n = std::min<size_t>({size, 36, getRemainingReadSize()});
        memcpy(preview, m_read, n);
        preview[n] = '\0';
        if (size > 36)
            strcat(preview, "...");
        onException("::readString(over %d):%s", static_cast<int>(size), preview);
    }
    // The index is at most size - 1, so the text and its NUL fit. For "ab" it is 2: 3 bytes are
    // copied and the cursor moves by 3.
    memcpy(buffer, m_read, static_cast<size_t>(at) + 1);
    m_read += at + 1;
}

void BufferStream::fetchString(const char*& out)
{
    out = "(null)";
    int at = prepareForString(STREAM_STRING_MAX);
    if (at < 0)
        onException("fetchString PCSTR: size out of %d", STREAM_STRING_MAX);
    // Points into the stream's buffer without a copy, so it holds only while that memory stays in
    // place and unchanged.
    out = m_read;
    m_read += at + 1;
}

namespace StreamImpl {

void setString(BufferStream& stream, const char* text, size_t size)
{
    if (!text)
        text = "";
    size_t n = strlen(text);
    // A field of size 8 takes 7 characters; a longer text is refused, not cut. Only the text and
    // its NUL are written, not the whole field.
    if (n >= size)
        stream.onException("::<< String size(%d) larger than %d", static_cast<int>(n), static_cast<int>(size) - 1);
    stream.writeData(text, n + 1);
}

void getString(BufferStream& stream, char* buffer, size_t size)
{
    stream.readString(buffer, size);
}

} // namespace StreamImpl

BufferStream& operator<<(BufferStream& s, const std::string& v)
{
    // Written up to the first NUL, like the C text it is read back as.
    s.writeData(v.c_str(), strlen(v.c_str()) + 1);
    return s;
}

BufferStream& operator<<(BufferStream& s, const char* v)
{
    if (!v)
        v = "";
    s.writeData(v, strlen(v) + 1);
    return s;
}

BufferStream& operator>>(BufferStream& s, std::string& v)
{
    int at = s.prepareForString(STREAM_STRING_MAX);
    if (at < 0) {
        v = "(null)";
        s.onException(">>string: size out of %d", STREAM_STRING_MAX);
    }
    // prepareForString has already made the NUL readable, so skipRead cannot run short. The NUL
    // must be among the first 16384 bytes, which leaves at most 16383 characters.
    v.assign(s.getReadPtr(), static_cast<size_t>(at));
    s.skipRead(static_cast<size_t>(at) + 1);
    return s;
}

BufferStream& operator<<(BufferStream& s, const std::vector<bool>& v)
{
    if (v.size() > static_cast<size_t>(STREAM_VECTOR_MAX))
        s.onException("::<< vector size(%d) larger than %d", static_cast<int>(v.size()), STREAM_VECTOR_MAX);
    s << static_cast<uint8_t>(v.size());
    for (bool e : v)
        s << e;
    return s;
}

BufferStream& operator>>(BufferStream& s, std::vector<bool>& v)
{
    v.clear();
    uint8_t count = 0;
    s >> count;
    for (uint8_t i = 0; i < count; ++i) {
        bool e = false;
        s >> e;
        v.push_back(e);
    }
    return s;
}

BufferStream& operator<<(BufferStream& s, const VarLenValue& v)
{
    uint8_t bytes[5];
    size_t n = 0;
    uint32_t value = v.value;
    // Testing at the end gives zero its single byte. 300 becomes 0xAC 0x02: the low seven bits
    // (44) with 0x80 added, then 2. A 32-bit value needs at most five groups.
    do {
        uint8_t b = value & 0x7F;
        value >>= 7;
        if (value)
            b |= 0x80;
        bytes[n++] = b;
    } while (value);
    s.writeData(bytes, n);
    return s;
}

BufferStream& operator>>(BufferStream& s, VarLenValue& v)
{
    uint32_t value = 0;
    for (int i = 0;; ++i) {
        uint8_t b = 0;
        s >> b;
        // The fifth byte carries bits 28..31 only; anything more is too large.
        if (i == 4 && (b & 0xF0))
            s.onException("::VarLenValue Value To Large(Use %d Bytes)", i + 1);
        // The check above also refuses 0x80 in the fifth byte, so the loop ends there at the
        // latest and the shift never passes 28. 0xAC 0x02 gives 44 + (2 << 7) = 300.
        value |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
        if (!(b & 0x80))
            break;
    }
    v.value = value;
    return s;
}

} // namespace Tarvik
