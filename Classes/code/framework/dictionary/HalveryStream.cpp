// The little-endian reads and writes of the dictionary streams, and the buffer-backed
// input and output.
#include "framework/dictionary/HalveryStream.h"

#include <cstring>

namespace Halvery {

bool BaseIOStream::readU16(uint16_t& v)
{
    uint8_t b[2];
    if (!read(b, 2))
        return false;
    v = uint16_t(b[0] | (b[1] << 8));
    return true;
}

bool BaseIOStream::readU32(uint32_t& v)
{
    uint8_t b[4];
    if (!read(b, 4))
        return false;
    v = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    return true;
}

bool BaseIOStream::readI32(int32_t& v)
{
    uint32_t u = 0;
    if (!readU32(u))
        return false;
    v = int32_t(u);
    return true;
}

bool BaseIOStream::writeU16(uint16_t v)
{
    uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    return write(b, 2);
}

bool BaseIOStream::writeU32(uint32_t v)
{
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    return write(b, 4);
}

bool InputFromBuffer::read(void* data, size_t length)
{
    // An empty read may come with no buffer at all (an empty vector's data()).
    if (length == 0)
        return true;
    if (length > m_length - m_at)
        return false;
    std::memcpy(data, m_data + m_at, length);
    m_at += length;
    return true;
}

bool OutputToBuffer::write(const void* data, size_t length)
{
    if (length == 0)
        return true;
    if (length > m_capacity - m_at)
        return false;
    std::memcpy(m_data + m_at, data, length);
    m_at += length;
    return true;
}

} // namespace Halvery
