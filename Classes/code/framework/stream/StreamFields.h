/*
 * Holds record fields in inline storage and codes them to and from the byte stream. Writing sends
 * only the used part: texts end in a NUL, counted types are preceded by their count, and fixed
 * arrays go as bare elements. Reading checks a count against the capacity before storing anything
 * and raises the stream's exception on excess, whereas filling a field in memory cuts or ignores
 * the excess. The operators need BufferStream and StreamImpl to be declared already, which is why
 * the stream header includes this code at its end.
 */
#pragma once
// Field types with their own wire forms; included by BufferStream.h.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Tarvik {

// NUL-terminated text in a fixed buffer of Size bytes (at most Size - 1
// characters). Longer assignments are cut so the buffer never overflows.
template <size_t Size>
class FixedText {
public:
    static constexpr size_t FIELD_SIZE = Size;

    // Only the first byte is set. The bytes after the NUL are unspecified, and neither the
    // comparisons nor the stream writer look at them.
    FixedText() { m_data[0] = '\0'; }
    FixedText(const char* text) { assign(text); }
    FixedText(const std::string& text) { assign(text.c_str()); }
    FixedText& operator=(const char* text)
    {
        assign(text);
        return *this;
    }
    FixedText& operator=(const std::string& text)
    {
        assign(text.c_str());
        return *this;
    }

    void assign(const char* text)
    {
        // Looks at no more than Size - 1 bytes of the source; null gives an empty text. With Size
        // 8, "abcdefghij" is stored as "abcdefg". memmove allows the source to lie in this same
        // buffer.
        size_t n = text ? strnlen(text, Size - 1) : 0;
        if (n)
            memmove(m_data, text, n);
        m_data[n] = '\0';
    }
    const char* c_str() const { return m_data; }
    char* data() { return m_data; }
    size_t length() const { return strnlen(m_data, Size); }
    bool empty() const { return m_data[0] == '\0'; }
    operator const char*() const { return m_data; }

    bool operator==(const FixedText& o) const { return strcmp(m_data, o.m_data) == 0; }
    bool operator!=(const FixedText& o) const { return !(*this == o); }
    bool operator<(const FixedText& o) const { return strcmp(m_data, o.m_data) < 0; }
    // A null pointer compares as an empty text.
    bool operator==(const char* o) const { return strcmp(m_data, o ? o : "") == 0; }
    bool operator!=(const char* o) const { return !(*this == o); }

private:
    char m_data[Size];
};

// Text of at most N bytes.
template <size_t N>
class String : public FixedText<N + 1> {
public:
    using FixedText<N + 1>::FixedText;
    using FixedText<N + 1>::operator=;
    // Inherited constructors do not include the default one, so it is declared here.
    String() = default;
};

// UTF-8 text of at most N characters (3N bytes).
template <size_t N>
class UString : public FixedText<3 * N + 1> {
public:
    using FixedText<3 * N + 1>::FixedText;
    using FixedText<3 * N + 1>::operator=;
    // The limit is kept in bytes: UString<10> has a 31-byte buffer, room for ten 3-byte characters
    // or thirty 1-byte ones.
    UString() = default;
};

template <size_t Size>
inline BufferStream& operator<<(BufferStream& s, const FixedText<Size>& v)
{
    StreamImpl::setString(s, v.c_str(), Size);
    return s;
}

template <size_t Size>
inline BufferStream& operator>>(BufferStream& s, FixedText<Size>& v)
{
    // A text with no NUL within Size bytes raises an exception here instead of being cut as in
    // assign.
    StreamImpl::getString(s, v.data(), Size);
    return s;
}

// At most N elements with a count of C's width (uint8_t or uint16_t).
// Storage is inline, so reading never allocates.
template <typename T, size_t N, typename C = uint8_t>
class VarArray {
    static_assert(std::is_same<C, uint8_t>::value || std::is_same<C, uint16_t>::value,
                  "VarArray count is one or two bytes");
    // The ~ works on int, so its result is cast back to C: 255 for uint8_t, 65535 for uint16_t.
    // Sizes up to N therefore fit both m_size and the count on the wire.
    static_assert(N <= static_cast<size_t>(static_cast<C>(~C(0))), "VarArray capacity exceeds its count width");

public:
    static constexpr size_t CAPACITY = N;

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    bool full() const { return m_size >= N; }
    // The elements keep their values, and a later resize can expose them again.
    void clear() { m_size = 0; }
    // Ignored when full; returns whether it was added.
    bool push_back(const T& v)
    {
        if (m_size >= N)
            return false;
        m_data[m_size++] = v;
        return true;
    }
    // Grows up to N; larger requests are cut to N.
    void resize(size_t n) { m_size = static_cast<C>(std::min(n, N)); }
    T& operator[](size_t i) { return m_data[i]; }
    const T& operator[](size_t i) const { return m_data[i]; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }

private:
    C m_size = 0;
    // A zero-length array is not valid C++, so N = 0 keeps one unused element.
    T m_data[N > 0 ? N : 1] {};
};

