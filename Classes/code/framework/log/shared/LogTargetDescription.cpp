// Packing a log record into its shared-buffer form and reading it back, bounded by the
// record's own size word.
#include "framework/log/shared/LogTargetDescription.h"

#include <cstdio>
#include <cstring>

namespace Tarvik {

// The buffer gets its full size once and is never resized, so an offset checked against kLimit is
// inside it.
LogTargetDescription::LogTargetDescription() : m_buffer(kLimit) {}

bool LogTargetDescription::writeData(const void* from, uint32_t n)
{
    // The sum is made in 64 bits because in 32 bits an offset of 100 plus 4294967295 would wrap to
    // 99 and pass.
    if (uint64_t(m_offset) + n > kLimit) {
        std::printf("NetLogContentBuffer writeData > m_limit!\n");
        return false;
    }
    if (n > 0)
        std::memcpy(m_buffer.data() + m_offset, from, n);
    m_offset += n;
    return true;
}

// Reading or skipping n bytes stays inside the limit and the record.
bool LogTargetDescription::fits(uint32_t n, const char* operation)
{
    // Both bounds are needed: m_size comes from the record and the caller and may be above kLimit,
    // while a short record ends well before it.
    if (uint64_t(m_offset) + n > kLimit) {
        std::printf("NetLogContentBuffer %s > m_limit!\n", operation);
        return false;
    }
    if (uint64_t(m_offset) + n > m_size) {
        std::printf("NetLogContentBuffer %s > getSize()!\n", operation);
        return false;
    }
    return true;
}

bool LogTargetDescription::readData(void* to, uint32_t n)
{
    if (!fits(n, "readData"))
        return false;
    if (n > 0)
        std::memcpy(to, m_buffer.data() + m_offset, n);
    m_offset += n;
    return true;
}

bool LogTargetDescription::skipData(uint32_t n)
{
    if (!fits(n, "skipData"))
        return false;
    m_offset += n;
    return true;
}

// A text without its terminator inside the record reads as "(null)".
bool LogTargetDescription::readString(std::string& out, const char* failure)
{
    const char* start = m_buffer.data() + m_offset;
    // Takes the smaller bound, so the search for the terminator leaves neither the buffer nor the
    // record.
    const uint32_t limit = m_size < kLimit ? m_size : kLimit;
    // The offset test comes first because limit - m_offset is unsigned and would wrap if the
    // offset were past the limit.
    const void* end = m_offset < limit ? std::memchr(start, '\0', limit - m_offset) : nullptr;
    if (end == nullptr) {
        std::printf("%s\n", failure);
        out = "(null)";
        // Leaves the position at the end, so a later read of one byte or more fails instead of
        // starting inside the broken text.
        m_offset = limit;
        return false;
    }
    out.assign(start, static_cast<const char*>(end) - start);
    // Steps over the terminator as well: "abc" moves the position by 4.
    m_offset += uint32_t(out.size() + 1);
    return true;
}

bool LogTargetDescription::pack(const Record& r)
{
    m_offset = 0;
    uint32_t total = 0;
    // The zero written first reserves room for the size word, which is known only at the end. The
    // chain stops at the first part that does not fit.
    bool ok = writeData(&total, 4) && writeData(&r.type, 1) &&
              writeData(r.fileName.c_str(), uint32_t(r.fileName.size() + 1)) &&
              writeData(r.directory.c_str(), uint32_t(r.directory.size() + 1)) && writeData(&r.level, 4);
    if (ok && r.type == 2) {
        // The length comes from the bytes themselves; the record's own data.length is not
        // consulted when packing.
        const uint32_t length = uint32_t(r.data.bytes.size());
        ok = writeData(&length, 4) && writeData(r.data.bytes.data(), length);
    } else if (ok) {
        ok = writeData(r.message.c_str(), uint32_t(r.message.size() + 1));
    }
    if (!ok) {
        // A failed pack reports size 0, so the half-written bytes are not taken for a record.
        m_size = 0;
        return false;
    }
    // A text record with file name "a", directory "b" and message "hi" gives 4 + 1 + 2 + 2 + 4 + 3
    // = 16.
    m_size = total = m_offset;
    std::memcpy(m_buffer.data(), &total, 4);
    return true;
}

bool LogTargetDescription::unpack(const char* bytes, uint32_t size, Record& out)
{
    // Cleared first, so nothing from an earlier record shows through; after a failure it may hold
    // the fields read up to that point.
    out = Record();
    m_offset = 0;
    m_size = 0;
    const uint32_t copied = size < kLimit ? size : kLimit;
    if (bytes != nullptr && copied > 0)
        std::memcpy(m_buffer.data(), bytes, copied);
    uint32_t total = 0;
    if (size >= 4)
        std::memcpy(&total, bytes, 4);
    // The record is what its own size word says, within what was handed over.
    m_size = total <= size ? total : size;
    if (!skipData(4) || !readData(&out.type, 1) || !readString(out.fileName, "NetLogContentBuffer >> string failed!") ||
        !readString(out.directory, "NetLogContentBuffer >> string failed!") || !readData(&out.level, 4))
        return false;
    if (out.type == 2) {
        if (!readData(&out.data.length, 4))
            return false;
        out.data.bytes.resize(out.data.length);
        return readData(out.data.bytes.empty() ? nullptr : &out.data.bytes[0], out.data.length);
    }
    // As in pack, a type other than 2 is treated as text.
    return readString(out.message, "NetLogContentBuffer >> PCSTR failed!");
}

} // namespace Tarvik
