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
        for (unsigned i = 0; i < count; ++i) {
            typename V::value_type e{};
            visitValue(*this, e);
            v.push_back(std::move(e));
        }
    }

    template <class R> void record(R& r) { r.fields(*this); }

private:
    Tarvik::BufferStream& m_s;
};

} // namespace Codec
} // namespace Config
