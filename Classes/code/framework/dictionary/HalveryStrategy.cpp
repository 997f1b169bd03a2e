// The two byte codes for lemma indices: the compressed word code and the word with a
// hot-64 byte.
#include "framework/dictionary/HalveryStrategy.h"

namespace Halvery {

int Strategy_WordCompress::writeCode(int x, uint8_t* out, int room) const
{
    if (room < 2)
        return 0;
    // Low byte first: 300 becomes 44, 1. Only 16 bits are kept, so x must be below limit().
    out[0] = uint8_t(x);
    out[1] = uint8_t(x >> 8);
    return 2;
}

int Strategy_WordCompress::readCode(const uint8_t* in, int length, int& x) const
{
    if (length < 2)
        return 0;
    x = in[0] | (in[1] << 8);
    return 2;
}

int Strategy_WordWithByteHot64::writeCode(int x, uint8_t* out, int room) const
{
    if (x < 64) {
        if (room < 1)
            return 0;
        out[0] = uint8_t(x);
        return 1;
    }
    if (room < 2)
        return 0;
    // The first byte stays within 64 to 255, which tells it from a one-byte code. For x = 300, 236
    // % 192 gives 64 + 44 = 108 and 236 / 192 gives 1. The largest index, 49215, gives 255, 255.
    out[0] = uint8_t(64 + (x - 64) % 192);
    out[1] = uint8_t((x - 64) / 192);
    return 2;
}

int Strategy_WordWithByteHot64::readCode(const uint8_t* in, int length, int& x) const
{
    if (length < 1)
        return 0;
    if (in[0] < 64) {
        x = in[0];
        return 1;
    }
    if (length < 2)
        return 0;
    // The writer's two offsets of 64 cancel out: 108 + 192 * 1 is 300 again.
    x = in[0] + 192 * in[1];
    return 2;
}

} // namespace Halvery
