#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/stream/Exceptions.h"

namespace Tarvik {

// Longest text (before its NUL) that std::string and fetchString accept.
constexpr int STREAM_STRING_MAX = 16384;

// Byte reader and writer over a caller-owned buffer. Readable bytes are
// [read cursor, write cursor); writable room is [write cursor, limit).
// Numbers are raw little-endian at their own width. Every overrun goes
// through the exception method (if any) and ends in OutOfBoundException.
class BufferStream {
public:
    // Strategy consulted at the bounds. A strategy may enlarge or refill the
    // stream's buffer and answer true, or throw its own exception.
    class ExceptionMethod {
    public:
        virtual ~ExceptionMethod() = default;
        virtual bool onWriteOutOfBound(BufferStream& stream, size_t missing);
        virtual bool onReadOutOfBound(BufferStream& stream, size_t missing);
        virtual void onException(BufferStream& stream, const char* text);
    };

    BufferStream() = default;
    // Cursors at begin, limit at end, and the first n bytes count as written.
    BufferStream(void* begin, void* end, size_t n = 0);

    void resetEmpty(void* begin, void* end);
    void resetForReadOnly(const void* begin, const void* end);
    void resetForWriteOnly(void* begin, void* end);
    void setExceptionMethod(ExceptionMethod* method) { m_method = method; }
    ExceptionMethod* getExceptionMethod() const { return m_method; }

    void readData(void* dst, size_t n)
    {
        if (n <= getRemainingReadSize() && n) {
            memcpy(dst, m_read, n);
            m_read += n;
            return;
        }
        readDataSlow(dst, n);
    }
    void writeData(const void* src, size_t n)
    {
        if (n <= getRemainingWriteSize() && n) {
            memcpy(m_write, src, n);
            m_write += n;
            return;
        }
        writeDataSlow(src, n);
    }
    void skipRead(size_t n);
    void skipWrite(size_t n);

    // Bound handling: true when the strategy made at least `missing` bytes
    // available; otherwise raises the stream error (never returns false).
    bool onReadOutOfBound(size_t missing);
    bool onWriteOutOfBound(size_t missing);
    // Formats the text, shows it to the strategy, then throws OutOfBoundException.
    [[noreturn]] void onException(const char* format, ...) TARVIK_PRINTF(2, 3);

    // Index of the first NUL among the next min(max, readable) bytes, asking
    // for more input while fewer than max are readable; -1 when max bytes
    // hold no NUL.
    int prepareForString(size_t max);
    // Copies a NUL-terminated text of at most size bytes (NUL included).
    void readString(char* buffer, size_t size);
    // Points out at the text in place and skips it.
    void fetchString(const char*& out);

    size_t getRemainingReadSize() const
    {
        return (m_read && m_write > m_read) ? static_cast<size_t>(m_write - m_read) : 0;
    }
    size_t getRemainingWriteSize() const
    {
        return (m_write && m_limit > m_write) ? static_cast<size_t>(m_limit - m_write) : 0;
    }

    // Raw cursor access for strategies that move or refill the buffer.
    char* getReadPtr() const { return m_read; }
    char* getWritePtr() const { return m_write; }
    char* getLimit() const { return m_limit; }
    void setReadPtr(char* p) { m_read = p; }
    void setWritePtr(char* p) { m_write = p; }
    void setLimit(char* p) { m_limit = p; }

private:
    // Past the fast path: the bound loop with the strategy.
    void readDataSlow(void* dst, size_t n);
    void writeDataSlow(const void* src, size_t n);
    void ensureReadable(size_t n);
    void ensureWritable(size_t n);

    char* m_read = nullptr;
    char* m_write = nullptr;
    char* m_limit = nullptr;
    ExceptionMethod* m_method = nullptr;
};

namespace StreamImpl {
// size is the field size: the longest text is size - 1 characters.
void setString(BufferStream& stream, const char* text, size_t size);
void getString(BufferStream& stream, char* buffer, size_t size);
} // namespace StreamImpl

// Coders of records are free functions `BufferStream& operator<<(BufferStream&,
// const R&)` and `operator>>(BufferStream&, R&)` writing the fields in
// declaration order. Declare them in the record's own namespace (or in
// Tarvik) so that the container coders below find them.

// ---- numbers: raw bytes at their own width ----
template <typename T>
using EnableIfRaw = std::enable_if_t<(std::is_arithmetic<T>::value || std::is_enum<T>::value) &&
                                         !std::is_same<T, bool>::value,
                                     int>;

template <typename T, EnableIfRaw<T> = 0>
inline BufferStream& operator<<(BufferStream& s, const T& v)
{
    s.writeData(&v, sizeof(T));
    return s;
}

template <typename T, EnableIfRaw<T> = 0>
inline BufferStream& operator>>(BufferStream& s, T& v)
{
    s.readData(&v, sizeof(T));
    return s;
}

// bool is one byte, 0 or 1; any non-zero byte reads as true.
template <typename T, std::enable_if_t<std::is_same<T, bool>::value, int> = 0>
inline BufferStream& operator<<(BufferStream& s, const T& v)
{
    uint8_t b = v ? 1 : 0;
    s.writeData(&b, 1);
    return s;
}

template <typename T, std::enable_if_t<std::is_same<T, bool>::value, int> = 0>
inline BufferStream& operator>>(BufferStream& s, T& v)
{
    uint8_t b = 0;
    s.readData(&b, 1);
    v = b != 0;
    return s;
}

// ---- texts ----
BufferStream& operator<<(BufferStream& s, const std::string& v);
BufferStream& operator>>(BufferStream& s, std::string& v);
// A C text is written like a std::string (no length limit beyond the buffer).
BufferStream& operator<<(BufferStream& s, const char* v);

// ---- std::vector: u8 count, then the elements ----
constexpr int STREAM_VECTOR_MAX = 255;

template <typename T>
BufferStream& operator<<(BufferStream& s, const std::vector<T>& v)
{
    if (v.size() > static_cast<size_t>(STREAM_VECTOR_MAX))
        s.onException("::<< vector size(%d) larger than %d", static_cast<int>(v.size()), STREAM_VECTOR_MAX);
    uint8_t count = static_cast<uint8_t>(v.size());
    s << count;
    for (const T& e : v)
        s << e;
    return s;
}

template <typename T>
BufferStream& operator>>(BufferStream& s, std::vector<T>& v)
{
    v.clear();
    uint8_t count = 0;
    s >> count;
    v.reserve(count);
    for (uint8_t i = 0; i < count; ++i) {
        v.emplace_back();
        s >> v.back();
    }
    return s;
}

// std::vector<bool> has no element references; stored one byte each.
BufferStream& operator<<(BufferStream& s, const std::vector<bool>& v);
BufferStream& operator>>(BufferStream& s, std::vector<bool>& v);

} // namespace Tarvik

#include "framework/stream/StreamFields.h"
