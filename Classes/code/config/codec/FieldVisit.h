#pragma once
#include <string>
#include <type_traits>
#include <vector>

#include "config/ClientString.h"
#include "framework/stream/BufferStream.h"
#include "framework/stream/TinyBinary.h"

// Every record type lists its fields once:
//
//     template <class A> void fields(A& a) { a("id", id)("name", name)("frames", frames); }
//
// and each archive (the table reader, the table writer, the JSON printer and
// the JSON parser of the table tools) walks that one list. An archive derives
// from FieldArchive<Self> and supplies scalar(), text(), vector(), record()
// (and may replace clientText())
// and the framework's own field forms: fixedText() (String<N>, UString<N>),
// varArray(), fixArray(), binary() and tinyBinary().
namespace Config {
namespace Codec {

template <class T> struct IsVector : std::false_type {};
template <class E, class Al> struct IsVector<std::vector<E, Al>> : std::true_type {};

template <class T> struct IsFixedText : std::false_type {};
template <size_t S> struct IsFixedText<Tarvik::FixedText<S>> : std::true_type {};
template <size_t N> struct IsFixedText<Tarvik::String<N>> : std::true_type {};
template <size_t N> struct IsFixedText<Tarvik::UString<N>> : std::true_type {};
template <class T> struct IsVarArray : std::false_type {};
template <class E, size_t N, class C> struct IsVarArray<Tarvik::VarArray<E, N, C>> : std::true_type {};
template <class T> struct IsFixArray : std::false_type {};
template <class E, size_t N> struct IsFixArray<Tarvik::FixArray<E, N>> : std::true_type {};
template <class T> struct IsBinary : std::false_type {};
template <size_t N, class C> struct IsBinary<Tarvik::Binary<N, C>> : std::true_type {};

template <class A, class T> void visitValue(A& a, T& v)
{
    if constexpr (std::is_same_v<T, bool>) {
        a.flag(v);
    } else if constexpr (std::is_arithmetic_v<T>) {
        a.scalar(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        a.text(v);
    } else if constexpr (std::is_same_v<T, ClientString>) {
        a.clientText(v);
    } else if constexpr (IsVector<T>::value) {
        a.vector(v);
    } else if constexpr (IsFixedText<T>::value) {
        a.fixedText(v);
    } else if constexpr (IsVarArray<T>::value) {
        a.varArray(v);
    } else if constexpr (IsFixArray<T>::value) {
        a.fixArray(v);
    } else if constexpr (IsBinary<T>::value) {
        a.binary(v);
    } else if constexpr (std::is_same_v<T, Tarvik::TinyBinary>) {
        a.tinyBinary(v);
    } else {
        a.record(v);
    }
}

template <class Self> class FieldArchive {
public:
    template <class T> Self& operator()(const char* name, T& v)
    {
        Self& self = static_cast<Self&>(*this);
        self.beginField(name);
        visitValue(self, v);
        self.endField();
        return self;
    }

    void beginField(const char*) {}
    void endField() {}
    // A record's text holder; the table reader lets it point into the load's texts.
    void clientText(ClientString& v) { static_cast<Self&>(*this).text(v.str()); }
};

// The field list of a record is declared non-const so that one list serves
// readers and writers; archives that only look at a record use this.
template <class A, class T> void visitRecord(A& a, const T& rec)
{
    const_cast<T&>(rec).fields(a);
}

} // namespace Codec
} // namespace Config
