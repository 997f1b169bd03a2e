#pragma once
#include <cstdint>
#include <cstring>
#include <memory_resource>
#include <new>
#include <vector>
#include <string>

#include "config/codec/FieldVisit.h"
#include "config/reader/TextBuffer.h"
#include "framework/stream/BufferStream.h"

namespace Config {
namespace Codec {

// Decodes a record's fields from the framework stream, which raises the
// table errors (texts over 16384 bytes, running out of data).
class ReadArchive : public FieldArchive<ReadArchive> {
public:
    // With a text buffer, the records' texts are copied into it and point there.
    explicit ReadArchive(Tarvik::BufferStream& s, Tarvik::TextBuffer* texts = nullptr) : m_s(s), m_texts(texts) {}

    template <class T> void scalar(T& v) { m_s.readData(&v, sizeof(T)); }
    void text(std::string& s) { m_s >> s; }
    void clientText(ClientString& v)
    {
        if (!m_texts) {
            m_s >> v.str();
            return;
        }
        // The same bound and error as a text read into a string.
        int at = m_s.prepareForString(Tarvik::STREAM_STRING_MAX);
        if (at < 0) m_s.onException(">>string: size out of %d", Tarvik::STREAM_STRING_MAX);
        const size_t size = size_t(at);
        if (size == 0) {
            v = ClientString();
        } else {
            char* copy = m_texts->allocate(size + 1);
            std::memcpy(copy, m_s.getReadPtr(), size + 1);
            v.borrow(copy, size);
        }
        m_s.skipRead(size + 1);
    }

    // The count is at most 255, so nothing is sized from untrusted data.
    template <class V> void vector(V& v)
    {
        v.clear();
        uint8_t count = 0;
        m_s.readData(&count, 1);
        v.reserve(count);
        // Decoded in place; a failure leaves the whole record discarded anyway.
        for (unsigned i = 0; i < count; ++i) visitValue(*this, v.emplace_back());
    }

    // One byte; any non-zero value is true.
    void flag(bool& v)
    {
        uint8_t b = 0;
        m_s.readData(&b, 1);
        v = b != 0;
    }

    // A list of the load: rebuilt over the load's buffer, so its elements take
    // no heap block of their own (a copy of the record holds its own again).
    template <class E> void vector(std::pmr::vector<E>& v)
    {
        if (!m_texts) {
            vector<std::pmr::vector<E>>(v);
            return;
        }
        v.~vector();
        new (&v) std::pmr::vector<E>(m_texts->resource());
        uint8_t count = 0;
        m_s.readData(&count, 1);
        v.reserve(count);
        for (unsigned i = 0; i < count; ++i) visitValue(*this, v.emplace_back());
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
    Tarvik::TextBuffer* m_texts;
};

} // namespace Codec
} // namespace Config
