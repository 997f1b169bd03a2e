/*
 * Converts records to Json values and back by walking each record's own field list. On the way
 * out, every visited field adds one value to an array or, with names, to an object. On the way in,
 * each field takes its value by position or by name, and its kind, range and size are checked
 * before it is stored; a mismatch throws JsonError. List elements have no name of their own, so
 * both directions hand each one to a short-lived sub-archive that holds a single value.
 */
#pragma once
#include <limits>
#include <string>
#include <type_traits>

#include "config/codec/FieldVisit.h"
#include "config/codec/Json.h"

// The readable form of a table that the table tools print and read: one JSON
// value per record, an array of field values in file order (or, with names,
// an object keyed by field name). Vectors and nested records are arrays.
namespace Config {
namespace Codec {

class JsonOutArchive : public FieldArchive<JsonOutArchive> {
public:
    explicit JsonOutArchive(bool names) : m_names(names), m_result(names ? Json::object() : Json::array()) {}

    // Only the pointer is kept; it must stay valid until the field's value is added.
    void beginField(const char* name) { m_name = name; }

    template <class T> void scalar(const T& v)
    {
        if constexpr (std::is_floating_point_v<T>) add(Json::number(double(v), false));
        else add(Json::integer(int64_t(v)));
    }
    void text(const std::string& s) { add(Json::text(s)); }

    template <class V> void vector(V& v)
    {
        Json arr = Json::array();
        for (auto& e : v) {
            // In single mode the element lands in m_value instead of a container, and single()
            // moves it out. Without this, an element 5 would come out as [5].
            JsonOutArchive sub(m_names, true);
            visitValue(sub, e);
            arr.push(sub.single());
        }
        add(std::move(arr));
    }
    void flag(bool v) { add(Json::integer(v ? 1 : 0)); }
    template <size_t S> void fixedText(const Tarvik::FixedText<S>& v) { text(v.c_str()); }
    template <class E, size_t N, class C> void varArray(Tarvik::VarArray<E, N, C>& v) { vector(v); }
    template <class E, size_t N> void fixArray(Tarvik::FixArray<E, N>& v) { vector(v); }
    // Raw bytes print as a text with every byte escaped where needed.
    template <size_t N, class C> void binary(const Tarvik::Binary<N, C>& v)
    {
        text(std::string(reinterpret_cast<const char*>(v.data()), v.size()));
    }
    void tinyBinary(const Tarvik::TinyBinary& v) { text(v.bytes()); }

    template <class R> void record(R& r)
    {
        // The nested record fills a container of its own, which then counts as one value of the
        // outer record: fields 3 and {1, 2} give [3,[1,2]]. With names the nested value is an
        // object too.
        JsonOutArchive sub(m_names);
        r.fields(sub);
        add(std::move(sub.m_result));
    }

    const Json& result() const { return m_result; }

private:
    JsonOutArchive(bool names, bool single) : m_names(names), m_single(single) {}
    Json single() { return std::move(m_value); }

    void add(Json v)
    {
        if (m_single) m_value = std::move(v);
        else if (m_names) m_result.set(m_name ? m_name : "", std::move(v));
        else m_result.push(std::move(v));
    }

    bool m_names;
    bool m_single = false;
    const char* m_name = nullptr;
    Json m_result;
    Json m_value;
};

template <class T> Json recordToJson(const T& rec, bool names)
{
    JsonOutArchive a(names);
    visitRecord(a, rec);
    return a.result();
}

// Keeps a reference to the Json it reads, which must outlive the archive. One archive serves one
// record or one list element, because m_index isn't reset.
class JsonInArchive : public FieldArchive<JsonInArchive> {
public:
    explicit JsonInArchive(const Json& container) : m_value(container), m_single(false)
    {
        if (container.kind() != Json::Array && container.kind() != Json::Object)
            throw JsonError("a record must be an array or an object");
    }

    void beginField(const char* name) { m_name = name; }

    template <class T> void scalar(T& v)
    {
        const Json& j = take();
        if (j.kind() != Json::Number) fail("expected a number");
        // Whole numbers are accepted for reals, since 2.0 is printed as "2". The reverse fails:
        // "3.0" is not an integer.
        if constexpr (std::is_floating_point_v<T>) {
            v = T(j.asReal());
        } else {
            if (!j.isIntegral()) fail("expected an integer");
            int64_t x = j.asInt();
            // The upper bound is compared unsigned so that 64-bit unsigned fields work too; x > 0
            // keeps negatives from turning into huge unsigned values. For a uint8_t, -1 fails the
            // first test and 256 the second; for an int8_t, -5 passes both.
            if (x < int64_t(std::numeric_limits<T>::min()) ||
                (x > 0 && uint64_t(x) > uint64_t(std::numeric_limits<T>::max())))
                fail("integer out of range");
            v = T(x);
        }
    }

