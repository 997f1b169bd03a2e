/*
 * Turns records into table bytes by running their fields() over an archive that appends to a
 * caller's string. writeTable puts the record count in front, while writeRecord gives the bare
 * record. Texts and vectors are checked against their limits before any of their bytes go out, and
 * a WriteError leaves the fields written earlier in the string.
 */
#pragma once
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/codec/FieldVisit.h"

namespace Config {
namespace Codec {

struct WriteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Encodes records exactly as the table files hold them (little-endian scalars,
// NUL-terminated texts, one-byte vector counts). It refuses what the reader
// would refuse, so a written table always loads.
class WriteArchive : public FieldArchive<WriteArchive> {
public:
    static constexpr size_t MaxText = 16384; // bytes including the NUL
    static constexpr size_t MaxVector = 255;

    // Keeps a reference and never clears the string, so it must outlive the archive and may
    // already hold bytes.
    explicit WriteArchive(std::string& out) : m_out(out) {}

    template <class T> void scalar(const T& v)
    {
        char buf[sizeof(T)];
        // Copies the host's byte order, which matches the file's only on a little-endian machine.
        std::memcpy(buf, &v, sizeof(T));
        m_out.append(buf, sizeof(T));
    }

    void text(const std::string& s)
    {
        // The added 1 is the NUL: 16383 bytes pass, 16384 throw. An inner NUL is refused because
        // the text would seem to end there.
        if (s.size() + 1 > MaxText || s.find('\0') != std::string::npos)
            throw WriteError("text of " + std::to_string(s.size()) + " bytes cannot be stored (at most " +
                             std::to_string(MaxText - 1) + ", no NUL)");
        m_out.append(s.c_str(), s.size() + 1);
    }

    template <class V> void vector(V& v)
    {
        // Must come before the cast below, which would turn a size of 256 into a count of 0.
        if (v.size() > MaxVector)
            throw WriteError("::<< vector size(" + std::to_string(v.size()) + ") larger than 255");
        scalar(uint8_t(v.size()));
        for (auto& e : v) visitValue(*this, e);
    }

    void flag(const bool& v) { scalar(uint8_t(v ? 1 : 0)); }

    template <size_t S> void fixedText(const Tarvik::FixedText<S>& v)
    {
        size_t n = v.length();
        // A length of S leaves no room for the NUL, which the append below takes along as byte n +
        // 1.
        if (n >= S)
            throw WriteError("text of " + std::to_string(n) + " characters is longer than " + std::to_string(S - 1));
        m_out.append(v.c_str(), n + 1);
    }

    template <class E, size_t N, class C> void varArray(Tarvik::VarArray<E, N, C>& v)
    {
        // The count is as wide as C: three elements counted by a uint16_t begin with the bytes 03
        // 00.
        scalar(C(v.size()));
        for (auto& e : v) visitValue(*this, e);
    }

    template <class E, size_t N> void fixArray(Tarvik::FixArray<E, N>& v)
    {
        // No count is written, as N is part of the type.
        for (auto& e : v) visitValue(*this, e);
    }

    template <size_t N, class C> void binary(const Tarvik::Binary<N, C>& v)
    {
        scalar(C(v.size()));
        m_out.append(reinterpret_cast<const char*>(v.data()), v.size());
    }

    void tinyBinary(const Tarvik::TinyBinary& v)
    {
        scalar(uint16_t(v.getSize()));
        m_out.append(v.getData(), v.getSize());
    }

    // A nested record adds no length or marker; its fields simply follow on.
    template <class R> void record(R& r) { r.fields(*this); }

private:
    std::string& m_out;
};

// A table file: the u32 record count, then the records back to back.
template <class T> std::string writeTable(const std::vector<T>& records)
{
    std::string out;
    WriteArchive a(out);
    a.scalar(uint32_t(records.size()));
    for (const auto& r : records) visitRecord(a, r);
    return out;
}

template <class T> std::string writeRecord(const T& rec)
{
    std::string out;
    WriteArchive a(out);
    visitRecord(a, rec);
    return out;
}

} // namespace Codec
} // namespace Config
