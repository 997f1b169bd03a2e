// XOR with a key buffer's wrapping stream, and resetting its position.
#include "framework/transform/MaskKeySourced.h"

#include <algorithm>

namespace CodeTrans {

void MaskKeySourced::exclusiveEncode(const uint8_t* src, int length, uint8_t* dst) {
    if (length <= 0 || m_keyLength <= 0) return;
    if (!src) {
        m_position = int((int64_t(m_position) + length) % m_keyLength);
        return;
    }
    int done = 0;
    while (done < length) {
        // XOR in runs up to the wrap point; the compiler vectorises the inner loop.
        int run = std::min(length - done, m_keyLength - m_position);
        const uint8_t* k = m_key + m_position;
        for (int i = 0; i < run; ++i) dst[done + i] = uint8_t(src[done + i] ^ k[i]);
        done += run;
        m_position += run;
        if (m_position == m_keyLength) m_position = 0;
    }
}

void MaskKeySourced::reset(int n) {
    if (m_keyLength <= 0) return;
    m_position = ((n % m_keyLength) + m_keyLength) % m_keyLength;
}

} // namespace CodeTrans
