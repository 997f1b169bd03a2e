#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/stream/BufferStream.h"

namespace Tarvik {

// Longest value a tiny binary holds (its length is a u16).
constexpr size_t TINY_BINARY_MAX = 65535;
// Scratch size a value is encoded into.
constexpr size_t TINY_BINARY_SCRATCH = 16384;

// View of a byte string carrying one serialised value: on the wire a u16
// length and the bytes.
class TinyRefBinary {
public:
    explicit TinyRefBinary(std::string* bytes) : m_bytes(bytes) {}

    // Replaces the content with n bytes.
    void setData(uint16_t n, const void* bytes);
    uint16_t getSize() const { return static_cast<uint16_t>(m_bytes->size()); }
    // The bytes, followed by a zero byte; valid until the content changes.
    const char* getData() const { return m_bytes->c_str(); }
    const std::string& bytes() const { return *m_bytes; }

    void extractFrom(BufferStream& stream);
    // (sic) the wire writer
    void ouputTo(BufferStream& stream) const;

protected:
    void rebind(std::string* bytes) { m_bytes = bytes; }

private:
    std::string* m_bytes;
};

// A tiny binary that owns its bytes.
class TinyBinary : public TinyRefBinary {
public:
    TinyBinary() : TinyRefBinary(&m_storage) {}
    TinyBinary(const TinyBinary& o) : TinyRefBinary(&m_storage), m_storage(o.m_storage) {}
    TinyBinary(TinyBinary&& o) noexcept : TinyRefBinary(&m_storage), m_storage(std::move(o.m_storage)) {}
    TinyBinary& operator=(const TinyBinary& o)
    {
        m_storage = o.m_storage;
        return *this;
    }
    TinyBinary& operator=(TinyBinary&& o) noexcept
    {
        m_storage = std::move(o.m_storage);
        return *this;
    }

    void clear() { m_storage.clear(); }
    bool empty() const { return m_storage.empty(); }

    bool operator==(const TinyBinary& o) const { return m_storage == o.m_storage; }
    bool operator!=(const TinyBinary& o) const { return m_storage != o.m_storage; }
    bool operator<(const TinyBinary& o) const { return m_storage < o.m_storage; }
    bool operator>(const TinyBinary& o) const { return m_storage > o.m_storage; }

private:
    std::string m_storage;
};

inline BufferStream& operator<<(BufferStream& s, const TinyRefBinary& v)
{
    v.ouputTo(s);
    return s;
}

inline BufferStream& operator>>(BufferStream& s, TinyRefBinary& v)
{
    v.extractFrom(s);
    return s;
}

namespace TinyBinaryImpl {
// Stores the bytes written to a scratch stream.
void store(TinyBinary& target, const BufferStream& scratch, const char* begin);
// Throws unless the read ended exactly at the end of the value.
void checkConsumed(const BufferStream& stream, const TinyBinary& value, const char* signature);
} // namespace TinyBinaryImpl

// Encodes one value (any type with a stream writer) as the tiny binary's bytes.
template <typename T>
TinyBinary& operator<<(TinyBinary& target, const T& value)
{
    char scratch[TINY_BINARY_SCRATCH];
    BufferStream s(scratch, scratch + sizeof(scratch));
    s << value;
    TinyBinaryImpl::store(target, s, scratch);
    return target;
}

// Decodes one value; all the bytes must be consumed.
template <typename T>
const TinyBinary& operator>>(const TinyBinary& source, T& value)
{
    BufferStream s;
    s.resetForReadOnly(source.getData(), source.getData() + source.getSize());
    s >> value;
    TinyBinaryImpl::checkConsumed(s, source, __PRETTY_FUNCTION__);
    return source;
}

// Script values: a bool is packed as a 4-byte integer (0 or 1).
TinyBinary& operator<<(TinyBinary& target, const bool& value);
const TinyBinary& operator>>(const TinyBinary& source, bool& value);

} // namespace Tarvik
