/*
 * Describes a record type as text by running its fields() over an archive that notes each field's
 * form instead of its bytes. recordSignature visits a default-built record; containers and nested
 * records describe their contents through a fresh archive and wrap the result in their own
 * brackets. No stored data is involved, so the text depends on the type alone.
 */
#pragma once
#include <cstdint>
#include <string>
#include <type_traits>

#include "config/codec/FieldVisit.h"

// The layout of a record as a line of field forms ("u32 str vec<u32>"), so a
// table's widths and order can be checked against its description
// independently of the symmetric reader and writer.
namespace Config {
namespace Codec {

class SignatureArchive : public FieldArchive<SignatureArchive> {
public:
    template <class T> void scalar(const T&) { add(scalarName<T>()); }
    void flag(bool) { add("bool"); }
    void text(const std::string&) { add("str"); }

    template <class V> void vector(V&) { add("vec<" + elementOf<typename V::value_type>() + ">"); }
    // S counts the closing NUL, so FixedText<256> prints as String<255>.
    template <size_t S> void fixedText(const Tarvik::FixedText<S>&) { add("String<" + std::to_string(S - 1) + ">"); }
    template <class E, size_t N, class C> void varArray(Tarvik::VarArray<E, N, C>&)
    {
        add("VarArray<" + elementOf<E>() + "," + std::to_string(N) + "," + scalarName<C>() + ">");
    }
    template <class E, size_t N> void fixArray(Tarvik::FixArray<E, N>&)
    {
        add("FixArray<" + elementOf<E>() + "," + std::to_string(N) + ">");
    }
    template <size_t N, class C> void binary(const Tarvik::Binary<N, C>&)
    {
        add("Binary<" + std::to_string(N) + "," + scalarName<C>() + ">");
    }
    void tinyBinary(const Tarvik::TinyBinary&) { add("tiny"); }

    template <class R> void record(R& r)
    {
        // A separate archive keeps the inner forms together: ChallengeTime, three bytes, gives {u8
        // u8 u8}.
        SignatureArchive sub;
        r.fields(sub);
        add("{" + sub.m_out + "}");
    }

    const std::string& result() const { return m_out; }

private:
    template <class E> static std::string elementOf()
    {
        SignatureArchive sub;
        // The element is made here because the visited container may be empty; E must therefore be
        // default-constructible.
        E e{};
        visitValue(sub, e);
        return sub.m_out;
    }

    template <class T> static std::string scalarName()
    {
        // The width is in bits: int16_t gives i16, uint32_t gives u32.
        if constexpr (std::is_floating_point_v<T>) return sizeof(T) == 4 ? "f32" : "f64";
        else return (std::is_signed_v<T> ? "i" : "u") + std::to_string(sizeof(T) * 8);
    }

    void add(const std::string& s)
    {
        if (!m_out.empty()) m_out += ' ';
        m_out += s;
    }

    std::string m_out;
};

// For CompetitionModel this gives "u32 vec<u32>".
template <class T> std::string recordSignature()
{
    SignatureArchive a;
    T rec{};
    rec.fields(a);
    return a.result();
}

} // namespace Codec
} // namespace Config
