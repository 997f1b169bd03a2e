// Tiny binaries: referencing and copying their bytes, and storing values in them with a
// check that every byte was read back.
#include "framework/stream/TinyBinary.h"

namespace Tarvik {

void TinyRefBinary::setData(uint16_t n, const void* bytes)
{
    if (n == 0 || !bytes) {
        m_bytes->clear();
        return;
    }
    m_bytes->assign(static_cast<const char*>(bytes), n);
}

void TinyRefBinary::extractFrom(BufferStream& stream)
{
    uint16_t n = 0;
    stream >> n;
    // The bytes go into a local string and are swapped in only after a full read, so a failed read
    // leaves the old content.
    std::string bytes(n, '\0');
    stream.readData(&bytes[0], n);
    m_bytes->swap(bytes);
}

void TinyRefBinary::ouputTo(BufferStream& stream) const
{
    uint16_t n = getSize();
    stream << n;
    stream.writeData(m_bytes->data(), n);
}

namespace TinyBinaryImpl {

void store(TinyBinary& target, const BufferStream& scratch, const char* begin)
{
    // The scratch stream must have started at begin, so the distance to its write cursor is the
    // encoded size.
    size_t n = static_cast<size_t>(scratch.getWritePtr() - begin);
    target.setData(static_cast<uint16_t>(n), begin);
}

void checkConsumed(const BufferStream& stream, const TinyBinary& value, const char* signature)
{
    // Leftover bytes mean the stored value was longer than the type read: taking a uint16_t from a
    // stored uint32_t consumes 2 of 4 bytes and throws.
    int consumed = static_cast<int>(stream.getReadPtr() - value.getData());
    if (consumed != static_cast<int>(value.getSize()))
        throw OutOfBoundException("TinyBinary Message ReadData %d < %d (%s)!", consumed, static_cast<int>(value.getSize()),
                                  signature);
}

} // namespace TinyBinaryImpl

TinyBinary& operator<<(TinyBinary& target, const bool& value)
{
    // For a bool this overload is preferred to the template; the cast then sends the value through
    // the template as four bytes.
    return target << static_cast<uint32_t>(value ? 1 : 0);
}

const TinyBinary& operator>>(const TinyBinary& source, bool& value)
{
    uint32_t v = 0;
    source >> v;
    value = v != 0;
    return source;
}

} // namespace Tarvik
