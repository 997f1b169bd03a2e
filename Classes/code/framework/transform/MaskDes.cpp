// The low-level single-DES calls are the plain way to DES-CBC with OpenSSL 3
// (EVP needs the legacy provider for it).
#define OPENSSL_API_COMPAT 0x10100000L
#include "framework/transform/MaskDes.h"

#include <openssl/des.h>

#include <cstring>

#include "framework/transform/TransformError.h"

namespace CodeTrans {

namespace {

const uint8_t kZero16[16] = {0};

int roundUp8(int n) { return (n + 7) / 8 * 8; }

} // namespace

static_assert(sizeof(DES_key_schedule) <= sizeof(DES_CBC_Key::schedule), "DES key schedule does not fit");

void DES_CBC_Key_Expansion(const uint8_t ivKey[16], DES_CBC_Key& key) {
    DES_cblock bytes;
    std::memcpy(key.iv, ivKey, 8);
    std::memcpy(bytes, ivKey + 8, 8);
    DES_set_key_unchecked(&bytes, reinterpret_cast<DES_key_schedule*>(key.schedule));
}

void DES_CBC_Encrypt_Buffer(const DES_CBC_Key& key, const uint8_t* in, int n, uint8_t* out) {
    DES_cblock iv;
    std::memcpy(iv, key.iv, 8);
    auto* ks = const_cast<DES_key_schedule*>(reinterpret_cast<const DES_key_schedule*>(key.schedule));
    int full = n & ~7;
    if (full > 0) DES_ncbc_encrypt(in, out, full, ks, &iv, DES_ENCRYPT);
    if (n > full) {
        uint8_t tail[8] = {0};
        std::memcpy(tail, in + full, size_t(n - full));
        DES_ncbc_encrypt(tail, out + full, 8, ks, &iv, DES_ENCRYPT);
    }
}

void DES_CBC_Decrypt_Buffer(const DES_CBC_Key& key, const uint8_t* in, int n, uint8_t* out) {
    DES_cblock iv;
    std::memcpy(iv, key.iv, 8);
    auto* ks = const_cast<DES_key_schedule*>(reinterpret_cast<const DES_key_schedule*>(key.schedule));
    if (n > 0) DES_ncbc_encrypt(in, out, n, ks, &iv, DES_DECRYPT);
}

int maskDesLargestDecodable(int outCapacity) {
    // The receiver takes a pad byte and cipher text of at most capacity - 6 bytes,
    // so the zero-filled cipher text is at most capacity - 7 bytes.
    return (outCapacity - 7) / 8 * 8;
}

void desCbcEncrypt(const uint8_t ivKey[16], const uint8_t* in, int n, uint8_t* out) {
    DES_CBC_Key key;
    DES_CBC_Key_Expansion(ivKey, key);
    DES_CBC_Encrypt_Buffer(key, in, n, out);
}

void desCbcDecrypt(const uint8_t ivKey[16], const uint8_t* in, int n, uint8_t* out) {
    DES_CBC_Key key;
    DES_CBC_Key_Expansion(ivKey, key);
    DES_CBC_Decrypt_Buffer(key, in, n, out);
}

int MaskDesEncryptor::encoding(const uint8_t* in, int n, uint8_t* out, int capacity) {
    if (n < 0 || n + 7 >= capacity) return -1;
    // A body the peer cannot decode is refused before any key byte is drawn, so
    // both ends' key streams stay in step.
    if (n > maskDesLargestDecodable(capacity)) return -1;
    int p = roundUp8(n);
    if (p - n >= 8) throwTransformError("DesEncryptor::Encode Pack Size error!");
    uint8_t ivKey[16];
    m_generator->exclusiveEncode(kZero16, 16, ivKey);
    desCbcEncrypt(ivKey, in, n, out + 1);
    out[0] = uint8_t(p - n);
    return p + 1;
}

int MaskDesDecryptor::decoding(const uint8_t* in, int n, uint8_t* out, int capacity) {
    if (n >= capacity - 5) return -1;
    int pad = n > 0 ? in[0] : 0;
    if (pad >= 8) throwTransformError("DesEncryptor::Decode Pack Size error!");
    uint8_t ivKey[16];
    m_generator->exclusiveEncode(kZero16, 16, ivKey);
    int c = n - 1;
    if (c < 0) throwTransformError("MessageTransStrategyEncode::packSize(%d) < 0", c);
    int r = c - pad;
    if (r < 0) throwTransformError("DesDecryptor::in.realsize:%d,in.EncryptedData.size:%d", r, c);
    // A decoded body shorter than a message id cannot be dispatched.
    if (c != roundUp8(r) || r < 2) throwTransformError("DesDecryptor::Decode error!");
    desCbcDecrypt(ivKey, in + 1, c, out);
    return r;
}

} // namespace CodeTrans