    void text(std::string& s)
    {
        const Json& j = take();
        if (j.kind() != Json::String) fail("expected a text");
        s = j.asText();
    }

    template <class V> void vector(V& v)
    {
        const Json& j = take();
        if (j.kind() != Json::Array) fail("expected an array");
        v.clear();
        for (const Json& item : j.items()) {
            typename V::value_type e{};
            element(item, e);
            v.push_back(std::move(e));
        }
    }

    void flag(bool& v)
    {
        // Read as a small integer, so 0 is false, 1 to 255 are true, and 300 is out of range.
        uint8_t b = 0;
        scalar(b);
        v = b != 0;
    }

    template <size_t S> void fixedText(Tarvik::FixedText<S>& v)
    {
        std::string s;
        text(s);
        // S includes the terminator: a size of 16 takes at most 15 bytes. An embedded zero byte is
        // refused because the field is read back through c_str(), which would end there.
        if (s.size() >= S || s.find('\0') != std::string::npos) fail("text too long for its field");
        v = s;
    }

    template <class E, size_t N, class C> void varArray(Tarvik::VarArray<E, N, C>& v)
    {
        const Json& j = take();
        if (j.kind() != Json::Array) fail("expected an array");
        // Must come before the resize, as the field can't hold more than N elements.
        if (j.items().size() > N) fail("more elements than the field holds");
        v.resize(j.items().size());
        for (size_t i = 0; i < j.items().size(); ++i) element(j.items()[i], v[i]);
    }

    template <class E, size_t N> void fixArray(Tarvik::FixArray<E, N>& v)
    {
        const Json& j = take();
        // A shorter list is refused as well, so no element is left unset.
        if (j.kind() != Json::Array || j.items().size() != N) fail("expected an array of exactly the field's size");
        for (size_t i = 0; i < N; ++i) element(j.items()[i], v[i]);
    }

    template <size_t N, class C> void binary(Tarvik::Binary<N, C>& v)
    {
        std::string s;
        text(s);
        if (s.size() > N) fail("more bytes than the field holds");
        v.setData(s.data(), s.size());
    }

    void tinyBinary(Tarvik::TinyBinary& v)
    {
        std::string s;
        text(s);
        if (s.size() > Tarvik::TINY_BINARY_MAX) fail("more bytes than a tiny binary holds");
        v.setData(uint16_t(s.size()), s.data());
    }

    // Takes one value from the outer record and reads it with an archive of its own, so the
    // positions of the two don't mix. The constructor refuses anything but an array or object.
    template <class R> void record(R& r)
    {
        const Json& j = take();
        JsonInArchive sub(j);
        r.fields(sub);
        sub.finish();
    }

    // An array form must hold exactly the record's fields.
    void finish()
    {
        // Runs after the last field, when m_index equals the number of values taken. Object
        // members are found by name and not counted, so extra ones are ignored.
        if (!m_single && m_value.kind() == Json::Array && m_index != m_value.items().size())
            throw JsonError("more values than the record has fields");
    }

private:
    // For list elements: skips the container check, since an element may be a plain number or
    // text, and keeps the list's field name for error messages.
    JsonInArchive(const Json& single, bool, const char* name) : m_value(single), m_single(true), m_name(name) {}

    template <class E> void element(const Json& item, E& e)
    {
        JsonInArchive sub(item, true, m_name);
        visitValue(sub, e);
    }

    [[noreturn]] void fail(const char* what) const
    {
        throw JsonError(std::string("field '") + (m_name ? m_name : "?") + "': " + what);
    }

    // Gives the value for the current field. A single value can be taken once, an object is
    // searched by name in any order, and an array is read in sequence. With [7,"x"] and three
    // fields, the third call finds index 2 equal to the size and throws.
    const Json& take()
    {
        if (m_single) {
            if (m_index++ != 0) fail("internal: value taken twice");
            return m_value;
        }
        if (m_value.kind() == Json::Object) {
            const Json* j = m_value.find(m_name ? m_name : "");
            if (!j) fail("missing");
            return *j;
        }
        if (m_index >= m_value.items().size()) fail("missing (too few values)");
        return m_value.items()[m_index++];
    }

    const Json& m_value;
    bool m_single;
    const char* m_name = nullptr;
    size_t m_index = 0;
};

template <class T> T recordFromJson(const Json& j)
{
    T rec{};
    JsonInArchive a(j);
    // Calls fields() directly because the archive already stands at the record; record() would
    // take a nested value first. If anything throws, the caller gets no half-filled record.
    rec.fields(a);
    a.finish();
    return rec;
}

} // namespace Codec
} // namespace Config
