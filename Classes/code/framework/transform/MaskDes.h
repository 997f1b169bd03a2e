#pragma once
// The DES-CBC stage: each frame draws 16 key-stream bytes (IV then key), the
// cipher text is zero-filled to whole blocks and led by the pad count.
#include "framework/transform/MaskKeySourced.h"
#include "framework/transform/MessageTransImplement.h"

namespace CodeTrans {

// Largest id and payload the receiving side can decode from a stage output area
// of the given capacity.
int maskDesLargestDecodable(int outCapacity);

class MaskDesEncryptor {
public:
    explicit MaskDesEncryptor(ExclusiveMaskGenerator* generator) : m_generator(generator) {}
    int encoding(const uint8_t* in, int n, uint8_t* out, int capacity);

private:
    ExclusiveMaskGenerator* m_generator;
};

class MaskDesDecryptor {
public:
    explicit MaskDesDecryptor(ExclusiveMaskGenerator* generator) : m_generator(generator) {}
    int decoding(const uint8_t* in, int n, uint8_t* out, int capacity);

private:
    ExclusiveMaskGenerator* m_generator;
};

class MaskDesMessageStrategyEncryptor : public MessageTransImplementEncryptor {
public:
    explicit MaskDesMessageStrategyEncryptor(ExclusiveMaskGenerator* generator) : m_impl(generator) {}
    int doEncode(const uint8_t* in, int n, uint8_t* out, int capacity) override {
        return m_impl.encoding(in, n, out, capacity);
    }

private:
    MaskDesEncryptor m_impl;
};

class MaskDesMessageStrategyDecryptor : public MessageTransImplementDecryptor {
public:
    explicit MaskDesMessageStrategyDecryptor(ExclusiveMaskGenerator* generator) : m_impl(generator) {}
    int doDecode(const uint8_t* in, int n, uint8_t* out, int capacity) override {
        return m_impl.decoding(in, n, out, capacity);
    }

private:
    MaskDesDecryptor m_impl;
};

// A DES key schedule with its CBC initialisation vector (the library's own layout
// stays in the source file).
struct DES_CBC_Key {
    alignas(8) uint8_t schedule[128];
    uint8_t iv[8];
};

// The key schedule from bytes 8-15 of a 16-byte IV-and-key buffer, the IV from 0-7.
void DES_CBC_Key_Expansion(const uint8_t ivKey[16], DES_CBC_Key& key);
// CBC over n bytes from the key's IV; the encryption zero-fills the last block, so it
// writes ceil(n/8)*8 bytes; the decryption needs a multiple of 8.
void DES_CBC_Encrypt_Buffer(const DES_CBC_Key& key, const uint8_t* in, int n, uint8_t* out);
void DES_CBC_Decrypt_Buffer(const DES_CBC_Key& key, const uint8_t* in, int n, uint8_t* out);

// Plain DES-CBC over a 16-byte IV-and-key buffer (bytes 0-7 IV, 8-15 key, used
// unchanged). Encrypt writes ceil(n/8)*8 bytes (zero fill); decrypt needs a
// multiple of 8.
void desCbcEncrypt(const uint8_t ivKey[16], const uint8_t* in, int n, uint8_t* out);
void desCbcDecrypt(const uint8_t ivKey[16], const uint8_t* in, int n, uint8_t* out);

} // namespace CodeTrans