template <typename T, size_t N, typename C>
BufferStream& operator<<(BufferStream& s, const VarArray<T, N, C>& v)
{
    C count = static_cast<C>(v.size());
    s << count;
    for (const T& e : v)
        s << e;
    return s;
}

template <typename T, size_t N, typename C>
BufferStream& operator>>(BufferStream& s, VarArray<T, N, C>& v)
{
    C count = 0;
    s >> count;
    // Must come before resize, which would cut the count silently and leave the surplus elements
    // in the stream. With N = 10, a count of 12 throws before v is touched.
    if (count > N)
        s.onException(":: >> VarArray size(%d) larger than %d", static_cast<int>(count), static_cast<int>(N));
    v.resize(count);
    for (size_t i = 0; i < count; ++i)
        s >> v[i];
    return s;
}

// Exactly N elements, no count.
template <typename T, size_t N>
struct FixArray {
    T m_data[N] {};

    static constexpr size_t size() { return N; }
    T& operator[](size_t i) { return m_data[i]; }
    const T& operator[](size_t i) const { return m_data[i]; }
    T* begin() { return m_data; }
    T* end() { return m_data + N; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + N; }
};

template <typename T, size_t N>
BufferStream& operator<<(BufferStream& s, const FixArray<T, N>& v)
{
    // With no count on the wire, both ends must agree on N and T; three uint16_t elements take 6
    // bytes.
    for (const T& e : v)
        s << e;
    return s;
}

template <typename T, size_t N>
BufferStream& operator>>(BufferStream& s, FixArray<T, N>& v)
{
    for (T& e : v)
        s >> e;
    return s;
}

// At most N raw bytes with a length of C's width.
template <size_t N, typename C = uint16_t>
class Binary {
    static_assert(std::is_same<C, uint8_t>::value || std::is_same<C, uint16_t>::value,
                  "Binary length is one or two bytes");
    static_assert(N <= static_cast<size_t>(static_cast<C>(~C(0))), "Binary capacity exceeds its length width");

public:
    static constexpr size_t CAPACITY = N;

    size_t size() const { return m_size; }
    const uint8_t* data() const { return m_data; }
    uint8_t* data() { return m_data; }
    // Stores at most N bytes; returns how many were stored.
    size_t setData(const void* bytes, size_t n)
    {
        n = std::min(n, N);
        if (n)
            memcpy(m_data, bytes, n);
        m_size = static_cast<C>(n);
        return n;
    }
    void setSize(size_t n) { m_size = static_cast<C>(std::min(n, N)); }
    bool operator==(const Binary& o) const { return m_size == o.m_size && memcmp(m_data, o.m_data, m_size) == 0; }
    bool operator!=(const Binary& o) const { return !(*this == o); }

private:
    C m_size = 0;
    uint8_t m_data[N > 0 ? N : 1] {};
};

template <size_t N, typename C>
BufferStream& operator<<(BufferStream& s, const Binary<N, C>& v)
{
    C length = static_cast<C>(v.size());
    s << length;
    s.writeData(v.data(), v.size());
    return s;
}

template <size_t N, typename C>
BufferStream& operator>>(BufferStream& s, Binary<N, C>& v)
{
    C length = 0;
    s >> length;
    if (length > N)
        s.onException(":: >> Binary size(%d) larger than %d", static_cast<int>(length), static_cast<int>(N));
    // Asks the strategy directly, so a shortage gets its own error text. For length 10 with 4
    // bytes readable it asks for 6, then checks the real size even after a yes.
    if (s.getRemainingReadSize() < length) {
        BufferStream::ExceptionMethod* method = s.getExceptionMethod();
        size_t missing = length - s.getRemainingReadSize();
        if (!method || !method->onReadOutOfBound(s, missing) || s.getRemainingReadSize() < length)
            s.onException("::ReadData > getRemainingRData()");
    }
    s.readData(v.data(), length);
    // Set after the read, so an exception leaves the former size.
    v.setSize(length);
    return s;
}

// Unsigned 32-bit value in 7-bit groups, lowest first; 0x80 marks "more".
struct VarLenValue {
    uint32_t value = 0;

    VarLenValue() = default;
    // The implicit conversions let the field be used as a plain number. A bare uint32_t still goes
    // to the stream as four raw bytes; only this type gets the grouped form.
    VarLenValue(uint32_t v) : value(v) {}
    operator uint32_t() const { return value; }
};

BufferStream& operator<<(BufferStream& s, const VarLenValue& v);
BufferStream& operator>>(BufferStream& s, VarLenValue& v);

} // namespace Tarvik
