#pragma once
#include <cstdint>
#include <string>

#include "config/codec/FieldVisit.h"
#include "framework/stream/BufferStream.h"

namespace Config {
namespace Codec {

// Decodes a record's fields from the framework stream, which raises the
// table errors (texts over 16384 bytes, running out of data).
class ReadArchive : public FieldArchive<ReadArchive> {
public:
    explicit ReadArchive(Tarvik::BufferStream& s) : m_s(s) {}

    template <class T> void scalar(T& v) { m_s.readData(&v, sizeof(T)); }
    void text(std::string& s) { m_s >> s; }

    // The count is at most 255, so nothing is sized from untrusted data.
    template <class V> void vector(V& v)
    {
        v.clear();
        uint8_t count = 0;
        m_s.readData(&count, 1);
        v.reserve(count);
        for (unsigned i = 0; i < count; ++i) {
            typename V::value_type e{};
            visitValue(*this, e);
            v.push_back(std::move(e));
        }
    }

    // One byte; any non-zero value is true.
    void flag(bool& v)
    {
        uint8_t b = 0;
        m_s.readData(&b, 1);
        v = b != 0;
    }

    template <size_t S> void fixedText(Tarvik::FixedText<S>& v) { m_s >> v; }

    template <class E, size_t N, class C> void varArray(Tarvik::VarArray<E, N, C>& v)
    {
        C count = 0;
        m_s.readData(&count, sizeof count);
        if (count > N)
            m_s.onException(":: >> VarArray size(%d) larger than %d", static_cast<int>(count), static_cast<int>(N));
        v.resize(count);
        for (auto& e : v) visitValue(*this, e);
    }

    template <class E, size_t N> void fixArray(Tarvik::FixArray<E, N>& v)
    {
        for (auto& e : v) visitValue(*this, e);
    }

    template <size_t N, class C> void binary(Tarvik::Binary<N, C>& v) { m_s >> v; }
    void tinyBinary(Tarvik::TinyBinary& v) { v.extractFrom(m_s); }

    template <class R> void record(R& r) { r.fields(*this); }

private:
    Tarvik::BufferStream& m_s;
};

} // namespace Codec
} // namespace Config
