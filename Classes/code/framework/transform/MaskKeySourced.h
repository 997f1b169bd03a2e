#pragma once
// Key-stream sources of the gateway transforms: bytes of a key buffer read from
// a running position that wraps at the buffer's length.
#include <cstdint>

namespace CodeTrans {

class ExclusiveMaskGenerator {
public:
    virtual ~ExclusiveMaskGenerator() = default;
    // dst[i] = src[i] XOR next key byte; a null src only advances the position.
    virtual void exclusiveEncode(const uint8_t* src, int length, uint8_t* dst) = 0;
};

class MaskKeySourced : public ExclusiveMaskGenerator {
public:
    MaskKeySourced(const uint8_t* key, int keyLength) : m_key(key), m_keyLength(keyLength) {}
    void exclusiveEncode(const uint8_t* src, int length, uint8_t* dst) override;
    void reset(int n);
    int position() const { return m_position; }

private:
    const uint8_t* m_key;
    int m_keyLength;
    int m_position = 0;
};

} // namespace CodeTrans
