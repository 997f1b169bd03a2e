#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include "config/codec/FieldVisit.h"

// The fields of records as a stream of plain values (integers, reals, texts,
// lists and nested records), so tools can print and read tables in a form of
// their own without the library knowing that form.
namespace Config {
namespace Codec {

// Receives the fields of one record after another. field() names the value
// that follows; list elements come without a name.
class FieldSink {
public:
    virtual ~FieldSink() = default;
    virtual void beginRecord() = 0;
    virtual void endRecord() = 0;
    virtual void field(const char* name) = 0;
    virtual void integer(int64_t v) = 0;
    // Table reals are 32-bit; they pass as float so that no widening can
    // change a NaN's bits.
    virtual void real(float v) = 0;
    // Texts, and raw bytes as a text of those bytes.
    virtual void text(const std::string& v) = 0;
    virtual void beginList() = 0;
    virtual void endList() = 0;
};

// Gives the fields of one record after another, in the order of the field
// list. Every failure is thrown by fail(), which names the current field.
class FieldSource {
public:
    virtual ~FieldSource() = default;
    // Moves to the next top-level record; false after the last.
    virtual bool nextRecord() = 0;
    virtual void beginRecord() = 0;
    // Throws when the record holds values beyond its fields.
    virtual void endRecord() = 0;
    virtual void field(const char* name) = 0;
    // An integer within [min, max].
    virtual int64_t integer(int64_t min, uint64_t max) = 0;
    virtual float real() = 0;
    virtual std::string text() = 0;
    // Enters a list and gives its length; every value taken until endList()
    // is its next element.
    virtual size_t beginList() = 0;
    virtual void endList() = 0;
    [[noreturn]] virtual void fail(const char* what) = 0;
};

class SinkArchive : public FieldArchive<SinkArchive> {
public:
    explicit SinkArchive(FieldSink& sink) : m_sink(sink) {}

    void beginField(const char* name) { m_sink.field(name); }

    template <class T> void scalar(const T& v)
    {
        static_assert(!std::is_floating_point_v<T> || std::is_same_v<T, float>, "table reals are 32-bit");
        if constexpr (std::is_floating_point_v<T>) m_sink.real(v);
        else m_sink.integer(int64_t(v));
    }
    void text(const std::string& s) { m_sink.text(s); }
    template <class V> void vector(V& v)
    {
        m_sink.beginList();
        for (auto& e : v) visitValue(*this, e);
        m_sink.endList();
    }
    void flag(bool v) { m_sink.integer(v ? 1 : 0); }
    template <size_t S> void fixedText(const Tarvik::FixedText<S>& v) { m_sink.text(v.c_str()); }
    template <class E, size_t N, class C> void varArray(Tarvik::VarArray<E, N, C>& v) { vector(v); }
    template <class E, size_t N> void fixArray(Tarvik::FixArray<E, N>& v) { vector(v); }
    template <size_t N, class C> void binary(const Tarvik::Binary<N, C>& v)
    {
        m_sink.text(std::string(reinterpret_cast<const char*>(v.data()), v.size()));
    }
    void tinyBinary(const Tarvik::TinyBinary& v) { m_sink.text(v.bytes()); }
    template <class R> void record(R& r)
    {
        m_sink.beginRecord();
        r.fields(*this);
        m_sink.endRecord();
    }

private:
    FieldSink& m_sink;
};

template <class T> void recordToSink(const T& rec, FieldSink& sink)
{
    SinkArchive a(sink);
    a.record(const_cast<T&>(rec));
}

class SourceArchive : public FieldArchive<SourceArchive> {
public:
    explicit SourceArchive(FieldSource& source) : m_src(source) {}

    void beginField(const char* name) { m_src.field(name); }

    template <class T> void scalar(T& v)
    {
        static_assert(!std::is_floating_point_v<T> || std::is_same_v<T, float>, "table reals are 32-bit");
        if constexpr (std::is_floating_point_v<T>)
            v = m_src.real();
        else
            v = T(m_src.integer(int64_t(std::numeric_limits<T>::min()), uint64_t(std::numeric_limits<T>::max())));
    }
    void text(std::string& s) { s = m_src.text(); }
    template <class V> void vector(V& v)
    {
        size_t n = m_src.beginList();
        v.clear();
        for (size_t i = 0; i < n; ++i) {
            typename V::value_type e{};
            visitValue(*this, e);
            v.push_back(std::move(e));
        }
        m_src.endList();
    }
    void flag(bool& v)
    {
        uint8_t b = 0;
        scalar(b);
        v = b != 0;
    }
    template <size_t S> void fixedText(Tarvik::FixedText<S>& v)
    {
        std::string s = m_src.text();
        if (s.size() >= S || s.find('\0') != std::string::npos) m_src.fail("text too long for its field");
        v = s;
    }
    template <class E, size_t N, class C> void varArray(Tarvik::VarArray<E, N, C>& v)
    {
        size_t n = m_src.beginList();
        if (n > N) m_src.fail("more elements than the field holds");
        v.resize(n);
        for (auto& e : v) visitValue(*this, e);
        m_src.endList();
    }
    template <class E, size_t N> void fixArray(Tarvik::FixArray<E, N>& v)
    {
        if (m_src.beginList() != N) m_src.fail("expected an array of exactly the field's size");
        for (auto& e : v) visitValue(*this, e);
        m_src.endList();
    }
    template <size_t N, class C> void binary(Tarvik::Binary<N, C>& v)
    {
        std::string s = m_src.text();
        if (s.size() > N) m_src.fail("more bytes than the field holds");
        v.setData(s.data(), s.size());
    }
    void tinyBinary(Tarvik::TinyBinary& v)
    {
        std::string s = m_src.text();
        if (s.size() > Tarvik::TINY_BINARY_MAX) m_src.fail("more bytes than a tiny binary holds");
        v.setData(uint16_t(s.size()), s.data());
    }
    template <class R> void record(R& r)
    {
        m_src.beginRecord();
        r.fields(*this);
        m_src.endRecord();
    }

private:
    FieldSource& m_src;
};

// The record the source stands at (after nextRecord()).
template <class T> T recordFromSource(FieldSource& source)
{
    T rec{};
    SourceArchive a(source);
    a.record(rec);
    return rec;
}

} // namespace Codec
} // namespace Config
