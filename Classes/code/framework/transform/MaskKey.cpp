// The XOR stage's encoding and decoding.
#include "framework/transform/MaskKey.h"

namespace CodeTrans {

int MaskKeyEncryptor::encoding(const uint8_t* in, int n, uint8_t* out, int capacity) {
    // Refused before the generator is called, so a failed call uses up no key bytes.
    if (n < 0 || capacity < n) return -1;
    m_generator->exclusiveEncode(in, n, out);
    return n;
}

int MaskKeyDecryptor::decoding(const uint8_t* in, int n, uint8_t* out, int capacity) {
    // As in encoding, a refusal leaves the key stream where it was.
    if (n < 0 || capacity < n) return -1;
    m_generator->exclusiveEncode(in, n, out);
    return n;
}

} // namespace CodeTrans
